#pragma once
// Holds the platform backend of one service for the running engine: made from the
// engine's settings on first use, stopped (its threads joined) before the engine's
// objects go, polled once per frame when it has a Poll.

#include <concepts>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"

namespace services {

template <class Backend>
class ServiceBackend : public engine::EngineSystem {
 public:
  explicit ServiceBackend(engine::Engine& engine) : backend_(Backend::Create(engine.GetSettings())) {}
  ~ServiceBackend() override { OnShutdown(); }

  static Backend& Get() { return *engine::Engine::Current().System<ServiceBackend>().backend_; }

  void OnFrameStart() override {
    if constexpr (requires(Backend& b) { b.Poll(); }) backend_->Poll();
  }
  void OnShutdown() override {
    if constexpr (requires(Backend& b) { b.Stop(); }) backend_->Stop();
  }

 private:
  std::unique_ptr<Backend> backend_;
};

}  // namespace services
