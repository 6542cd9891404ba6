// A battle-sized frame drawn by the GLES 3 renderer at 750 x 1334 on whatever OpenGL ES 3
// context the machine gives (Mesa's software rasteriser without a GPU):
//
//   2,000 bullets (small boxes, moving), 300 monsters (capsules, the rim shader; a tenth
//   flashing with their own material copies), 500 walls (boxes, Standard), seen by a
//   perspective game camera; 300 health bars (a backing and a filled image each) on an
//   interface canvas of the interface camera; with the post effects on, the game view goes
//   through bloom and the colour-grading table that the interface camera blits.
//
//   BM_BattleFrame/<k>/<effects>  k times the objects above (1 or 2), effects 0 or 1
//   BM_EmptyFrame                 the same cameras and effects with nothing to draw: the
//                                 baseline of a frame's fixed costs
//
// A frame ends when its pixels are there (a one-pixel read waits for the GPU). Counters:
// draw calls and triangles a frame (draw calls stay the same when the objects double:
// they grow with the materials), the GPU's drawing time where the context measures it, and
// the allocations a frame (the whole frame's, the objects' own updates included).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "CountingAllocator.h"
#include "RatioReporter.h"
#include "engine/assets/Png.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "render/BloomEffects.h"
#include "render/ColorGrading3DLut.h"

using render::Bloom;
using render::MLPEColorGrading3DLUT;

namespace {

using engine::Color;
using engine::PrimitiveType;
using engine::Vector3;

// Flies a bullet across the arena and back.
class Bullet : public engine::Component {
 public:
  explicit Bullet(float phase) : t_(phase) {}
  void Update() override {
    t_ += 0.02f;
    GetTransform().SetPosition({std::sin(t_ * 1.3f) * 18, 0.6f, std::cos(t_) * 30});
  }

 private:
  float t_;
};

engine::GameObject& Thing(PrimitiveType type, const std::shared_ptr<engine::Material>& material, Vector3 at, Vector3 scale) {
  engine::GameObject& go = engine::GameObject::Create("o");
  go.GetTransform().SetPosition(at);
  go.GetTransform().SetLocalScale(scale);
  go.AddComponent<engine::MeshFilter>().SetSharedMesh(engine::Mesh::GetPrimitive(type));
  go.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
  return go;
}

std::shared_ptr<engine::Material> Mat(const char* shader, Color c) {
  auto m = std::make_shared<engine::Material>(shader);
  m->SetColor("_Color", c);
  return m;
}

// A unit's health bar at `at` (pixels from the canvas's centre): a dark backing and a
// green fill cut to `health`.
void HealthBar(engine::Canvas& canvas, engine::Vector2 at, float health) {
  auto element = [&](engine::Transform& parent, engine::Vector2 size, engine::Vector2 offset) -> engine::Image& {
    engine::GameObject& go = engine::GameObject::Create("Bar");
    go.SetLayer(5);
    go.GetTransform().SetParent(&parent, false);
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(offset);
    return go.AddComponent<engine::Image>();
  };
  engine::Image& backing = element(canvas.GetTransform(), {36, 6}, at);
  backing.SetColor(Color(0.1f, 0.1f, 0.1f, 1));
  engine::Image& fill = element(backing.GetTransform(), {34, 4}, {0, 0});
  fill.SetColor(Color(0.2f, 0.9f, 0.2f, 1));
  fill.SetType(engine::ImageType::Filled);
  fill.SetFillAmount(health);
}

struct Battle {
  std::unique_ptr<engine::Engine> engine;
  engine::gl::GlRenderer* renderer = nullptr;
};

bool Build(Battle& b, int scale, bool effects, bool empty, std::string& why) {
  engine::Log::SetConsoleEcho(false);
  engine::EngineConfig config;
  config.usePrefsFile = false;
  b.engine = std::make_unique<engine::Engine>(std::move(config));
  b.engine->SetScreenSize({750, 1334});
  engine::Result<engine::gl::GlRenderer*> r = engine::gl::GlRenderer::Attach(*b.engine);
  if (!r) {
    why = r.Error();
    return false;
  }
  b.renderer = *r;

  engine::GameObject& cameraObject = engine::GameObject::Create("GameCamera");
  cameraObject.GetTransform().SetPosition({0, 45, -28});
  cameraObject.GetTransform().LookAt(Vector3(0, 0, 2));
  auto& game = cameraObject.AddComponent<engine::Camera>();
  game.SetClearFlags(engine::CameraClearFlags::SolidColor);
  game.SetBackgroundColor(Color(0.16f, 0.2f, 0.16f, 1));
  game.SetFarClipPlane(200);
  game.SetCullingMask(1 << 0);
  engine::GameObject& uiObject = engine::GameObject::Create("UICamera");
  uiObject.SetTag("GuiCamera");
  auto& ui = uiObject.AddComponent<engine::Camera>();
  ui.SetDepth(10);
  ui.SetClearFlags(engine::CameraClearFlags::Depth);
  ui.SetCullingMask(1 << 5);
  if (effects) {
    auto& bloom = cameraObject.AddComponent<Bloom>();
    bloom.BloomMaterial = std::make_shared<engine::Material>("Hidden/Bloom");
    // The identity table as a scene gives it: a 256 x 16 strip, converted at the first frame.
    auto strip = std::make_shared<engine::Texture2D>(256, 16, "IdentityStrip");
    for (int z = 0; z < 16; ++z) {
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          strip->SetPixel32(z * 16 + x, 15 - y, {uint8_t(x * 17), uint8_t(y * 17), uint8_t(z * 17), 255});
        }
      }
    }
    cameraObject.AddComponent<MLPEColorGrading3DLUT>().lutTex = strip;
  }
  if (empty) return true;

  // The health bars' canvas, through the interface camera.
  engine::GameObject& canvasObject = engine::GameObject::Create("HudCanvas");
  canvasObject.SetLayer(5);
  canvasObject.AddComponent<engine::RectTransform>();
  auto* barCanvas = &canvasObject.AddComponent<engine::Canvas>();
  barCanvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  barCanvas->SetWorldCamera(&ui);
  barCanvas->SetPlaneDistance(10);

  auto walls = Mat("Standard", Color(0.55f, 0.5f, 0.45f, 1));
  auto monsters = Mat("Ironvale/Units_Rim", Color(0.8f, 0.3f, 0.3f, 1));
  auto bullets = Mat("Unlit/Color", Color(1, 0.9f, 0.3f, 1));
  for (int k = 0; k < scale; ++k) {
    for (int i = 0; i < 500; ++i) {
      const float x = float(i % 25) * 1.6f - 19, z = float(i / 25) * 3.2f - 30;
      Thing(PrimitiveType::Cube, walls, {x, 0.5f, z + 0.3f * float(k)}, {1.2f, 1, 0.4f});
    }
    for (int i = 0; i < 300; ++i) {
      const float x = float(i % 20) * 1.9f - 18, z = float(i / 20) * 3.9f - 28 + 1.5f;
      engine::GameObject& m = Thing(PrimitiveType::Capsule, monsters, {x, 1, z + 0.2f * float(k)}, {0.8f, 0.5f, 0.8f});
      if (i % 10 == 0) {
        engine::Material* own = m.GetComponent<engine::MeshRenderer>()->GetMaterial();
        own->SetColor("_RimColor", Color::White());
        own->SetFloat("_RimPower", 2);
      }
      // The health bar over it: a backing and a fill image of the interface.
      const Vector3 over = game.WorldToScreenPoint({x, 2.2f, z});
      HealthBar(*barCanvas, {over.x - 375, over.y - 667}, float((i * 7) % 10 + 1) / 10);
    }
    for (int i = 0; i < 2000; ++i) {
      Thing(PrimitiveType::Cube, bullets, {0, 0.6f, 0}, Vector3(0.25f)).AddComponent<Bullet>(float(i) * 0.37f);
    }
  }
  return true;
}

void Frames(benchmark::State& state, int scale, bool effects, bool empty) {
  Battle b;
  std::string why;
  if (!Build(b, scale, effects, empty, why)) {
    state.SkipWithError(("no OpenGL ES 3 context: " + why).c_str());
    return;
  }
  for (int i = 0; i < 3; ++i) b.engine->Step();  // programs built, uploads made
  double gpu = 0;
  int gpuFrames = 0;
  int64_t frames = 0;
  const int64_t before = benchsupport::AllocationCount();
  for (auto _ : state) {
    ++frames;
    b.engine->Step();
    benchmark::DoNotOptimize(b.renderer->ScreenTarget().ReadPixel(0, 0));
    if (b.renderer->Stats().gpuMilliseconds >= 0) {
      gpu += b.renderer->Stats().gpuMilliseconds;
      ++gpuFrames;
    }
  }
  state.counters["allocs_per_frame"] = double(benchsupport::AllocationCount() - before) / double(std::max<int64_t>(frames, 1));
  // IRONVALE_KEEP_FRAMES names a folder that gets each benchmark's last frame, to look at.
  if (const char* keep = std::getenv("IRONVALE_KEEP_FRAMES")) {
    const glm::ivec2 size = b.engine->ScreenSize();
    if (std::optional<std::string> png = engine::EncodePng(size.x, size.y, b.renderer->ReadScreen())) {
      const std::string name = empty ? "empty" : fmt::format("battle-{}-{}", scale, effects ? "effects" : "plain");
      std::ofstream(std::string(keep) + "/" + name + ".png", std::ios::binary) << *png;
    }
  }
  const engine::RenderStats& s = b.renderer->Stats();
  state.counters["draw_calls"] = double(s.drawCalls);
  state.counters["triangles"] = double(s.triangles);
  if (gpuFrames) state.counters["gpu_ms"] = gpu / gpuFrames;
}

void BM_BattleFrame(benchmark::State& state) { Frames(state, int(state.range(0)), state.range(1) != 0, false); }
void BM_EmptyFrame(benchmark::State& state) { Frames(state, 1, true, true); }

BENCHMARK(BM_BattleFrame)->Args({1, 1})->Args({1, 0})->Args({2, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::RatioReporter reporter;
  reporter.AddPair("BM_BattleFrame/1/1", "BM_EmptyFrame");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
