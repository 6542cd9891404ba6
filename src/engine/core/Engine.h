#pragma once
// The engine runtime: owns the scene objects, the scenes, the clocks, the sequences, the
// delayed calls, input, stored preferences, settings and the engine systems, and runs
// the frame:
//
//   fixed steps (FixedUpdate, then system fixed hooks: the collision world's sync and
//   trigger calls) as often as the accumulated game time asks, each of the fixed step
//   (the setting "physics.fixed_time_step", 0.02 s by default; Time::SetFixedDeltaTime);
//   input; system frame-start hooks; Start for new components; Update; delayed calls;
//   sequences; tweens (system hooks); animators; LateUpdate; rendering; end-of-frame
//   waits; pending destroys; a requested scene load.
//
// One engine is current at a time (the last one constructed); static accessors such as
// Time and GameObject::Find use it. Everything here runs on the main thread.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Settings.h"

namespace engine {

struct EngineConfig {
  Settings settings;        // package folder, persistent folder, screen, device, keys
  double frameTime = 1.0 / 60.0;  // simulated clock: game seconds per frame
  bool realtime = false;    // measure the wall clock instead
  bool usePrefsFile = true; // false keeps stored preferences in memory
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();
  // The engine's version text ("0.1.0").
  static std::string_view Version();

  // Runs one frame.
  void Step();
  // Runs frames until quit was requested, or `maxFrames` frames when it is not negative.
  // On quit: OnApplicationQuit for live components, stored preferences saved.
  // Returns the number of frames run.
  int64_t Run(int64_t maxFrames = -1);
  bool InFrame() const { return inFrame_; }

  // Clocks.
  TimeState& Clock() { return time_; }
  const TimeState& Clock() const { return time_; }
  void SetFrameTime(double seconds) { frameTime_ = seconds; }
  double FrameTime() const { return frameTime_; }
  void SetRealtime(bool on);
  bool Realtime() const { return realtime_; }
  // Seconds since the engine started: the wall clock in real time, else the sum of the
  // simulated frame times.
  double RealtimeSinceStartup() const;
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Scenes. Builders are registered by name; LoadScene destroys every object of the
  // active scene that is not kept, makes a new active scene, runs its builder and
  // raises sceneLoaded. Inside a frame the load happens at the end of the frame.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool LoadScene(std::string_view name);
  Scene& ActiveScene() { return *active_; }
  Scene& SurvivorScene() { return *survivors_; }
  // Keeps the root of `go` across scene loads.
  void KeepOnSceneLoad(GameObject& go);
  Event<Scene&> sceneLoaded;

  // Objects.
  GameObject& CreateGameObject(std::string name);
  void Destroy(Object* obj, float delay = 0.0f);
  void DestroyImmediate(Object* obj);
  size_t GameObjectCount() const { return objects_.size(); }
  // Every scene object of the loaded scenes, roots first then depth first.
  void ForEachGameObject(const std::function<void(GameObject&)>& fn, bool includeInactive = true);
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachGameObject(
        [&](GameObject& go) {
          if (!found && (includeInactive || go.ActiveInHierarchy())) found = go.GetComponent<T>();
        },
        includeInactive);
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachGameObject(
        [&](GameObject& go) {
          if (includeInactive || go.ActiveInHierarchy()) go.GetComponents<T>(out);
        },
        includeInactive);
    return out;
  }

  // Sequences and calls by name.
  SequenceScheduler& Sequences() { return sequences_; }
  void Invoke(Component& target, const std::string& method, float delay, float repeatRate);
  void CancelInvoke(Component& target, const std::string* method);
  bool IsInvoking(const Component& target, const std::string& method) const;
  // Delivers a message with one string argument to the active scene object named
  // `objectName` (the platform bridge's way in). False when no object or no handler.
  bool SendMessageTo(std::string_view objectName, std::string_view method, const std::string& arg);

  // Application.
  void RequestQuit() { quitRequested_ = true; }
  // Ends the run after this frame as a failure: whoever runs the engine reports `why`
  // and ends with `exitCode`. The first failure asked for is the one kept.
  void RequestQuit(int exitCode, std::string why) {
    quitRequested_ = true;
    if (exitCode_ != 0) return;
    exitCode_ = exitCode;
    quitReason_ = std::move(why);
  }
  bool QuitRequested() const { return quitRequested_; }
  int ExitCode() const { return exitCode_; }  // 0 unless a failure ended the run
  const std::string& QuitReason() const { return quitReason_; }
  void SetApplicationFocus(bool focused);
  void SetApplicationPause(bool paused);
  bool Focused() const { return focused_; }
  bool Paused() const { return paused_; }

  // The screen size in pixels; starts as the settings' screen.
  glm::ivec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }

  Input& GetInput() { return input_; }
  Prefs& GetPrefs() { return *prefs_; }
  const Settings& GetSettings() const { return settings_; }
  Settings& MutableSettings() { return settings_; }

  template <class S>
  S& System() {
    auto it = systemIndex_.find(typeid(S));
    if (it != systemIndex_.end()) return static_cast<S&>(*systems_[it->second]);
    auto owned = std::make_unique<S>(*this);
    S& ref = *owned;
    systemIndex_.emplace(typeid(S), systems_.size());
    systems_.push_back(std::move(owned));
    return ref;
  }
  template <class S>
  S* FindSystem() {
    auto it = systemIndex_.find(typeid(S));
    return it == systemIndex_.end() ? nullptr : static_cast<S*>(systems_[it->second].get());
  }

  // For tests: live components (enabled, awake, active) and components awaiting Start.
  size_t LiveComponentCount() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  // Lifecycle plumbing used by GameObject and Component.
  void GoLive(Component& c);
  void LeaveLive(Component& c);
  void Awaken(Component& c);
  void CallOnDestroy(Component& c);
  void DestroyGameObjectNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void FreeGameObject(GameObject& go);
  void AddRoot(GameObject& go, Scene& scene);
  void RemoveRoot(GameObject& go);

  void AdvanceClock();
  void RunFixedSteps();
  void RunStarts();
  template <class Fn>
  void ForEachLive(Fn&& fn);
  void NotifyLive(const std::function<void(Component&)>& fn);
  void RunInvokes();
  void ProcessDestroys();
  void DoLoadScene(const std::string& name);
  void CompactLive();
  void DestroyAllObjects();

  struct PendingCall {
    Ref<Component> target;
    std::string method;
    double due;
    double repeat;  // < 0: once
    bool cancelled = false;
  };
  struct DelayedDestroy {
    ObjectId id;
    double due;
  };

  Settings settings_;
  TimeState time_;
  double frameTime_;
  bool realtime_;
  int targetFrameRate_ = 60;
  double fixedAccumulator_ = 0;
  double lastRealSeconds_ = 0;
  double realStart_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> live_;
  size_t liveHoles_ = 0;
  int iterating_ = 0;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<ObjectId> pendingDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<PendingCall> calls_;

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> survivors_;
  int nextSceneHandle_ = 1;
  std::map<std::string, SceneBuilder, std::less<>> sceneBuilders_;
  std::string pendingSceneLoad_;
  bool sceneLoadPending_ = false;

  SequenceScheduler sequences_;
  Input input_;
  std::unique_ptr<Prefs> prefs_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::map<std::type_index, size_t> systemIndex_;

  glm::ivec2 screenSize_{750, 1334};
  bool inFrame_ = false;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  std::string quitReason_;
  bool focused_ = true;
  bool paused_ = false;
  bool tearingDown_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace engine
