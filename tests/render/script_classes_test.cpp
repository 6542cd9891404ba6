// Screen-ratio adaptation as scripts reach it: the writable Adapt values, the adaptation
// components added from scripts, and their hotfix slots.

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/hotfix/Slots.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "render/Adapt.h"
#include "render/CameraAdapt.h"
#include "render/AutoSetGameQuality.h"
#include "render/ScriptClasses.h"
#include "support/ScriptFixture.h"

using render::AutoSetGameQuality;
using render::Adapt;
using render::CameraAdapt;
using render::RegisterRenderScriptClasses;
using render::UICameraAdapt;

using namespace engine;

namespace {

// Every test starts on a 1080x1800 screen against the 750x1334 design size. Height over width is
// 1.6667 for the screen and 1.7787 for the design, so the screen is relatively wider and the
// camera is narrowed to 1.6667 / 1.7787 = 0.937031 of the width.
class RenderScripts : public testsupport::ScriptTest {
 protected:
  RenderScripts() : ScriptTest(&RegisterRenderScriptClasses) { UseScreen(1080, 1800); }
  // The Adapt values are static and outlive a test. The design size is put back here because
  // scripts may have written it, and Refresh must come last to work from the restored numbers.
  ~RenderScripts() override {
    Adapt::DevWidth() = 750;
    Adapt::DevHeight() = 1334;
    Adapt::Refresh();
  }
  // Adapt keeps its own copy of the screen figures, so a new resolution counts only after Refresh.
  void UseScreen(int width, int height) {
    Screen::SetResolution(width, height);
    Adapt::Refresh();
  }
};

// The narrowed rectangle is centred: (1 - 0.937031) / 2 = 0.0314843 on the left. A written
// ScreenRate of 2.5 exceeds 1.7787, which turns WidthBlackAdapt off, and a DevWidth of 667 makes
// DevRate 1334 / 667 = 2.
TEST_F(RenderScripts, AdaptValuesAreReadAndWritten) {
  Run(R"lua(
    assert(Adapt.DevWidth == 750 and Adapt.DevHeight == 1334)
    assert(Adapt.ScreenWidth == 1080 and Adapt.ScreenHeight == 1800 and Adapt.WidthBlackAdapt)
    assert(math.abs(Adapt.CameraRectWidthRate - 0.937031) < 1e-5 and math.abs(Adapt.DevRate - 1334 / 750) < 1e-6)
    assert(math.abs(Adapt.NarrowedRect().x - 0.0314843) < 1e-6)
    Adapt.ScreenRate = 2.5
    assert(not Adapt.WidthBlackAdapt)
    Adapt.DevWidth = 667
    assert(Adapt.DevRate == 2)
    assert(DeviceUtil.PlugingetMaxCpuFreq() == 1600000)
  )lua");
  // The script's writes must land in the same statics that C++ reads, not in a copy held by the
  // script side.
  EXPECT_FLOAT_EQ(Adapt::ScreenRate(), 2.5f);
  EXPECT_FLOAT_EQ(Adapt::DevWidth(), 667.0f);
  // DevRate follows from the design size, so scripts may read it but not assign it. The error has
  // to name the value.
  EXPECT_NE(Fails("Adapt.DevRate = 1").find("DevRate"), std::string::npos);
}

// Camera, UI camera and raw image all take the same narrowed rectangle. Particles go the other
// way: the child's scale grows to 1 / 0.937031, about 1.0672, to make up for the narrower view.
TEST_F(RenderScripts, AdaptationComponentsAddedFromScripts) {
  Run(R"lua(
    local go = Engine.GameObject("MainCamera")
    local cam = go:AddComponent(Engine.Camera)
    local adapt = go:AddComponent(CameraAdapt)
    assert(adapt:Adapted() and math.abs(cam.rect.x - 0.0314843) < 1e-6 and cam.rect.height == 1)
    local ui = Engine.GameObject("UICamera")
    local uiCam = ui:AddComponent(Engine.Camera)
    ui:AddComponent(UICameraAdapt)
    assert(uiCam.rect.width == cam.rect.width)
    local picture = Engine.GameObject("Picture")
    local raw = picture:AddComponent(Engine.RawImage)
    picture:AddComponent(RawImageAdapt)
    assert(raw.uvRect.x == cam.rect.x and raw.uvRect.width == cam.rect.width)
    local effect = Engine.GameObject("Effect")
    local spark = Engine.GameObject("Spark")
    spark.transform:SetParent(effect.transform)
    spark:AddComponent(Engine.ParticleSystem)
    effect:AddComponent(ParticleScaleAdapt)
    assert(math.abs(spark.transform.localScale.x - 1 / Adapt.CameraRectWidthRate) < 1e-5)
  )lua");
}

// A slot must take effect for calls made from C++ as well as from Lua, so the replacements are set
// in a script and then exercised through the C++ classes.
TEST_F(RenderScripts, HotfixReplacesAdaptationStaticsMethodsAndConstructors) {
  Run(R"lua(
    hotfix.set("Adapt", "WidthBlackAdapt", function() return false end)
    hotfix.set("CameraAdapt", "OnPreRender", function(self) preRenders = (preRenders or 0) + 1 end)
    hotfix.set("UICameraAdapt", "ctor", function(self) madeUi = true end)
  )lua");
  EXPECT_FALSE(Adapt::WidthBlackAdapt());
  GameObject& go = GameObject::Create("MainCamera");
  Camera& cam = go.AddComponent<Camera>();
  auto& adapt = go.AddComponent<CameraAdapt>();  // Awake asks WidthBlackAdapt: replaced, no narrowing
  EXPECT_FALSE(adapt.Adapted());
  EXPECT_EQ(cam.GetRect().x, 0.0f);
  // MainCamera is the only camera so far, so one step gives exactly one OnPreRender call.
  Step();
  // Adding the component from C++ still runs the constructor replacement written in Lua, which
  // sets madeUi.
  GameObject::Create("UICamera").AddComponent<UICameraAdapt>();
  // Globals set by the earlier script are still there, because both runs share one Lua state. The
  // slots are cleared before the checks below, which expect the built-in behaviour again.
  Run(R"lua(
    assert(preRenders == 1 and madeUi)
    hotfix.clear("Adapt", "WidthBlackAdapt")
    hotfix.clear("CameraAdapt", "OnPreRender")
    hotfix.clear("UICameraAdapt", "ctor")
  )lua");
  EXPECT_TRUE(Adapt::WidthBlackAdapt());
  EXPECT_EQ(hotfix::MissingSlots(), std::vector<std::string>{});
}

// SetResolution(2000) leaves the width at MAX_WIDTH, 1080. SetQualityLevel(0) then asks for a
// width of 480 through the hotfix slot, so the replacement records the number and the screen keeps
// its size.
TEST_F(RenderScripts, PostEffectsAndQualityFromScripts) {
  Run(R"lua(
    local go = Engine.GameObject("GameCamera")
    local cam = go:AddComponent(Engine.Camera)
    local lut = go:AddComponent(MLPEColorGrading3DLUT)
    assert(lut.isSupported and lut.lutAmount == 1)
    lut:SetIdentityLut()
    assert(lut.converted3DLut.depth == 16)
    local blur = Engine.Material(Engine.Shader.Find("Hidden/BgBlur"))
    BgBlurEffect.ApplyEffect(blur, cam)
    assert(go:GetComponent(BgBlurEffect).iterations == 1)
    BgBlurEffect.StopBgBlurEffect()
    backs = 0
    AutoSetGameQuality.OnBackEvent:Add(function() backs = backs + 1 end)
    local q = Engine.GameObject("Quality"):AddComponent(AutoSetGameQuality)
    q:SetResolution(2000)
    assert(Engine.Screen.width == 1080 and AutoSetGameQuality.MAX_WIDTH == 1080)
    hotfix.set("AutoSetGameQuality", "SetResolution", function(self, w) asked = w end)
    q:SetQualityLevel(0)
    assert(asked == 480 and Engine.QualitySettings.GetQualityLevel() == 0)
    hotfix.clear("AutoSetGameQuality", "SetResolution")
  )lua");
  // Escape is what raises OnBackEvent, and the key is only looked at during a step. The script
  // counted in a global so that the next Run can read it.
  E().GetInput().SetKey(KeyCode::Escape, true);
  Step();
  Run("assert(backs == 1)");
  // The event is static and holds a Lua function. Left in place, the handler would still be
  // subscribed when later tests raise the event.
  AutoSetGameQuality::OnBackEvent.Clear();
  EXPECT_EQ(hotfix::MissingSlots(), std::vector<std::string>{});
}

}  // namespace
