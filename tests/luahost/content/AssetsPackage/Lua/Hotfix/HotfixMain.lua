-- The hotfix module: replaces host methods while it runs.
HotfixMain = { starts = 0, stops = 0 }
function HotfixMain.Start()
  HotfixMain.starts = HotfixMain.starts + 1
  print("HotfixMain.Start")
end
function HotfixMain.Stop()
  HotfixMain.stops = HotfixMain.stops + 1
  print("HotfixMain.Stop")
end
