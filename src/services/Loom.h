#pragma once
// The main-thread dispatcher: any thread queues an action with its parameter, and the
// main thread runs it in the next frame (or once its delay has passed), in queue order,
// outside the queue's lock. Platform callbacks that arrive on their own threads reach
// the game through it.

#include <any>
#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"

namespace services {

class Loom : public engine::Component {
  SCRIPT_CLASS(Loom)

 public:
  using Action = std::function<void(const std::any&)>;

  struct NoDelayedQueueItem {
    SCRIPT_VALUE(NoDelayedQueueItem)
    Action action;
    std::any param;
  };
  struct DelayedQueueItem {
    SCRIPT_VALUE(DelayedQueueItem)
    double time = 0;  // due time on the scaled game clock
    Action action;
    std::any param;
  };

  Loom();
  std::string_view TypeName() const override;

  // The dispatcher of the running engine, created on first use.
  static Loom* ins();
  // Main thread: creates the persistent object "Loom" with its component, once.
  static void Initialize();
  static bool isInitialized();

  // Any thread. With `time` 0 the action runs in the next frame, otherwise once `time`
  // game seconds have passed. From Lua, the parameter comes back to the action as the
  // same Lua value.
  static void QueueOnMainThread(Action action, std::any param);
  static void QueueOnMainThread(Action action, std::any param, float time);
  // The same for an action without a parameter.
  static void QueueOnMainThread(std::function<void()> action, float time = 0);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void RunEach(std::vector<NoDelayedQueueItem>& items);
  static void RunEach(std::vector<DelayedQueueItem>& items);

  static inline bool isInitialized_ = false;
  static inline engine::Ref<Loom> _ins;

  // The queues are process-wide so that a thread may queue before the dispatcher
  // exists; each has its own lock.
  static inline std::mutex noDelayLock_;
  static inline std::vector<NoDelayedQueueItem> listNoDelayActions;
  static inline std::mutex delayedLock_;
  static inline std::vector<DelayedQueueItem> listDelayedActions;
  // The game clock as of the last frame: worker threads must not read the engine's
  // clock, so due times are computed from this copy.
  static inline std::atomic<double> clock_{0};

  std::vector<NoDelayedQueueItem> currentActions;
  std::vector<DelayedQueueItem> currentDelayed;
};

}  // namespace services
