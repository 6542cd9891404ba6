#include "services/Loom.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "services/Logger.h"

namespace {
template <class Item>
void RunOne(Item& item) {
  try {
    if (item.action) item.action(item.param);
  } catch (const std::exception& e) {
    Logger::LogError("Loom: a queued action failed: {0}", e.what());
  } catch (...) {
    Logger::LogError("Loom: a queued action failed");
  }
}
}  // namespace

Loom* Loom::ins() {
  Initialize();
  return _ins.Get();
}

void Loom::Initialize() {
  // A dispatcher of an engine that has gone no longer counts.
  if (isInitialized_ && _ins) return;
  engine::Engine* running = engine::Engine::TryCurrent();
  if (!running) return;
  isInitialized_ = true;
  engine::GameObject& go = running->CreateGameObject("Loom");
  _ins = &go.AddComponent<Loom>();
  running->KeepOnSceneLoad(go);
}

void Loom::QueueOnMainThread(Action action, std::any param) { QueueOnMainThread(std::move(action), std::move(param), 0.0f); }

void Loom::QueueOnMainThread(Action action, std::any param, float time) {
  if (time != 0) {
    std::lock_guard lock(delayedLock_);
    listDelayedActions.push_back({clock_.load() + time, std::move(action), std::move(param)});
  } else {
    std::lock_guard lock(noDelayLock_);
    listNoDelayActions.push_back({std::move(action), std::move(param)});
  }
}

void Loom::QueueOnMainThread(std::function<void()> action, float time) {
  QueueOnMainThread([fn = std::move(action)](const std::any&) { fn(); }, std::any{}, time);
}

void Loom::Awake() {
  if (!_ins) _ins = this;
  isInitialized_ = true;
  clock_ = engine::Engine::Current().Clock().now;
}

void Loom::Update() {
  if (_ins.Get() != this) return;  // a second dispatcher stays idle
  const double now = engine::Engine::Current().Clock().now;
  clock_ = now;
  {
    std::lock_guard lock(noDelayLock_);
    currentActions.swap(listNoDelayActions);
  }
  RunEach(currentActions);
  {
    std::lock_guard lock(delayedLock_);
    std::erase_if(listDelayedActions, [&](DelayedQueueItem& item) {
      if (item.time > now) return false;
      currentDelayed.push_back(std::move(item));
      return true;
    });
  }
  RunEach(currentDelayed);
}

void Loom::RunEach(std::vector<NoDelayedQueueItem>& items) {
  for (auto& item : items) RunOne(item);
  items.clear();
}

void Loom::RunEach(std::vector<DelayedQueueItem>& items) {
  for (auto& item : items) RunOne(item);
  items.clear();
}

void Loom::OnDestroy() {
  if (_ins.Get() != this) return;
  // What was queued for this engine dies with it; worker threads have stopped by now
  // (their systems stop them before objects go).
  _ins.Reset();
  isInitialized_ = false;
  {
    std::lock_guard lock(noDelayLock_);
    listNoDelayActions.clear();
  }
  std::lock_guard lock(delayedLock_);
  listDelayedActions.clear();
}
