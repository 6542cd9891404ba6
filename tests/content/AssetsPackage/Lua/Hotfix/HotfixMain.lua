HotfixMain = {}
function HotfixMain.Start() end
function HotfixMain.Stop() end
