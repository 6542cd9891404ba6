/*
 * Runs the frame loop and owns what takes part in it: systems, scenes, game objects, sequences and
 * delayed calls. Step advances the clock, takes the fixed steps, runs starts, updates and
 * rendering, then carries out queued destruction and a pending scene load. Components enter the
 * frame through GoLive and leave through LeaveLive, which blanks their slot in live_ so that
 * running loops keep their indices; CompactLive closes the holes later. Destroy queues objects and
 * components, and ProcessDestroys does the work at the end of the frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/NamedCalls.h"
#include "engine/core/Threads.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
Engine* current = nullptr;
// The accumulated game time is a sum of frame times; this absorbs its rounding so that
// sixty frames of 1/60 s make exactly fifty steps of 0.02 s.
constexpr double kFixedSlack = 1e-9;

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Engine& Engine::Current() {
  assert(current && "no engine is running");
  return *current;
}

Engine* Engine::TryCurrent() { return current; }

std::string_view Engine::Version() { return IRONVALE_VERSION; }

Engine::Engine(EngineConfig config)
    : settings_(std::move(config.settings)),
      frameTime_(config.frameTime),
      realtime_(config.realtime),
      sequences_(time_) {
  // The engine built last becomes current and its destructor restores the one before, so nested
  // engines must be destroyed in reverse order.
  previous_ = current;
  current = this;
  detail::SetMainThreadToCurrent();
  screenSize_ = {settings_.Screen().width, settings_.Screen().height};
  time_.fixedDeltaTime = settings_.GetNumber("physics.fixed_time_step", time_.fixedDeltaTime);
  active_ = std::make_unique<Scene>("Untitled", nextSceneHandle_++);
  survivors_ = std::make_unique<Scene>("Survivors", nextSceneHandle_++);
  std::filesystem::path prefsFile;
  if (config.usePrefsFile && !settings_.PersistentDir().empty()) prefsFile = settings_.PersistentDir() / "prefs.json";
  prefs_ = std::make_unique<Prefs>(prefsFile);
  realStart_ = lastRealSeconds_ = WallSeconds();
}

Engine::~Engine() {
  tearingDown_ = true;
  // Systems are told first, while objects and the other systems still exist.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnShutdown();
  DestroyAllObjects();
  sequences_.Clear();
  // Systems go after the objects, whose components may still unregister from them.
  while (!systems_.empty()) systems_.pop_back();
  current = previous_;
  if (!current) detail::ClearMainThread();
}

void Engine::SetRealtime(bool on) {
  realtime_ = on;
  // Without this reset, the first frame after switching to real time would measure back to the
  // last real-time reading.
  lastRealSeconds_ = WallSeconds();
}

double Engine::RealtimeSinceStartup() const {
  return realtime_ ? WallSeconds() - realStart_ : time_.realtimeSinceStartup;
}

// ---- the frame ----

void Engine::AdvanceClock() {
  ++time_.frameCount;
  double dt;
  if (realtime_) {
    double now = WallSeconds();
    // The first frame has no earlier frame to measure from, so it takes the configured frame time.
    dt = time_.frameCount == 1 ? frameTime_ : now - lastRealSeconds_;
    lastRealSeconds_ = now;
    time_.realtimeSinceStartup = now - realStart_;
  } else {
    dt = frameTime_;
    time_.realtimeSinceStartup += dt;
  }
  // The clamp keeps a long stall from turning into a burst of fixed steps. In real time mode
  // realtimeSinceStartup is read from the clock above and still counts the whole stall.
  dt = std::clamp(dt, 0.0, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = dt;
  time_.unscaledNow += dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.now += time_.deltaTime;
}

// Calls fn for the started components that were live when the pass began. Handlers may change the
// list meanwhile: new components are appended past n and wait for the next pass, leaving ones
// become null. Indexing survives a reallocation of live_, and iterating_ holds off CompactLive,
// which would shift the slots.
template <class Fn>
void Engine::ForEachLive(Fn&& fn) {
  ++iterating_;
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (c && c->started_) fn(*c);
  }
  --iterating_;
}

void Engine::RunFixedSteps() {
  // Scaled time is accumulated, so a time scale of 0 stops the fixed steps. With steps of 0.02 s,
  // a frame of 0.05 s takes two and carries 0.01 over, and the next such frame takes three.
  fixedAccumulator_ += time_.deltaTime;
  while (fixedAccumulator_ + kFixedSlack >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedNow += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    ForEachLive([](Component& c) { c.FixedUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep();
    time_.inFixedStep = false;
  }
}

void Engine::RunStarts() {
  // The size is read again on each pass, so components that go live inside a Start are started in
  // the same frame.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].Get();
    if (!c) continue;
    // Cleared even when the component is no longer live, so that GoLive can queue it again once it
    // is enabled.
    c->startQueued_ = false;
    if (!c->live_ || c->started_) continue;
    // Set before the call, so a component that disables and enables itself inside Start is not
    // queued twice.
    c->started_ = true;
    c->Start();
  }
  pendingStart_.clear();
}

void Engine::Step() {
  assert(current == this && "stepping an engine that is not current");
  // While this is set, LoadScene only records its request, since loading at once would destroy the
  // scene under the running loops.
  inFrame_ = true;
  AdvanceClock();
  // Fixed steps come before RunStarts, so a component gets its first FixedUpdate in a later frame
  // than its Start.
  RunFixedSteps();
  input_.BeginFrame();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameStart();
  RunStarts();
  ForEachLive([](Component& c) { c.Update(); });
  RunInvokes();
  sequences_.ResumeAfterUpdate();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAfterUpdate();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAnimate();
  ForEachLive([](Component& c) { c.LateUpdate(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender();
  sequences_.ResumeEndOfFrame();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndOfFrame();
  ProcessDestroys();
  if (sceneLoadPending_) {
    // Cleared before loading, so a LoadScene call made by the scene builder is kept for the next
    // frame.
    sceneLoadPending_ = false;
    DoLoadScene(std::exchange(pendingSceneLoad_, {}));
  }
  CompactLive();
  inFrame_ = false;
}

int64_t Engine::Run(int64_t maxFrames) {
  int64_t frames = 0;
  // A negative maxFrames means no limit. A quit request is seen here, after the running frame has
  // finished.
  while (!quitRequested_ && (maxFrames < 0 || frames < maxFrames)) {
    double frameStart = WallSeconds();
    Step();
    ++frames;
    if (realtime_ && targetFrameRate_ > 0) {
      // At 50 frames a second a frame has 20 ms; if the step took 5, the thread sleeps 15.
      double wait = 1.0 / targetFrameRate_ - (WallSeconds() - frameStart);
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
  }
  NotifyLive([](Component& c) { c.OnApplicationQuit(); });
  // Saved after the quit notification, so preferences changed by those handlers are kept too.
  prefs_->Save();
  return frames;
}

void Engine::NotifyLive(const std::function<void(Component&)>& fn) {
  // Application notifications reach every live component, started or not.
  ++iterating_;
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    if (live_[i]) fn(*live_[i]);
  }
  --iterating_;
}

void Engine::SetApplicationFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  NotifyLive([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::SetApplicationPause(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  NotifyLive([paused](Component& c) { c.OnApplicationPause(paused); });
}

size_t Engine::LiveComponentCount() const { return live_.size() - liveHoles_; }

// ---- live list ----

void Engine::GoLive(Component& c) {
  c.live_ = true;
  // The stored index lets LeaveLive blank the slot without a search.
  c.liveIndex_ = int32_t(live_.size());
  live_.push_back(&c);
  // Start runs once in a component's life, so enabling it again after that queues nothing.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStart_.emplace_back(c);
  }
  // Called last, when the list and flags agree, because the handler may disable the component
  // again.
  c.OnEnable();
}

void Engine::LeaveLive(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  live_[size_t(c.liveIndex_)] = nullptr;
  c.liveIndex_ = -1;
  ++liveHoles_;
  c.OnDisable();
}

void Engine::CompactLive() {
  // Refused while a loop runs over the list; the holes then wait for a later call. Otherwise [A,
  // null, B] becomes [A, B] and the index of B changes from 2 to 1.
  if (iterating_ || liveHoles_ == 0) return;
  size_t out = 0;
  for (Component* c : live_) {
    if (!c) continue;
    c->liveIndex_ = int32_t(out);
    live_[out++] = c;
  }
  live_.resize(out);
  liveHoles_ = 0;
}

void Engine::Awaken(Component& c) {
  if (c.awoken_) return;
  // Set before the call, so Awake cannot run a second time from within itself.
  c.awoken_ = true;
  c.Awake();
}

// ---- objects ----

GameObject& Engine::CreateGameObject(std::string name) {
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject& go = *owned;
  go.storeIndex_ = int32_t(objects_.size());
  objects_.push_back(std::move(owned));
  AddRoot(go, *active_);
  return go;
}

void Engine::AddRoot(GameObject& go, Scene& scene) {
  go.scene_ = &scene;
  scene.roots_.push_back(&go);
}

void Engine::RemoveRoot(GameObject& go) {
  if (!go.scene_) return;
  auto& roots = go.scene_->roots_;
  roots.erase(std::find(roots.begin(), roots.end(), &go));
  go.scene_ = nullptr;
}

void Engine::KeepOnSceneLoad(GameObject& go) {
  // Scenes list roots alone, so keeping a child means moving its whole hierarchy. DoLoadScene
  // clears the active scene and leaves the survivors.
  GameObject& root = go.GetTransform().Root().GetGameObject();
  if (root.scene_ == survivors_.get()) return;
  RemoveRoot(root);
  AddRoot(root, *survivors_);
}

void Engine::ForEachGameObject(const std::function<void(GameObject&)>& fn, bool includeInactive) {
  std::function<void(GameObject&)> walk = [&](GameObject& go) {
    if (!includeInactive && !go.ActiveInHierarchy()) return;
    fn(go);
    for (Transform* c : go.GetTransform().Children()) walk(c->GetGameObject());
  };
  for (Scene* scene : {active_.get(), survivors_.get()}) {
    std::vector<GameObject*> roots = scene->roots_;
    for (GameObject* root : roots) walk(*root);
  }
}

void Engine::Destroy(Object* obj, float delay) {
  if (!obj || obj->destroying_) return;
  if (delay > 0) {
    // The object is not marked yet and stays usable until it is due: at time 10 with a delay of
    // 2.5, that is 12.5. The id, not a pointer, is kept in case it goes sooner.
    delayedDestroy_.push_back({obj->Id(), time_.now + delay});
    return;
  }
  if (auto* c = dynamic_cast<Component*>(obj); c && dynamic_cast<Transform*>(c)) {
    Log::Errorf("the Transform of '{}' cannot be destroyed on its own; destroy the object instead", c->Name());
    return;
  }
  if (dynamic_cast<GameObject*>(obj) || dynamic_cast<Component*>(obj)) {
    // Marked at once, so further Destroy calls do nothing, while the object itself lasts until
    // ProcessDestroys.
    obj->destroying_ = true;
    pendingDestroy_.push_back(obj->Id());
    return;
  }
  // Other objects, such as textures, take no part in the frame loops and are told to let go of
  // their data immediately.
  obj->destroying_ = true;
  obj->OnDestroyRequested();
}

void Engine::DestroyImmediate(Object* obj) {
  if (!obj) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyGameObjectNow(*go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Errorf("the Transform of '{}' cannot be destroyed on its own; destroy the object instead", c->Name());
      return;
    }
    DestroyComponentNow(*c);
  } else if (!obj->destroying_) {
    obj->destroying_ = true;
    obj->OnDestroyRequested();
  }
}

void Engine::CallOnDestroy(Component& c) {
  if (c.destroyed_) return;
  // Set first so that OnDestroy runs at most once, and it runs only for components that had their
  // Awake.
  c.destroyed_ = true;
  if (c.awoken_) c.OnDestroy();
}

namespace {
void CollectHierarchy(GameObject& go, std::vector<Ref<GameObject>>& out) {
  out.emplace_back(go);
  for (Transform* c : go.GetTransform().Children()) CollectHierarchy(c->GetGameObject(), out);
}
}  // namespace

void Engine::DestroyGameObjectNow(GameObject& go) {
  // The destroying_ flag cannot serve here, as a queued object already carries it. This one stops
  // handlers from starting the same teardown again.
  if (go.destroyingNow_) return;
  go.destroying_ = true;
  // References rather than pointers, since a handler may free part of the hierarchy before its
  // turn comes.
  std::vector<Ref<GameObject>> hierarchy;
  CollectHierarchy(go, hierarchy);
  for (auto& ref : hierarchy) {
    if (GameObject* g = ref.Get()) {
      g->destroyingNow_ = true;
      g->destroying_ = true;
    }
  }
  // Everything leaves the frame first (OnDisable), then hears OnDestroy.
  go.UpdateActiveInHierarchy();
  for (auto& ref : hierarchy) {
    GameObject* g = ref.Get();
    if (!g) continue;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.live_) LeaveLive(c);
      sequences_.StopAll(c);
    }
  }
  for (auto& ref : hierarchy) {
    GameObject* g = ref.Get();
    if (!g) continue;
    for (size_t i = 0; i < g->components_.size(); ++i) CallOnDestroy(*g->components_[i]);
  }
  if (GameObject* root = Ref<GameObject>(go).Get()) {
    Transform& t = root->GetTransform();
    if (t.Parent()) {
      t.DetachFromParent();
    } else {
      RemoveRoot(*root);
    }
    FreeGameObject(*root);
  }
}

void Engine::FreeGameObject(GameObject& go) {
  std::vector<Transform*> children = go.GetTransform().Children();
  for (Transform* child : children) FreeGameObject(child->GetGameObject());
  for (auto& c : go.components_) {
    // Catches components that handlers made live again after the earlier pass, which would leave
    // dangling pointers in live_.
    if (c->live_) {
      live_[size_t(c->liveIndex_)] = nullptr;
      c->live_ = false;
      ++liveHoles_;
    }
    sequences_.StopAll(*c);
  }
  size_t index = size_t(go.storeIndex_);
  assert(objects_[index].get() == &go);
  std::unique_ptr<GameObject> owned = std::move(objects_[index]);
  // The last object fills the gap, which avoids shifting the rest: removing B from [A, B, C] gives
  // [A, C], and C gets index 1.
  if (index + 1 != objects_.size()) {
    objects_[index] = std::move(objects_.back());
    objects_[index]->storeIndex_ = int32_t(index);
  }
  objects_.pop_back();
  owned.reset();
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  c.destroying_ = true;
  if (c.live_) LeaveLive(c);
  sequences_.StopAll(c);
  CallOnDestroy(c);
  GameObject* owner = c.gameObject_;
  Ref<Component> self(c);
  if (!self || !owner) return;  // OnDestroy took the whole object with it
  auto& comps = owner->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != comps.end()) comps.erase(it);
}

void Engine::ProcessDestroys() {
  if (!delayedDestroy_.empty()) {
    std::erase_if(delayedDestroy_, [this](const DelayedDestroy& d) {
      if (time_.now + 1e-9 < d.due) return false;
      // This puts the object in pendingDestroy_, which is worked off just below in the same call.
      if (Object* o = Object::Resolve(d.id)) Destroy(o);
      return true;
    });
  }
  // The size is read again on each pass, so objects that OnDestroy handlers queue are destroyed in
  // this frame too.
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    Object* o = Object::Resolve(pendingDestroy_[i]);
    if (!o) continue;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
      DestroyGameObjectNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      DestroyComponentNow(*c);
    }
  }
  pendingDestroy_.clear();
}

void Engine::DestroyAllObjects() {
  for (Scene* scene : {active_.get(), survivors_.get()}) {
    std::vector<Ref<GameObject>> roots(scene->roots_.begin(), scene->roots_.end());
    for (auto& r : roots) {
      if (GameObject* g = r.Get()) DestroyGameObjectNow(*g);
    }
  }
  // Objects created by OnDestroy handlers during the teardown.
  while (!objects_.empty()) {
    GameObject& root = objects_.back()->GetTransform().Root().GetGameObject();
    // DestroyGameObjectNow returns at once for such a root, so without the break the loop would
    // never end.
    if (root.destroyingNow_) break;
    DestroyGameObjectNow(root);
  }
  CompactLive();
}

// ---- scenes ----

void Engine::RegisterScene(std::string name, SceneBuilder builder) { sceneBuilders_[std::move(name)] = std::move(builder); }

bool Engine::LoadScene(std::string_view name) {
  if (sceneBuilders_.find(name) == sceneBuilders_.end()) {
    Log::Errorf("scene '{}' cannot be loaded: no scene of that name is registered", name);
    return false;
  }
  if (inFrame_) {
    // A later request in the same frame replaces this one, so the last name wins.
    pendingSceneLoad_ = std::string(name);
    sceneLoadPending_ = true;
  } else {
    DoLoadScene(std::string(name));
  }
  return true;
}

void Engine::DoLoadScene(const std::string& name) {
  std::vector<Ref<GameObject>> roots(active_->roots_.begin(), active_->roots_.end());
  for (auto& r : roots) {
    if (GameObject* g = r.Get()) DestroyGameObjectNow(*g);
  }
  // Anything created in the old scene by OnDestroy handlers goes too.
  while (!active_->roots_.empty() && !active_->roots_.back()->destroyingNow_) {
    DestroyGameObjectNow(*active_->roots_.back());
  }
  active_->loaded_ = false;
  // The new scene becomes active before its builder runs, because CreateGameObject adds new roots
  // to the active scene.
  active_ = std::make_unique<Scene>(name, nextSceneHandle_++);
  auto it = sceneBuilders_.find(name);
  SceneBuilder builder = it->second;  // a builder may register scenes
  builder(*active_);
  sceneLoaded.Raise(*active_);
}

// ---- calls by name ----

void Engine::Invoke(Component& target, const std::string& method, float delay, float repeatRate) {
  const NamedCalls* calls = target.Calls();
  if (!calls || !calls->Find(method)) {
    Log::Warningf("'{}' ({}) has no handler named '{}' to call later", target.Name(), target.TypeName(), method);
    return;
  }
  // A negative delay counts as none, and a negative repeatRate marks a single call. The handler
  // was checked above, which RunInvokes relies on.
  calls_.push_back({Ref<Component>(target), method, time_.now + std::max(delay, 0.0f), repeatRate});
}

void Engine::CancelInvoke(Component& target, const std::string* method) {
  Ref<Component> ref(target);
  for (PendingCall& call : calls_) {
    // Only marked, not erased, because this may be called from a handler while RunInvokes walks
    // the list.
    if (call.target == ref && (!method || call.method == *method)) call.cancelled = true;
  }
}

bool Engine::IsInvoking(const Component& target, const std::string& method) const {
  ObjectId id = target.Id();
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const PendingCall& c) { return !c.cancelled && c.target.Id() == id && c.method == method; });
}

void Engine::RunInvokes() {
  // Calls added by handlers lie past n and wait for the next frame, even with no delay.
  const size_t n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    if (calls_[i].cancelled) continue;
    Component* c = calls_[i].target.Get();
    if (!c) {
      calls_[i].cancelled = true;
      continue;
    }
    if (time_.now + 1e-9 < calls_[i].due) continue;
    if (calls_[i].repeat < 0) {
      calls_[i].cancelled = true;
    } else {
      // Counting from the due time avoids drift: a call due at 2.0 that repeats every 0.5 and runs
      // at 2.01 is next due at 2.5. The frame time is the least step, so a rate of 0 means about
      // once a frame.
      calls_[i].due += std::max(calls_[i].repeat, time_.deltaTime);
    }
    std::string method = calls_[i].method;  // the handler may add calls and move the list
    if (const NamedCalls::Handler* h = c->Calls()->Find(method)) (*h)(*c, std::string{});
  }
  std::erase_if(calls_, [](const PendingCall& c) { return c.cancelled; });
}

bool Engine::SendMessageTo(std::string_view objectName, std::string_view method, const std::string& arg) {
  GameObject* go = GameObject::Find(objectName);
  if (!go) {
    Log::Warningf("message '{}' has no receiver: no active object named '{}'", method, objectName);
    return false;
  }
  if (!go->SendMessage(method, arg)) {
    Log::Warningf("message '{}' has no receiver on '{}'", method, objectName);
    return false;
  }
  return true;
}

}  // namespace engine
