/*
 * Checks how renderers copy materials, how cameras turn into render commands, and how a mixer
 * guards its parameters. The camera test steps one frame and then reads the commands that
 * RenderSystem recorded, in order, together with a trace written by the render hooks. The other
 * tests call the objects directly and need no frame. Expected pixel rectangles rest on the
 * fixture's 750 x 1334 screen.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Render : public testsupport::EngineTest {};

// GetMaterial makes the renderer's own copy on the first call and returns that same copy
// afterwards. Values set on the shared material beforehand are carried over; later changes to the
// copy stay with it.
TEST_F(Render, MaterialInstanceIsOwnCopyAndLeavesSharedAlone) {
  auto shared = std::make_shared<Material>("Unlit/Color", "Body");
  shared->SetColor("_Color", Color(1, 0, 0, 1));
  shared->SetRenderQueue(2450);
  auto& a = GameObject::Create("a").AddComponent<MeshRenderer>();
  auto& b = GameObject::Create("b").AddComponent<MeshRenderer>();
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);

  Material* own = a.GetMaterial();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(own->Name(), "Body (Instance)");
  EXPECT_EQ(own->RenderQueue(), 2450);
  EXPECT_EQ(own->GetColor("_Color"), Color(1, 0, 0, 1));
  EXPECT_EQ(a.GetMaterial(), own) << "the instance is made once";

  own->SetColor("_Color", Color(0, 1, 0, 1));
  own->SetRenderQueue(3000);
  EXPECT_EQ(shared->GetColor("_Color"), Color(1, 0, 0, 1));
  EXPECT_EQ(shared->RenderQueue(), 2450);
  EXPECT_EQ(b.SharedMaterial(), shared);
  EXPECT_FALSE(b.HasMaterialInstance());

  // A new shared material replaces the instance.
  a.SetSharedMaterial(shared);
  // Even setting the same shared material again drops the copy, so the pointer in own must not be
  // used from here on.
  EXPECT_FALSE(a.HasMaterialInstance());
  // Without a shared material there is nothing to copy, and the result is null.
  EXPECT_EQ(GameObject::Create("c").AddComponent<MeshRenderer>().GetMaterial(), nullptr);
}

TEST_F(Render, CamerasRenderByDepthWithPreRenderHooksFirst) {
  // AddComponent cannot pass the trace, so the pointer has to be set before the first frame
  // renders.
  struct Hook : Component {
    std::vector<std::string>* trace;
    void OnPreRender() override {
      trace->push_back("pre " + Name());
      Graphics::ClearRenderTarget(false, true, Color::Black());
    }
    void OnPostRender() override { trace->push_back("post " + Name()); }
  };
  std::vector<std::string> trace;
  // The front camera is created first but has the higher depth, so creation order alone would give
  // the wrong sequence.
  auto& front = GameObject::Create("front").AddComponent<Camera>();
  front.SetDepth(5);
  front.SetClearFlags(CameraClearFlags::Depth);
  auto& back = GameObject::Create("back").AddComponent<Camera>();
  back.SetDepth(-1);
  back.SetRect({0.25f, 0, 0.5f, 1});
  back.GetGameObject().AddComponent<Hook>().trace = &trace;
  auto& off = GameObject::Create("off").AddComponent<Camera>();
  off.SetEnabled(false);
  Step();

  EXPECT_EQ(trace, (std::vector<std::string>{"pre back", "post back"}));
  const auto& cmds = E().System<RenderSystem>().FrameCommands();
  // columns: kind, camera, pixel rect, colour cleared, depth cleared
  struct Row {
    RenderCommand::Kind kind;
    Camera* camera;
    Rect rect;
    // The rectangle of back is 0.25 * 750 = 187.5 from the left and 0.5 * 750 = 375 wide. Its
    // hook's clear comes before its own and ignores that rectangle. The front camera clears depth
    // only, which keeps the colours back has drawn, and the disabled camera adds nothing.
    bool color, depth;
  } expected[] = {
      {RenderCommand::Kind::Clear, &back, {0, 0, 750, 1334}, true, false},  // the hook: whole screen
      {RenderCommand::Kind::Clear, &back, {187.5f, 0, 375, 1334}, true, true},
      {RenderCommand::Kind::DrawCamera, &back, {187.5f, 0, 375, 1334}, false, false},
      {RenderCommand::Kind::Clear, &front, {0, 0, 750, 1334}, false, true},
      {RenderCommand::Kind::DrawCamera, &front, {0, 0, 750, 1334}, false, false},
  };
  // The loop indexes expected by the size of cmds, so a different count has to stop the test here.
  ASSERT_EQ(cmds.size(), std::size(expected));
  for (size_t i = 0; i < cmds.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cmds[i].kind, expected[i].kind);
    EXPECT_EQ(cmds[i].camera.Get(), expected[i].camera);
    EXPECT_EQ(cmds[i].pixelRect, expected[i].rect);
    EXPECT_EQ(cmds[i].clearColor, expected[i].color);
    EXPECT_EQ(cmds[i].clearDepth, expected[i].depth);
  }
}

TEST_F(Render, CameraRectIsClippedToTheScreen) {
  auto& cam = GameObject::Create("cam").AddComponent<Camera>();
  // Clipping cuts the edges and does not shift the rectangle: x from -0.5 to 0.5 becomes 0 to 0.5,
  // and y from 0.5 to 1.5 becomes 0.5 to 1.
  cam.SetRect({-0.5f, 0.5f, 1.0f, 1.0f});
  EXPECT_EQ(cam.GetRect(), Rect(0, 0.5f, 0.5f, 0.5f));
}

TEST_F(Render, MixerSetsOnlyExposedParameters) {
  AudioMixer mixer("Master");
  // The second argument is the value the parameter starts with, and ClearFloat goes back to it
  // after the -80.
  mixer.ExposeParameter("BGMVolume", 0);
  float v = 1;
  EXPECT_TRUE(mixer.SetFloat("BGMVolume", -80));
  EXPECT_TRUE(mixer.GetFloat("BGMVolume", v));
  EXPECT_EQ(v, -80);
  EXPECT_FALSE(mixer.SetFloat("Reverb", 3));
  EXPECT_FALSE(mixer.GetFloat("Reverb", v));
  EXPECT_TRUE(mixer.ClearFloat("BGMVolume"));
  mixer.GetFloat("BGMVolume", v);
  EXPECT_EQ(v, 0);
}

}  // namespace
