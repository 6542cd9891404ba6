-- The game's main module: records the host's notifications.
GameMain = { calls = {} }
local function record(name) GameMain.calls[#GameMain.calls + 1] = name end
function GameMain.Start() record("Start") end
function GameMain.OnLevelWasLoaded() record("OnLevelWasLoaded") end
function GameMain.OnApplicationQuit() record("OnApplicationQuit") end
