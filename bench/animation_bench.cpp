// Animators at battle scale: 1,000 animators of two layers each, driven the way the
// battle's animation fan-outs drive them (a float every frame, a bool and a trigger now
// and then), with transitions, exit times, animation events and a state behaviour.
//
//   BM_AnimatePhase        the animation phase alone, plus the parameter writes
//   BM_FrameWithAnimators  whole engine frames with the 1,000 animators
//   BM_FrameWithout        whole engine frames with the same 1,000 objects, no animators
//
// Items are animators: items_per_second gives the cost per animator and frame. The
// counter allocs_per_frame counts every operator new in the timed frames, after a
// warm-up of two seconds of game time.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CountingAllocator.h"
#include "RatioReporter.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/animation/RegisterStateBehaviour.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/NamedCalls.h"
#include "engine/scene/GameObject.h"

namespace {

constexpr int kAnimators = 1000;

class HitCounter : public engine::StateBehaviour {
  SCRIPT_CLASS(HitCounter)

 public:
  float HitNormalizedTime = 0.4f;
  bool raised = false;
  int hits = 0;
  void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override { raised = false; }
  void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& info, int) override {
    if (!raised && info.normalizedTime - int(info.normalizedTime) > HitNormalizedTime) {
      raised = true;
      ++hits;
    }
  }
};
void HitCounter::Bind(engine::reflect::ClassBuilder<HitCounter>& c) {
  c.Base<engine::StateBehaviour>().Field("HitNormalizedTime", &HitCounter::HitNormalizedTime);
}

class Feet : public engine::Component {
 public:
  const engine::NamedCalls* Calls() const override {
    static const engine::NamedCalls calls = engine::NamedCalls().Add("OnStep", &Feet::OnStep).Add("OnAim", &Feet::OnAim);
    return &calls;
  }
  void OnStep(const std::string& foot) { steps += int(foot.size()); }
  void OnAim() { ++aims; }
  int steps = 0, aims = 0;
};

constexpr const char* kController = R"({
  "parameters": [{"name": "Walk", "type": "bool"}, {"name": "WalkSpeed", "type": "float", "default": 1},
                 {"name": "Attack", "type": "trigger"}, {"name": "AttackSpeed", "type": "float", "default": 1}],
  "layers": [
    {"states": [
      {"name": "Idle", "loop": true, "length": 1.5,
       "transitions": [{"to": "Walk", "conditions": [{"parameter": "Walk", "mode": "if"}], "duration": 0.1}]},
      {"name": "Walk", "loop": true, "length": 0.8, "speedParameter": "WalkSpeed",
       "events": [{"time": 0.25, "function": "OnStep", "argument": "left"}, {"time": 0.75, "function": "OnStep", "argument": "right"}],
       "transitions": [{"to": "Idle", "conditions": [{"parameter": "Walk", "mode": "ifNot"}], "duration": 0.1}]}]},
    {"states": [
      {"name": "Aim", "loop": true, "length": 0.5, "events": [{"time": 0.5, "function": "OnAim"}],
       "transitions": [{"to": "Fire", "conditions": [{"parameter": "Attack", "mode": "if"}]}]},
      {"name": "Fire", "length": 0.4, "speedParameter": "AttackSpeed",
       "behaviours": [{"type": "HitCounter", "fields": {"HitNormalizedTime": 0.4}}],
       "transitions": [{"to": "Aim", "exitTime": 1, "duration": 0.05}]}]}]})";

struct Battle {
  engine::Engine engine;
  std::shared_ptr<engine::AnimatorController> controller;
  std::vector<engine::Animator*> animators;
  int64_t frame = 0;

  static engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.usePrefsFile = false;
    return config;
  }
  explicit Battle(bool withAnimators) : engine(Config()) {
    engine::RegisterStateBehaviour<HitCounter>();
    controller = *engine::AnimatorController::FromJson("Bench/Unit.controller", nlohmann::json::parse(kController));
    for (int i = 0; i < kAnimators; ++i) {
      engine::GameObject& go = engine::GameObject::Create("unit");
      go.AddComponent<Feet>();
      if (!withAnimators) continue;
      engine::Animator& a = go.AddComponent<engine::Animator>();
      a.SetController(controller);
      animators.push_back(&a);
    }
  }
  // The fan-outs' writes: every frame a float; every 30 frames (staggered) a walk switch
  // and an attack.
  void Drive() {
    ++frame;
    for (size_t i = 0; i < animators.size(); ++i) {
      engine::Animator& a = *animators[i];
      a.SetFloat("WalkSpeed", 1.0f + float((frame + int64_t(i)) % 7) * 0.1f);
      if ((frame + int64_t(i)) % 30 == 0) {
        a.SetBool("Walk", !a.GetBool("Walk"));
        a.SetFloat("AttackSpeed", 1.5f);
        a.SetTrigger("Attack");
      }
    }
  }
  void WarmUp() {
    for (int i = 0; i < 120; ++i) {
      Drive();
      engine.Step();
    }
  }
};

void BM_AnimatePhase(benchmark::State& state) {
  engine::Log::SetConsoleEcho(false);
  Battle b(true);
  b.WarmUp();
  engine::AnimatorSystem& system = b.engine.System<engine::AnimatorSystem>();
  const int64_t before = benchsupport::AllocationCount();
  for (auto _ : state) {
    b.Drive();
    system.OnAnimate();  // the last frame's time, 1/60 s
  }
  state.counters["allocs_per_frame"] = double(benchsupport::AllocationCount() - before) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_AnimatePhase);

void RunFrames(benchmark::State& state, bool withAnimators) {
  engine::Log::SetConsoleEcho(false);
  Battle b(withAnimators);
  b.WarmUp();
  const int64_t before = benchsupport::AllocationCount();
  for (auto _ : state) {
    b.Drive();
    b.engine.Step();
  }
  state.counters["allocs_per_frame"] = double(benchsupport::AllocationCount() - before) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kAnimators);
}

void BM_FrameWithAnimators(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_FrameWithAnimators);

void BM_FrameWithout(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_FrameWithout);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::RatioReporter reporter;
  reporter.AddPair("BM_FrameWithAnimators", "BM_FrameWithout");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
