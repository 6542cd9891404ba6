// Running tweens: one tween phase with 10,000 tweens, against a hand-written loop that
// moves the same 10,000 transforms with the same ease in the same run.
//
//   BM_HandMoveBaseline  10,000 transforms moved by a plain loop (out-quad ease, lerp)
//   BM_TweenMove         10,000 endless yoyo Move tweens
//   BM_TweenMixed        10,000 tweens of every kind: moves, rotations, turns, scales,
//                        fills, anchored positions, colours, values through host setters,
//                        and sequences of two moves
//   BM_TurnTweensMadeEveryFrame  1,000 LookAt tweens of 0.5 s made every frame (30,000
//                        running), as chasing monsters make them; per_tween is per monster
//   BM_TweenLuaValue     1,000 endless Value tweens whose setters are Lua functions
//
// "per_tween" is the phase's time divided by its tweens; "allocs_per_frame" counts every
// operator new over 600 frames after a warm-up of 120, divided by 600 (the Lua heap is
// counted apart, as "lua_kb_600_frames" with its collector stopped).

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cmath>
#include <memory>
#include <vector>

#include "CountingAllocator.h"
#include "RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/lua/Machine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace {

using namespace engine;

constexpr int kCount = 10000;
constexpr int kWarmFrames = 120;
constexpr int kCountedFrames = 600;

std::unique_ptr<Engine> MakeEngine() {
  Log::SetConsoleEcho(false);
  EngineConfig config;
  config.usePrefsFile = false;
  return std::make_unique<Engine>(std::move(config));
}

// The frame times the engine would hand the phase, one frame after another.
struct Frames {
  TimeState t;
  Frames() {
    t.deltaTime = t.unscaledDeltaTime = 1.0 / 60.0;
    t.frameCount = 1;
  }
  const TimeState& Next() {
    ++t.frameCount;
    return t;
  }
};

void PerTween(benchmark::State& state, int count) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["per_tween"] = benchmark::Counter(double(state.iterations()) * count,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class StepFn>
void CountAllocations(benchmark::State& state, StepFn&& step) {
  for (int i = 0; i < kWarmFrames; ++i) step();
  const int64_t before = benchsupport::AllocationCount();
  for (int i = 0; i < kCountedFrames; ++i) step();
  state.counters["allocs_per_frame"] = double(benchsupport::AllocationCount() - before) / kCountedFrames;
}

void BM_HandMoveBaseline(benchmark::State& state) {
  auto e = MakeEngine();
  std::vector<Transform*> nodes;
  for (int i = 0; i < kCount; ++i) nodes.push_back(&GameObject::Create("n").GetTransform());
  const Vector3 to(5, 0, 3);
  double elapsed = 0;
  auto step = [&] {
    elapsed += 1.0 / 60.0;
    const double cycles = elapsed / 1.5;
    float p = float(cycles - std::floor(cycles));
    p = p * (2 - p);
    for (Transform* t : nodes) t->SetPosition(to * p);
  };
  CountAllocations(state, step);
  for (auto _ : state) step();
  PerTween(state, kCount);
}
BENCHMARK(BM_HandMoveBaseline);

void BM_TweenMove(benchmark::State& state) {
  auto e = MakeEngine();
  TweenSystem& tweens = e->System<TweenSystem>();
  for (int i = 0; i < kCount; ++i) {
    Tween::Move(GameObject::Create("n").GetTransform(), {5, 0, 3}, 1.5f).SetLoops(-1, LoopType::Yoyo);
  }
  Frames frames;
  auto step = [&] { tweens.Advance(frames.Next()); };
  CountAllocations(state, step);
  for (auto _ : state) step();
  PerTween(state, kCount);
  if (tweens.RunningCount() != size_t(kCount)) state.SkipWithError("tweens ended");
}
BENCHMARK(BM_TweenMove);

void BM_TweenMixed(benchmark::State& state) {
  auto e = MakeEngine();
  TweenSystem& tweens = e->System<TweenSystem>();
  std::vector<float> sink(kCount);
  int made = 0;
  for (int i = 0; made < kCount; ++i) {
    GameObject& go = GameObject::Create("n");
    Transform& t = go.GetTransform();
    Tweener tw;
    switch (i % 9) {
      case 0: tw = Tween::Move(t, {5, 0, 3}, 1.5f); break;
      case 1: tw = Tween::Rotate(t, Vector3(0, 170, 0), 1.5f); break;
      case 2: tw = Tween::LookAt(t, {4, 0, 9}, 1.5f); break;
      case 3: tw = Tween::Scale(t, 2.0f, 1.5f); break;
      case 4: tw = Tween::Fill(go.AddComponent<Image>(), 0.1f, 1.5f); break;
      case 5: tw = Tween::AnchorPos(go.AddComponent<RectTransform>(), {30, -40}, 1.5f).SetSnapping(true); break;
      case 6: tw = Tween::Color(go.AddComponent<Image>(), engine::Color::Red(), 1.5f); break;
      case 7: tw = Tween::Value(0.0f, 100.0f, 1.5f, [&sink, i](float v) { sink[size_t(i)] = v; }); break;
      case 8: {
        // A sequence counts as its two tweens; its legs outlast the run (sequences play once).
        Tweener a = Tween::Move(t, {1, 0, 0}, 3600.0f);
        Tweener b = Tween::Move(t, {0, 0, 0}, 3600.0f);
        tw = Tween::Sequence().Append(a).Append(b).AppendCallback([] {});
        ++made;
        break;
      }
    }
    if (i % 9 != 8) tw.SetLoops(-1, LoopType::Yoyo).SetEase(Ease(i % 7));
    ++made;
  }
  Frames frames;
  auto step = [&] { tweens.Advance(frames.Next()); };
  CountAllocations(state, step);
  for (auto _ : state) step();
  PerTween(state, kCount);
  if (tweens.RunningCount() != size_t(kCount - kCount / 10)) state.SkipWithError("tweens ended");
}
BENCHMARK(BM_TweenMixed);

// Chasing monsters start a new turn tween every frame and never cancel the running
// ones: 1,000 of them make 1,000 LookAt tweens of 0.5 s a frame, 30,000 running.
void BM_TurnTweensMadeEveryFrame(benchmark::State& state) {
  constexpr int kMonsters = 1000;
  auto e = MakeEngine();
  TweenSystem& tweens = e->System<TweenSystem>();
  std::vector<Transform*> monsters;
  for (int i = 0; i < kMonsters; ++i) monsters.push_back(&GameObject::Create("m").GetTransform());
  Frames frames;
  float angle = 0;
  auto step = [&] {
    angle += 0.05f;
    const Vector3 target(std::cos(angle) * 10, 0, std::sin(angle) * 10);
    for (Transform* m : monsters) Tween::LookAt(*m, target, 0.5f);
    tweens.Advance(frames.Next());
  };
  CountAllocations(state, step);
  for (auto _ : state) step();
  PerTween(state, kMonsters);
  state.counters["running"] = double(tweens.RunningCount());
}
BENCHMARK(BM_TurnTweensMadeEveryFrame);

void BM_TweenLuaValue(benchmark::State& state) {
  constexpr int kLua = 1000;
  auto e = MakeEngine();
  TweenSystem& tweens = e->System<TweenSystem>();
  {
    lua::Machine lua;
    lua.SetGlobal<int>("COUNT", kLua);
    auto r = lua.DoString(R"lua(
      values = {}
      for i = 1, COUNT do
        Engine.Tween.Value(0, 100, 1.5, function(v) values[i] = v end):SetLoops(-1, Engine.LoopType.Yoyo)
      end
    )lua");
    if (!r.Ok()) {
      state.SkipWithError(r.error->message.c_str());
      return;
    }
    Frames frames;
    auto step = [&] { tweens.Advance(frames.Next()); };
    lua_State* L = lua.State();
    for (int i = 0; i < kWarmFrames; ++i) step();
    lua_gc(L, LUA_GCCOLLECT);
    lua_gc(L, LUA_GCSTOP);
    const int kbBefore = lua_gc(L, LUA_GCCOUNT);
    CountAllocations(state, step);
    state.counters["lua_kb_600_frames"] = double(lua_gc(L, LUA_GCCOUNT) - kbBefore);
    lua_gc(L, LUA_GCRESTART);
    for (auto _ : state) step();
    PerTween(state, kLua);
    if (tweens.RunningCount() != size_t(kLua)) state.SkipWithError("tweens ended");
  }
}
BENCHMARK(BM_TweenLuaValue);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::RatioReporter reporter;
  reporter.AddPair("BM_TweenMove", "BM_HandMoveBaseline");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
