// Frame dispatch and sequence resumption against plain baselines measured in the same run.
//
//   BM_VirtualCallBaseline  10,000 virtual calls through a vector of pointers
//   BM_FrameWithEmptyUpdates one engine frame with 10,000 live components (empty Update)
//   BM_CoroutineBaseline    resuming 10,000 bare coroutines
//   BM_ResumeSequences      one frame in which 10,000 sequences each wait one frame
//
// The per-item figure is the frame time divided by 10,000; compare the pairs.

#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

constexpr int kCount = 10000;

struct Base {
  virtual ~Base() = default;
  virtual void Update() {}
};
struct Derived : Base {
  void Update() override { benchmark::ClobberMemory(); }
};

void BM_VirtualCallBaseline(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> items;
  for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<Derived>());
  for (auto _ : state) {
    for (auto& p : items) p->Update();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_VirtualCallBaseline);

class Empty : public engine::Component {
 public:
  void Update() override { benchmark::ClobberMemory(); }
};

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
  engine::Log::SetConsoleEcho(false);
  engine::EngineConfig config;
  config.usePrefsFile = false;
  engine::Engine e(std::move(config));
  for (int i = 0; i < kCount; ++i) engine::GameObject::Create("o").AddComponent<Empty>();
  e.Step();  // Start for everyone
  for (auto _ : state) e.Step();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameWithEmptyUpdates);

struct Bare {
  struct promise_type {
    Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> h;
};

Bare Forever() {
  while (true) co_await std::suspend_always{};
}

void BM_CoroutineBaseline(benchmark::State& state) {
  std::vector<Bare> items;
  for (int i = 0; i < kCount; ++i) items.push_back(Forever());
  for (auto _ : state) {
    for (auto& b : items) b.h.resume();
  }
  for (auto& b : items) b.h.destroy();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_CoroutineBaseline);

class Waiter : public engine::Component {
 public:
  engine::Sequence Loop() {
    while (true) co_await engine::NextFrame{};
  }
  void Start() override { StartCoroutine(Loop()); }
};

// The frame cost minus the cost of a frame without the sequences gives the resume cost;
// BM_FrameWithNoSequences is that second frame.
void BM_ResumeSequences(benchmark::State& state) {
  engine::Log::SetConsoleEcho(false);
  engine::EngineConfig config;
  config.usePrefsFile = false;
  engine::Engine e(std::move(config));
  engine::GameObject& go = engine::GameObject::Create("waiters");
  for (int i = 0; i < kCount; ++i) go.AddComponent<Waiter>();
  e.Step();
  for (auto _ : state) e.Step();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ResumeSequences);

class Idle : public engine::Component {};

void BM_FrameWithNoSequences(benchmark::State& state) {
  engine::Log::SetConsoleEcho(false);
  engine::EngineConfig config;
  config.usePrefsFile = false;
  engine::Engine e(std::move(config));
  engine::GameObject& go = engine::GameObject::Create("idle");
  for (int i = 0; i < kCount; ++i) go.AddComponent<Idle>();
  e.Step();
  for (auto _ : state) e.Step();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameWithNoSequences);

}  // namespace

BENCHMARK_MAIN();
