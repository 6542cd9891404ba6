/*
 * Runs actions queued by any thread on the main thread. The QueueOnMainThread overloads end in one
 * of two static lists, one for the next frame and one for delayed items, each under its own mutex.
 * Update refreshes the clock copy, moves the ready items into member lists under the lock and runs
 * them after releasing it, undelayed ones first. The first component to wake becomes the
 * dispatcher, and its OnDestroy empties both queues. Lua calls come in through a wrapper that
 * binds the action and its parameter into one closure.
 */
#include "services/Loom.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/hotfix/AnyThread.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "services/Logger.h"
#include "services/ScriptCallbacks.h"
#include "services/ScriptValues.h"

namespace services {

namespace {
template <class Item>
void RunOne(Item& item) {
  // An empty action is skipped, since calling an empty std::function throws.
  if (item.action) InvokeLogged("Loom: a queued action failed", item.action, item.param);
}
}  // namespace

Loom::Loom() { HOTFIX_CTOR(); }

std::string_view Loom::TypeName() const {
  HOTFIX(TypeName);
  return "Loom";
}

bool Loom::isInitialized() {
  HOTFIX_STATIC(isInitialized);
  return isInitialized_;
}

Loom* Loom::ins() {
  HOTFIX_STATIC(ins);
  Initialize();
  return _ins.Get();
}

void Loom::Initialize() {
  HOTFIX_STATIC(Initialize);
  // A dispatcher of an engine that has gone no longer counts.
  if (isInitialized_ && _ins) return;
  engine::Engine* running = engine::Engine::TryCurrent();
  // With no engine running nothing is created and the flag stays as it was, so a later call can
  // try again.
  if (!running) return;
  isInitialized_ = true;
  engine::GameObject& go = running->CreateGameObject("Loom");
  _ins = &go.AddComponent<Loom>();
  running->KeepOnSceneLoad(go);
}

void Loom::QueueOnMainThread(Action action, std::any param) {
  HOTFIX_ANY_THREAD_STATIC(QueueOnMainThread, action, param);
  QueueOnMainThread(std::move(action), std::move(param), 0.0f);
}

void Loom::QueueOnMainThread(Action action, std::any param, float time) {
  HOTFIX_ANY_THREAD_STATIC(QueueOnMainThread, action, param, time);
  // Exactly 0 selects the next-frame list. A negative time goes to the delayed list with a due
  // time already past, so it runs at the next Update, after the undelayed actions.
  if (time != 0) {
    std::lock_guard lock(delayedLock_);
    // With the clock copy at 12.5 and a time of 2, the item is due at 14.5: a frame at 14.4 keeps
    // it, and one at 14.5 runs it. Before a dispatcher has set the copy, delays count from 0.
    listDelayedActions.push_back({clock_.load() + time, std::move(action), std::move(param)});
  } else {
    std::lock_guard lock(noDelayLock_);
    listNoDelayActions.push_back({std::move(action), std::move(param)});
  }
}

void Loom::QueueOnMainThread(std::function<void()> action, float time) {
  HOTFIX_ANY_THREAD_STATIC(QueueOnMainThread, action, time);
  QueueOnMainThread([fn = std::move(action)](const std::any&) { fn(); }, std::any{}, time);
}

void Loom::Awake() {
  HOTFIX(Awake);
  // A later Loom leaves the reference alone, and its Update and OnDestroy then return early.
  if (!_ins) _ins = this;
  isInitialized_ = true;
  clock_ = engine::Engine::Current().Clock().now;
}

void Loom::Update() {
  HOTFIX(Update);
  if (_ins.Get() != this) return;  // a second dispatcher stays idle
  const double now = engine::Engine::Current().Clock().now;
  // Stored before the actions run, so a delay queued by one of them counts from this frame.
  clock_ = now;
  {
    std::lock_guard lock(noDelayLock_);
    // RunEach left the member list empty, so the swap also empties the shared one. An action may
    // queue another without blocking on this mutex, and the new one runs in the next frame.
    currentActions.swap(listNoDelayActions);
  }
  RunEach(currentActions);
  {
    std::lock_guard lock(delayedLock_);
    // Each due item is moved out before its slot is erased, and the rest keep their order. Items
    // due in the same frame run in queue order, not by due time: if one due at 3.0 was queued
    // before one due at 2.0, a frame at 3.1 runs the 3.0 item first.
    std::erase_if(listDelayedActions, [&](DelayedQueueItem& item) {
      if (item.time > now) return false;
      currentDelayed.push_back(std::move(item));
      return true;
    });
  }
  RunEach(currentDelayed);
}

void Loom::RunEach(std::vector<NoDelayedQueueItem>& items) {
  HOTFIX_STATIC(RunEach, items);
  for (auto& item : items) RunOne(item);
  items.clear();
}

void Loom::RunEach(std::vector<DelayedQueueItem>& items) {
  HOTFIX_STATIC(RunEach, items);
  for (auto& item : items) RunOne(item);
  items.clear();
}

void Loom::OnDestroy() {
  HOTFIX(OnDestroy);
  // An idle second dispatcher must not wipe the queues of the active one.
  if (_ins.Get() != this) return;
  // What was queued for this engine dies with it; worker threads have stopped by now
  // (their systems stop them before objects go).
  _ins.Reset();
  isInitialized_ = false;
  // The next engine's clock starts again from 0.
  clock_ = 0;
  {
    std::lock_guard lock(noDelayLock_);
    listNoDelayActions.clear();
  }
  std::lock_guard lock(delayedLock_);
  listDelayedActions.clear();
}

namespace {

// The parameter goes to the Lua action as the very same Lua value: the action and its
// parameter are kept together in a Lua closure that calls one with the other.
int CallWithParam(lua_State* L) {
  // Upvalue 1 is the action and upvalue 2 its parameter, in the order they lay on the stack when
  // the closure was made.
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, lua_upvalueindex(2));
  lua_call(L, 1, 0);
  return 0;
}

// Loom.QueueOnMainThread(action, param[, time])
int LuaQueueOnMainThread(lua_State* L) {
  if (lua_type(L, 1) != LUA_TFUNCTION) {
    return services::PushLuaFailure(L, "Loom.QueueOnMainThread: a function expected as the action");
  }
  float time = 0;
  if (lua_gettop(L) >= 3 && !lua_isnil(L, 3)) {
    engine::lua::Failure f;
    if (!engine::lua::Stack<float>::Get(L, 3, time, f)) {
      return services::PushLuaFailure(L, "Loom.QueueOnMainThread: bad argument #3 (" + f.message + ")");
    }
  }
  // Leaves exactly the action and the parameter for the closure to capture: a time argument is
  // dropped, and a missing parameter becomes nil. With the time still on top, the closure would
  // take the parameter and the time instead.
  lua_settop(L, 2);
  lua_pushcclosure(L, &CallWithParam, 2);
  engine::lua::Function fn = engine::lua::Function::FromStack(L, -1);
  Loom::QueueOnMainThread(std::function<void()>([fn = std::move(fn)] { fn.Call<void>(); }), time);
  return 0;
}

}  // namespace

void Loom::NoDelayedQueueItem::Bind(engine::reflect::ClassBuilder<NoDelayedQueueItem>& c) {
  c.Doc("A queued action and its parameter. A copy.");
  c.Field("action", &NoDelayedQueueItem::action);
  c.Field("param", &NoDelayedQueueItem::param);
}

void Loom::DelayedQueueItem::Bind(engine::reflect::ClassBuilder<DelayedQueueItem>& c) {
  c.Doc("A queued action, its parameter and its due time on the game clock. A copy.");
  c.Field("time", &DelayedQueueItem::time);
  c.Field("action", &DelayedQueueItem::action);
  c.Field("param", &DelayedQueueItem::param);
}

void Loom::Bind(engine::reflect::ClassBuilder<Loom>& c) {
  c.Base<engine::Component>().Doc("Runs actions queued from any thread on the main thread, in queue order, once per frame.");
  c.Nested<NoDelayedQueueItem>();
  c.Nested<DelayedQueueItem>();
  c.StaticProperty("ins", &Loom::ins).Doc("the dispatcher, created on first use");
  c.StaticProperty("isInitialized", &Loom::isInitialized);
  c.Static("Initialize", &Loom::Initialize);
  c.Raw("QueueOnMainThread", &services::RaisingLua<&LuaQueueOnMainThread>, true)
      .Params({"action", "param", "time"})
      .Doc("runs action(param) in the next frame, or once `time` game seconds have passed");
}

}  // namespace services
