// The engine's interface, rendering, audio, web, screen, device and Java bridge classes as
// scripts reach them under Engine.*: their members, events, assets shared by handle, and
// their hotfix slots.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Screen.h"
#include "engine/hotfix/Slots.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Widgets.h"
#include "support/LoopbackServer.h"
#include "support/ScriptFixture.h"
#include "support/StepUntil.h"

using namespace engine;

namespace {

// Run executes a chunk that must succeed, Fails returns the error text of one that must not, and
// Eval reads back a value. Lua locals end with their chunk, so anything a later chunk needs is
// made a global, from the script or through M().SetGlobal.
class EngineScripts : public testsupport::ScriptTest {};

TEST_F(EngineScripts, EveryClassIsReachableByItsEngineName) {
  // The name is passed as the assert message, so a failure tells which class is missing. The
  // renderer is looked up by its base class, which must find the derived component as the same
  // script value.
  Run(R"lua(
    local names = {"RectTransform", "Canvas", "CanvasScaler", "Text", "Button", "Image", "Slider", "CanvasGroup",
                   "RawImage", "Camera", "Graphics", "Texture", "Material", "Renderer", "MeshRenderer",
                   "ParticleSystemRenderer", "ParticleSystem", "AudioMixer", "WebRequest", "Screen", "SystemInfo",
                   "AndroidJavaObject", "AndroidJavaClass"}
    for _, name in ipairs(names) do
      assert(tostring(Engine[name]) == "class Engine." .. name, name)
    end
    local fx = Engine.GameObject("Fx")
    local r = fx:AddComponent(Engine.ParticleSystemRenderer)
    assert(fx:GetComponent(Engine.Renderer) == r and r.sharedMaterial == nil and r.material == nil)
    Engine.Graphics.ClearRenderTarget(false, true, Engine.Color(0, 0, 0, 1))
  )lua");
  // A clear asked for outside any camera's rendering is recorded too. The size is asserted first
  // because the next line reads element 0.
  ASSERT_EQ(E().System<RenderSystem>().FrameCommands().size(), 1u);
  EXPECT_TRUE(E().System<RenderSystem>().FrameCommands()[0].clearColor);
}

TEST_F(EngineScripts, InterfaceObjectsAreBuiltAndLaidOutFromScripts) {
  Screen::SetResolution(1500, 2668);  // twice the reference resolution
  // At scale 2 the canvas is 750 x 1334 units, so a panel stretched over it with sizeDelta (-100,
  // -200) measures 650 x 1134. Its offsets start at 50 and -50 across and 100 and -100 upwards;
  // moving offsetMin to (10, 10) must leave offsetMax at (-50, -100). The slider clamps 12 to its
  // maximum of 10 before listeners hear of it, and raising the minimum to 20 drags both the
  // maximum and the value along.
  Run(R"lua(
    local root = Engine.GameObject("UI")
    local canvas = root:AddComponent(Engine.Canvas)
    local scaler = root:AddComponent(Engine.CanvasScaler)
    assert(scaler.uiScaleMode == Engine.CanvasScaler.ScaleMode.ScaleWithScreenSize)
    assert(canvas.scaleFactor == 2 and canvas.size.x == 750 and canvas.isRootCanvas)
    canvas.renderMode = Engine.RenderMode.ScreenSpaceCamera
    assert(canvas.renderMode == Engine.RenderMode.ScreenSpaceCamera)
    scaler.matchWidthOrHeight = 3
    assert(scaler.matchWidthOrHeight == 1, "clamped to 0..1")

    local panel = Engine.GameObject("Panel")
    panel.transform:SetParent(root.transform)
    local rt = panel:AddComponent(Engine.RectTransform)
    rt.anchorMin = Engine.Vector2(0, 0)
    rt.anchorMax = Engine.Vector2(1, 1)
    rt.sizeDelta = Engine.Vector2(-100, -200)
    assert(rt.rect.width == 650 and rt.rect.height == 1134, tostring(rt.rect.width))
    rt.offsetMin = Engine.Vector2(10, 10)       -- keeps the upper-right corner
    assert(rt.offsetMin.x == 10 and rt.offsetMax.x == -50 and rt.offsetMax.y == -100)

    local text = panel:AddComponent(Engine.Text)
    local seen = {}
    text.onTextChanged:Add(function(t) seen[#seen + 1] = t end)
    text.text = "<color=#ff0000>Hi</color> there"
    text.text = "<color=#ff0000>Hi</color> there"   -- unchanged: no event
    assert(#seen == 1 and text:PlainText() == "Hi there")

    local image = panel:AddComponent(Engine.Image)
    image.fillAmount = 1.5
    image.fillMethod = Engine.Image.FillMethod.Radial360
    assert(image.fillAmount == 1 and image.fillMethod == Engine.Image.FillMethod.Radial360)

    local slider = panel:AddComponent(Engine.Slider)
    local values = {}
    slider.onValueChanged:Add(function(v) values[#values + 1] = v end)
    slider.maxValue = 10
    slider.value = 12
    assert(slider.value == 10 and slider.normalizedValue == 1 and values[1] == 10)
    slider.minValue = 20                          -- the range follows: 20..20
    assert(slider.value == 20 and slider.maxValue == 20)

    local group = panel:AddComponent(Engine.CanvasGroup)
    group.alpha = 0.25
    group.interactable = false
    assert(group.alpha == 0.25 and not group.interactable and group.blocksRaycasts)

    local raw = panel:AddComponent(Engine.RawImage)
    raw.uvRect = Engine.Rect(0.25, 0, 0.5, 1)
    assert(raw.uvRect.x == 0.25 and raw.texture == nil)
  )lua");
  GameObject* panel = GameObject::Find("UI/Panel");
  ASSERT_NE(panel, nullptr);
  // The component keeps the text with its tags; PlainText strips them only in what it returns.
  EXPECT_EQ(panel->GetComponent<Text>()->GetText(), "<color=#ff0000>Hi</color> there");
  EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->Alpha(), 0.25f);
}

TEST_F(EngineScripts, ButtonClicksReachScriptListenersUntilTheyAreRemoved) {
  GameObject& go = GameObject::Create("Ok");
  Button& button = go.AddComponent<Button>();
  // The template argument names the type the script sees, so the global stands for this very
  // button and not for a copy.
  M().SetGlobal<Button*>("button", &button);
  // first is a global because Remove has to be given the same function that was added. The second
  // listener has no name and stays to the end.
  Run(R"lua(
    clicks = {}
    first = function() clicks[#clicks + 1] = "first" end
    button.onClick:Add(first)
    button.onClick:Add(function() clicks[#clicks + 1] = "second" end)
  )lua");
  // Press tells whether the button took the press, and the listeners have run by the time it
  // returns.
  EXPECT_TRUE(button.Press());  // a tap, from the host's side
  Run(R"lua(
    assert(#clicks == 2 and clicks[1] == "first" and clicks[2] == "second")
    button.onClick:Remove(first)
    assert(button.onClick.Count == 1 and button:Press())
    assert(#clicks == 3 and clicks[3] == "second")
    button.interactable = false
    assert(not button:Press() and #clicks == 3, "a button that is not interactable ignores the press")
  )lua");
  // Made interactable again first, so that the inactive object is the only reason left for the
  // refusal.
  button.SetInteractable(true);
  go.SetActive(false);
  EXPECT_FALSE(button.Press());
  Run("assert(#clicks == 3)");
}

TEST_F(EngineScripts, CamerasAndRenderersWithTheirMaterials) {
  GameObject& go = GameObject::Create("Tank");
  auto& renderer = go.AddComponent<MeshRenderer>();
  auto shared = std::make_shared<Material>("Standard", "Body");
  renderer.SetSharedMaterial(shared);
  auto other = std::make_shared<Material>("Unlit", "Glow");
  // Handed over as the base class Renderer, which already has all the material members the script
  // uses.
  M().SetGlobal<Renderer*>("renderer", &renderer);
  M().SetGlobal<std::shared_ptr<Material>>("glow", other);
  // The rectangle spans -0.5 to 1.5 and is cut to 0 to 1. _Alpha is set on the shared material
  // before renderer.material is first read, since that read makes the copy and the copy must carry
  // 0.5. A colour can be read back as a vector, its red as x, and a property that was never set
  // reads as 0.
  Run(R"lua(
    local cam = Engine.GameObject("Cam"):AddComponent(Engine.Camera)
    cam.rect = Engine.Rect(-0.5, 0, 2, 1)       -- clipped to the screen
    assert(cam.rect.x == 0 and cam.rect.width == 1 and cam.pixelRect.width == Engine.Screen.width)
    cam.clearFlags = Engine.CameraClearFlags.SolidColor
    assert(cam.clearFlags == Engine.CameraClearFlags.SolidColor and Engine.Camera.current == nil)

    assert(renderer.sharedMaterial.name == "Body" and renderer.sharedMaterial.shaderName == "Standard")
    renderer.sharedMaterial:SetFloat("_Alpha", 0.5)
    local body = renderer.sharedMaterial
    local own = renderer.material                 -- this renderer's copy from now on
    assert(own ~= body and own.name == "Body (Instance)" and renderer.material == own)
    assert(own:GetFloat("_Alpha") == 0.5 and renderer:HasMaterialInstance())
    own.renderQueue = 3000
    own:SetColor("_Color", Engine.Color(1, 0, 0, 1))
    assert(own:GetVector("_Color").x == 1 and own:GetFloat("_Missing") == 0)
    assert(renderer.materials.Count == 1 and renderer.materials[0] == own)
    renderer.sharedMaterial = glow                -- back to a shared material of the host's
  )lua");
  // The script's assignment gave the renderer the host's own material object and dropped the
  // instance, just as SetSharedMaterial does from C++.
  EXPECT_EQ(renderer.SharedMaterial(), other);
  EXPECT_FALSE(renderer.HasMaterialInstance());
  EXPECT_EQ(shared->RenderQueue(), Material::kDefaultRenderQueue);  // the copy changed, not the shared one
  Run("assert(Engine.GameObject('Fx'):AddComponent(Engine.ParticleSystem).isPlaying, 'plays on awake')");
}

TEST_F(EngineScripts, AssetsAreSeenByHandleAndNeverKeptAliveByScripts) {
  GameObject& go = GameObject::Create("Picture");
  RawImage& raw = go.AddComponent<RawImage>();
  auto texture = std::make_shared<Texture>("Loading", 512, 256);
  Material unshared("Standard");  // not made by make_shared: the host shares it with nobody
  M().SetGlobal<RawImage*>("raw", &raw);
  M().SetGlobal<std::shared_ptr<Texture>>("tex", texture);
  M().SetGlobal<Material*>("unshared", &unshared);
  Run(R"lua(
    assert(tex.width == 512 and tex.height == 256)
    raw.texture = tex
    assert(raw.texture == tex, "the same asset is the same script value")
  )lua");
  EXPECT_EQ(raw.GetTexture(), texture);
  // A script value that owned the texture would make this 3 and would keep the texture alive after
  // the host lets go of it.
  EXPECT_EQ(texture.use_count(), 2);  // the host's and the image's, none for scripts
  // The renderer needs shared ownership of its material, and an object on the stack has none to
  // give. The assignment raises an error, so the renderer never holds a pointer that dies with
  // this test.
  EXPECT_NE(Fails("Engine.GameObject('x'):AddComponent(Engine.MeshRenderer).sharedMaterial = unshared")
                .find("Material 'Standard' is not shared with the host"),
            std::string::npos);
  // Both owners have to let go, the image here and the host on the next line. The script's handle
  // then finds no texture and raises an error when it is used.
  raw.SetTexture(nullptr);
  texture.reset();
  EXPECT_NE(Fails("return tex.width").find("Texture was destroyed"), std::string::npos);
}

TEST_F(EngineScripts, MixerParametersComeBackWithTheirFoundFlag) {
  auto mixer = std::make_shared<AudioMixer>("Master");
  mixer->ExposeParameter("BGMVolume", -2);
  M().SetGlobal<std::shared_ptr<AudioMixer>>("mixer", mixer);
  // The out parameter of GetFloat becomes a second result in Lua, after the found flag. An unknown
  // name gives false and 0. ClearFloat returns to the exposed -2 and not to zero, and select(2,
  // ...) picks out that value.
  Run(R"lua(
    local ok, v = mixer:GetFloat("BGMVolume")
    assert(ok == true and v == -2)
    assert(mixer:SetFloat("BGMVolume", -80) and not mixer:SetFloat("Nope", 1))
    ok, v = mixer:GetFloat("Nope")
    assert(ok == false and v == 0)
    assert(mixer:ClearFloat("BGMVolume") and select(2, mixer:GetFloat("BGMVolume")) == -2)
  )lua");
}

TEST_F(EngineScripts, ScreenAndDeviceReportTheSettings) {
  // A resolution with a zero side is refused as a whole: the height stays 1920 and does not become
  // 100.
  Run(R"lua(
    assert(Engine.Screen.width == 750 and Engine.Screen.height == 1334 and Engine.Screen.dpi == 326)
    Engine.Screen.SetResolution(1080, 1920)
    Engine.Screen.SetResolution(0, 100)           -- ignored
    assert(Engine.Screen.width == 1080 and Engine.Screen.height == 1920)
    assert(Engine.SystemInfo.deviceModel == "Desktop" and Engine.SystemInfo.systemMemorySize == 4096)
    assert(Engine.SystemInfo.graphicsDeviceVersion == "Software 1.0" and math.type(Engine.SystemInfo.usedHeapSize) == "integer")
  )lua");
  EXPECT_EQ(Screen::Width(), 1080);
}

TEST_F(EngineScripts, WebRequestsCompleteIntoScriptCallbacks) {
  testsupport::LoopbackServer server;
  server.Route("/hello", testsupport::Reply{200, "hi there"});
  server.Route("/missing", testsupport::Reply{404, "gone"});
  // The server's address is known only at run time, so the script gets it as a global and builds
  // its URLs from it.
  M().SetGlobal<std::string>("base", server.Url());
  // The second Send is refused because the request is already under way, and a header name with a
  // colon in it is refused as well. The listener of missing stores its result before it raises the
  // error, so the count still reaches 2.
  Run(R"lua(
    results = {}
    local function done(r) results[#results + 1] = r end
    get = Engine.WebRequest.Get(base .. "/hello")
    get.timeout = 5
    assert(get:SetRequestHeader("X-Game", "tank") and not get:SetRequestHeader("Bad:Name", "v"))
    get:SetCompleted(done)
    assert(get:Send() and not get:Send() and not get.isDone)
    missing = Engine.WebRequest("POST", base .. "/missing")
    missing.body = "a=1"
    missing:SetCompleted(function(r) done(r); error("listener broke") end)
    missing:Send()
  )lua");
  // Replies are handed to the scripts while frames are stepped, so the test steps until both have
  // arrived. It stops here if they do not, because the next chunk reads both results.
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return Eval<int>("#results") == 2; }));
  // A 404 is still a finished request: it keeps its response code and also sets an error text. "hi
  // there" is 8 bytes long.
  Run(R"lua(
    assert(get.isDone and get.text == "hi there" and get.responseCode == 200 and not get.hasError)
    assert(get.bytes.Length == 8 and get.downloadProgress == 1)
    assert(missing.responseCode == 404 and missing.error:find("HTTP error 404"), missing.error)
  )lua");
  EXPECT_TRUE(log_.Contains("listener broke"));  // logged, not thrown into the frame
  // A header belongs to the one request it was set on, so the request for /missing must arrive
  // without it.
  for (const auto& r : server.Requests()) EXPECT_EQ(r.Header("X-Game"), r.path == "/hello" ? "tank" : "") << r.path;
}

TEST_F(EngineScripts, JavaObjectsAreCalledByNameWithScriptValues) {
  // put answers the value it replaces: nil for a new key, then 3 when level becomes 4. 5000000000
  // does not fit in 32 bits and must come back whole. Level was replaced and not added, so the
  // size is 3.
  Run(R"lua(
    local map = Engine.AndroidJavaObject("java.util.HashMap")
    assert(map.className == "java.util.HashMap" and not map.isNull)
    assert(map:Call("put", "level", 3) == nil)
    assert(map:Call("put", "level", 4) == 3, "put answers the old value")
    map:Call("put", "name", "tank")
    map:Call("put", "big", 5000000000)
    assert(map:Call("get", "level") == 4 and map:Call("get", "name") == "tank" and map:Call("get", "big") == 5000000000)
    assert(map:Call("size") == 3 and map:Call("get", "none") == nil)
    local s = Engine.AndroidJavaObject("java.lang.String", "abc")
    assert(s:Call("length") == 3 and s:Call("concat", "d") == "abcd")
  )lua");
  // Columns: chunk, text the error must contain.
  const std::pair<const char*, const char*> cases[] = {
      {"Engine.AndroidJavaObject('no.such.Class')", "java.lang.ClassNotFoundException: no.such.Class"},
      {"Engine.AndroidJavaObject('java.util.HashMap'):Call('fly')", "java.util.HashMap has no method fly"},
      {"Engine.AndroidJavaObject('java.util.HashMap'):Call('put', 'k', {})", "a Java value"},
      {"Engine.AndroidJavaClass('java.util.HashMap'):CallStatic('nothing')", "has no static method nothing"},
  };
  // Each chunk has to fail with a script error that names the trouble: a missing class, a missing
  // method, a table that has no Java counterpart, or a missing static method.
  for (auto [chunk, text] : cases) EXPECT_NE(Fails(chunk).find(text), std::string::npos) << chunk;
}

TEST_F(EngineScripts, HotfixReplacesEngineMethodsStaticsAndConstructors) {
  GameObject& go = GameObject::Create("Ok");
  Button& button = go.AddComponent<Button>();
  M().SetGlobal<Button*>("button", &button);
  // A slot is addressed by class name and member name, with ctor for the constructor. Instance
  // methods and constructors receive the object as self, while a static such as Width receives
  // nothing.
  Run(R"lua(
    hotfix.set("Engine.Button", "Press", function(self) pressed = self return false end)
    hotfix.set("Engine.Screen", "Width", function() return 4321 end)
    hotfix.set("Engine.Text", "ctor", function(self) madeText = true end)
  )lua");
  // The call comes from C++ and still lands in the script, whose false is returned to the host.
  EXPECT_FALSE(button.Press());
  EXPECT_EQ(Screen::Width(), 4321);
  // self was the same script value as the global button, so the two compare equal. The width
  // property goes through the replaced Width too.
  Run("assert(pressed == button and Engine.Screen.width == 4321)");
  // Adding the component from C++ is enough to run the ctor replacement, which the next chunk
  // checks through madeText.
  go.AddComponent<Text>();
  Run(R"lua(
    assert(madeText)
    hotfix.clear("Engine.Button", "Press")
    hotfix.clear("Engine.Screen", "Width")
    hotfix.clear("Engine.Text", "ctor")
  )lua");
  // Clearing a slot brings the built-in behaviour back: the button takes the press again and the
  // width is the fixture's 750.
  EXPECT_TRUE(button.Press());
  EXPECT_EQ(Screen::Width(), 750);
  EXPECT_EQ(hotfix::MissingSlots(), std::vector<std::string>{});
}

}  // namespace
