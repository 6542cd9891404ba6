// The interface's per-frame costs on a battle-sized interface: 100 health bars of seven
// rectangles each (700 rectangles, five deep) on a canvas seen through the interface
// camera, the way the battle interface is built.
//
//   BM_FrameBaseline    one engine frame with the same number of objects, none of them
//                       interface objects (what the frame costs without the layout pass)
//   BM_LayoutFrame      one engine frame with the interface: the layout pass places every
//                       rectangle; per-rectangle cost = (this - baseline) / 700
//   BM_PointerTest      whether an interface element lies under a point (a touch's test)
//   BM_WorldToCanvas    a world point through the main camera to a canvas point of the
//                       bars' parent through the interface camera (one bar's follow)
//
// Each reports allocations per iteration after warm-up (0 is the aim).

#include <benchmark/benchmark.h>

#include <string>

#include "CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Widgets.h"

namespace {

using namespace engine;

constexpr int kBars = 100;
constexpr int kRects = kBars * 7;

struct Battle {
  Engine engine;
  Camera* main = nullptr;
  Camera* ui = nullptr;
  RectTransform* hud = nullptr;

  static EngineConfig Config() {
    Log::SetConsoleEcho(false);
    EngineConfig config;
    config.usePrefsFile = false;
    return config;
  }
  explicit Battle(bool withInterface) : engine(Config()) {
    Screen::SetResolution(1080, 1920);
    GameObject& mainGo = GameObject::Create("Main Camera");
    mainGo.GetTransform().SetPosition({0, 18, -8});
    mainGo.GetTransform().LookAt({0, 0, 2});
    main = &mainGo.AddComponent<Camera>();
    GameObject& uiGo = GameObject::Create("UICamera");
    uiGo.GetTransform().SetPosition({500, 0, 0});
    ui = &uiGo.AddComponent<Camera>();
    if (!withInterface) {
      for (int i = 0; i < kRects + 2; ++i) GameObject::Create("Plain");
      engine.Step();
      return;
    }
    GameObject& root = GameObject::Create("UIRoot");
    root.AddComponent<RectTransform>();
    Canvas& canvas = root.AddComponent<Canvas>();
    root.AddComponent<CanvasScaler>();
    canvas.SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(ui);
    hud = &Child(root, "HUD", {0, 0}, {1, 1}, {0, 0});
    for (int i = 0; i < kBars; ++i) {
      RectTransform& bar = Child(hud->GetGameObject(), "UIPawn", {0.5f, 0.5f}, {0.5f, 0.5f}, {160, 40});
      bar.SetAnchoredPosition({float(i % 10) * 70 - 350, float(i / 10) * 120 - 600});
      RectTransform& hp = Child(bar.GetGameObject(), "HP", {0, 0}, {1, 1}, {0, 0});
      Child(hp.GetGameObject(), "Tween", {0, 0}, {1, 1}, {0, 0}).GetGameObject().AddComponent<Image>();
      Child(hp.GetGameObject(), "Cur", {0, 0}, {1, 1}, {0, 0}).GetGameObject().AddComponent<Image>();
      Child(hp.GetGameObject(), "m_Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 30}).GetGameObject().AddComponent<Text>();
      RectTransform& buff = Child(hp.GetGameObject(), "Buff", {0, 1}, {0, 1}, {40, 40});
      Child(buff.GetGameObject(), "Preemptive", {0, 0}, {1, 1}, {0, 0}).GetGameObject().AddComponent<Image>();
    }
    engine.Step();
  }
  static RectTransform& Child(GameObject& parent, const std::string& name, Vector2 amin, Vector2 amax, Vector2 size) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetAnchorMin(amin);
    rt.SetAnchorMax(amax);
    rt.SetSizeDelta(size);
    return rt;
  }
};

void ReportAllocations(benchmark::State& state, int64_t before) {
  state.counters["allocs/iter"] =
      benchmark::Counter(double(benchsupport::AllocationCount() - before) / double(state.iterations()));
}

void BM_FrameBaseline(benchmark::State& state) {
  Battle b(false);
  b.engine.Step();
  const int64_t before = benchsupport::AllocationCount();
  for (auto _ : state) b.engine.Step();
  ReportAllocations(state, before);
}
BENCHMARK(BM_FrameBaseline);

void BM_LayoutFrame(benchmark::State& state) {
  Battle b(true);
  b.engine.Step();
  const int64_t before = benchsupport::AllocationCount();
  for (auto _ : state) b.engine.Step();
  ReportAllocations(state, before);
  state.counters["rects"] = kRects;
}
BENCHMARK(BM_LayoutFrame);

void BM_PointerTest(benchmark::State& state) {
  Battle b(true);
  bool over = EventSystem::IsPointerOverGameObject(-1);
  const int64_t before = benchsupport::AllocationCount();
  for (auto _ : state) {
    over = EventSystem::IsPointerOverGameObject(-1);
    benchmark::DoNotOptimize(over);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_PointerTest);

void BM_WorldToCanvas(benchmark::State& state) {
  Battle b(true);
  Vector2 local;
  const int64_t before = benchsupport::AllocationCount();
  float x = 0;
  for (auto _ : state) {
    const Vector3 screen = b.main->WorldToScreenPoint({x, 2, 3});
    bool ok = RectTransformUtility::ScreenPointToLocalPointInRectangle(b.hud, Vector2(screen), b.ui, local);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(local);
    x = x > 5 ? -5 : x + 0.01f;
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_WorldToCanvas);

}  // namespace

BENCHMARK_MAIN();
