-- Runs right after Common.Main and before everything else. It replaces one host method
-- through the hotfix table: SceneObjectTool.Instantiate now reports every built-in
-- template it makes, then runs the host's own body.
HotfixMain = {}

function HotfixMain.Start()
  hotfix.set("SceneObjectTool", "Instantiate", function(url)
    local made = hotfix.original("SceneObjectTool", "Instantiate", url)
    print("[hotfix] SceneObjectTool.Instantiate(\"" .. url .. "\") made " .. (made and made.name or "nothing"))
    return made
  end)
  print("[hotfix] HotfixMain.Start: SceneObjectTool.Instantiate replaced")
end

function HotfixMain.Stop()
  hotfix.clear("SceneObjectTool", "Instantiate")
end
