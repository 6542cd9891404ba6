-- The game's entry: builds a small home screen from the built-in templates, shows it
-- for a few seconds and quits. In a development run (`ironvale run --dev`) it stays, and
-- every reload of the scripts runs GameMain.Start again on the new ones.
GameMain = { version = "1.0.0", quitAfter = 3 }

local function Label(root, path, text)
  local go = SceneObjectTool.Find(root, path)
  local label = go and go:GetComponent("Engine.Text")
  if label and text then label.text = text end
  return label
end

function GameMain.Start()
  print("[GameMain] Start, scripts " .. GameMain.version)
  -- The home screen of the scripts before a reload goes; this start makes its own.
  local earlier = Engine.GameObject.Find("HomeView")
  if earlier then Engine.Object.DestroyImmediate(earlier) end
  local home = SceneObjectTool.Instantiate("UI/Home/HomeView")
  if not home then
    print("[GameMain] the home view template is missing; quitting")
    Engine.Application.Quit()
    return
  end
  Label(home, "TopBar/m_Title", "Ironvale: Home")
  local menu = SceneObjectTool.Find(home, "Menu")
  local entries = { "Garage", "Chapters", "Battle" }
  for i, entry in ipairs(entries) do
    local button = SceneObjectTool.Instantiate("UI/Home/MenuButton")
    button.transform:SetParent(menu.transform, false)
    button.transform.localPosition = Engine.Vector3(0, 160 - 120 * i, 0)
    Label(button, "m_text", entry)
  end
  print("[GameMain] home screen: title '" .. Label(home, "TopBar/m_Title").text .. "', "
        .. #entries .. " menu buttons (" .. table.concat(entries, ", ") .. ")")

  if Config.DevReload then
    print("[GameMain] development run: staying until stopped; save a script to reload")
    return
  end
  local quitAt = Frame.time + GameMain.quitAfter
  Frame.onUpdate = function()
    if Frame.time >= quitAt then
      Frame.onUpdate = nil
      print(string.format("[GameMain] %.1f s on the home screen; quitting", GameMain.quitAfter))
      Engine.Application.Quit()
    end
  end
end

function GameMain.OnLevelWasLoaded() end

function GameMain.OnApplicationQuit()
  print("[GameMain] OnApplicationQuit after " .. Frame.count .. " frames")
end
