GameMain = {}
function GameMain.Start() print("GameMain.Start") end
function GameMain.OnLevelWasLoaded() end
function GameMain.OnApplicationQuit() end
