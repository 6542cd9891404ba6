// The rendering state that changes every frame, against a frame of the same objects whose
// late updates do nothing, measured in the same run:
//
//   BM_FrameWithMovers     1,000 objects moved every frame, an empty LateUpdate each
//   BM_FrameWithTrails     the same objects, each with a trail recording where it goes
//   BM_FrameWithParticles  the same objects, each with a particle system emitting 64
//                          particles a second that live a second (about 64,000 alive)
//
// Each reports the allocations a frame once the trails and particle counts are as long
// as they get (allocs_per_frame: 0 is the promise of both).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "CountingAllocator.h"
#include "RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Transform.h"

namespace {

constexpr int kObjects = 1000;

// Moves its object along a circle, as a bullet or a tank goes.
class Mover : public engine::Component {
 public:
  void Update() override {
    angle_ += 0.05f;
    GetTransform().SetPosition({std::cos(angle_) * 10, 0, std::sin(angle_) * 10});
  }
  void LateUpdate() override { benchmark::ClobberMemory(); }

 private:
  float angle_ = 0;
};

enum class Load { None, Trails, Particles };

void RunFrames(benchmark::State& state, Load load) {
  engine::Log::SetConsoleEcho(false);
  engine::EngineConfig config;
  config.usePrefsFile = false;
  engine::Engine e(std::move(config));
  for (int i = 0; i < kObjects; ++i) {
    engine::GameObject& go = engine::GameObject::Create("o");
    go.AddComponent<Mover>();
    if (load == Load::Trails) {
      auto& trail = go.AddComponent<engine::TrailRenderer>();
      trail.SetTime(0.5f);
      trail.SetMinVertexDistance(0.2f);
    }
    if (load == Load::Particles) {
      auto& ps = go.AddComponent<engine::ParticleSystem>();
      ps.SetRateOverTime(64);
      ps.SetStartLifetime(1);
    }
  }
  for (int i = 0; i < 180; ++i) e.Step();  // three seconds: trails and particles at full length
  const int64_t before = benchsupport::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    e.Step();
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(benchsupport::AllocationCount() - before) / double(frames);
  state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_FrameWithMovers(benchmark::State& state) { RunFrames(state, Load::None); }
void BM_FrameWithTrails(benchmark::State& state) { RunFrames(state, Load::Trails); }
void BM_FrameWithParticles(benchmark::State& state) { RunFrames(state, Load::Particles); }
BENCHMARK(BM_FrameWithMovers);
BENCHMARK(BM_FrameWithTrails);
BENCHMARK(BM_FrameWithParticles);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::RatioReporter reporter;
  reporter.AddPair("BM_FrameWithTrails", "BM_FrameWithMovers");
  reporter.AddPair("BM_FrameWithParticles", "BM_FrameWithMovers");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
