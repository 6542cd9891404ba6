/*
 * Waits on a value handed over by Lua and then calls a Lua function. YieldAndCallback starts Run,
 * which awaits Wait; Wait chooses the kind of wait from the value's Lua type. For a coroutine it
 * awaits Steps, which resumes the coroutine and gives each yielded value back to Wait, so
 * coroutines can nest. Run owns the failed flag that is passed down by pointer: an error at any
 * depth ends the outer steps and suppresses the callback.
 */
#include "luahost/CoroutineRunner.h"

#include <optional>

#include "engine/hotfix/Hotfix.h"
#include "engine/lua/Watchdog.h"
#include "engine/reflect/ClassBuilder.h"
#include "luahost/ScriptFailure.h"

namespace luahost {

namespace {

// obj.IsDone (or obj.isDone): called when it is a function; nil when neither exists.
int ReadIsDone(lua_State* L) {
  for (const char* name : {"IsDone", "isDone"}) {
    lua_getfield(L, 1, name);
    if (lua_isfunction(L, -1)) {
      lua_pushvalue(L, 1);
      lua_call(L, 1, 1);
    }
    // Only nil moves on to the second name; false is a real answer, meaning not done yet.
    if (!lua_isnil(L, -1)) {
      lua_pushboolean(L, lua_toboolean(L, -1));
      return 1;
    }
    lua_pop(L, 1);
  }
  lua_pushnil(L);
  return 1;
}

// Whether the waitable is done; nothing when it is not a waitable. An object that cannot
// be asked any more (destroyed, its machine closed) counts as done.
std::optional<bool> IsDone(const LuaValue& waitable) {
  lua_State* L = waitable.State();
  if (!L) return true;
  engine::lua::StackGuard guard(L);
  lua_pushcfunction(L, ReadIsDone);
  waitable.Push(L);
  engine::lua::WatchedCall watched(L);  // a script's isDone may run any code
  // Reading the field can raise an error through a metamethod or the script's own function, hence
  // the protected call. An error counts as done, so a broken waitable cannot hold its waiter
  // forever.
  if (lua_pcall(L, 1, 1, 0) != LUA_OK) return true;
  if (lua_isnil(L, -1)) return std::nullopt;
  return bool(lua_toboolean(L, -1));
}

double NumberOf(const LuaValue& v) {
  lua_State* L = v.State();
  if (!L) return 0;
  engine::lua::StackGuard guard(L);
  v.Push(L);
  return lua_tonumber(L, -1);
}

// A depth and not a flag, since resumes can nest: Resuming has to stay true until the outermost
// one has returned.
int resuming = 0;

enum class Step { Yielded, Finished, Failed };

// Resumes the coroutine once; the value it yielded goes to `next`.
Step Resume(const LuaValue& coroutine, LuaValue& next) {
  lua_State* L = coroutine.State();
  if (!L) return Step::Finished;
  engine::lua::StackGuard guard(L);
  coroutine.Push(L);
  lua_State* co = lua_tothread(L, -1);
  if (!co) return Step::Finished;
  const int status = lua_status(co);
  lua_Debug ar;
  // LUA_OK alone is ambiguous. A coroutine not yet started has no call frame and its function on
  // the stack; a running one has a frame; a finished one has an empty stack.
  const bool resumable = status == LUA_YIELD || (status == LUA_OK && !lua_getstack(co, 0, &ar) && lua_gettop(co) > 0);
  if (!resumable) return Step::Finished;  // dead, failed, or running the caller itself
  int results = 0;
  ++resuming;
  int r;
  {
    engine::lua::WatchedCall watched(co);
    r = engine::lua::WatchedResume(co, L, 0, &results);
  }
  --resuming;
  if (r == LUA_YIELD) {
    if (results > 0) {
      // Index -results is the first yielded value: with three values it is -3. The others are
      // dropped by the pop below.
      lua_pushvalue(co, -results);
      lua_xmove(co, L, 1);
      next = LuaValue::FromStack(L, -1);
    } else {
      next = LuaValue();
    }
    lua_pop(co, results);
    return Step::Yielded;
  }
  if (r != LUA_OK) {
    engine::lua::CallError e;
    e.message = lua_tostring(co, -1) ? lua_tostring(co, -1) : "(error object is not a string)";
    // A failed coroutine's stack is not unwound, so a traceback of co still shows where the error
    // was raised.
    luaL_traceback(L, co, nullptr, 0);
    e.traceback = lua_tostring(L, -1);
    luahost::LogScriptFailure(e);
    lua_settop(co, 0);
    return Step::Failed;
  }
  // Leftover return values would make the finished coroutine look like one not yet started in the
  // check above, so they are cleared.
  lua_settop(co, 0);
  return Step::Finished;
}

}  // namespace

CoroutineRunner::CoroutineRunner() { HOTFIX_CTOR(); }

void CoroutineRunner::YieldAndCallback(const LuaValue& toYield, const engine::lua::Function& callback) {
  HOTFIX(YieldAndCallback, toYield, callback);
  StartCoroutine(Run(toYield, callback));
}

bool CoroutineRunner::Resuming() {
  HOTFIX_STATIC(Resuming);
  return resuming > 0;
}

engine::Sequence CoroutineRunner::Run(LuaValue toYield, engine::lua::Function callback) {
  bool failed = false;
  engine::Sequence wait;
  wait = Wait(std::move(toYield), &failed);
  co_await std::move(wait);
  // After an error in the coroutine, or once the function is no longer alive, the wait ends
  // without calling back.
  if (failed || !callback.Alive()) co_return;
  engine::lua::CallResult<void> r = callback.TryCall<void>();
  if (r.error) luahost::LogScriptFailure(*r.error);
}

engine::Sequence CoroutineRunner::Wait(LuaValue toYield, bool* failed) {
  // The awaiters are named: temporaries in conditional co_await expressions are not safe
  // with every compiler.
  const int type = toYield.Type();
  if (type == LUA_TNUMBER) {
    // A number is a delay in seconds, so 0.5 waits half a second.
    engine::WaitForSeconds delay{float(NumberOf(toYield))};
    co_await delay;
    co_return;
  }
  if (type == LUA_TTHREAD) {
    engine::Sequence steps;
    steps = Steps(std::move(toYield), failed);
    co_await std::move(steps);
    co_return;
  }
  std::optional<bool> done = type == LUA_TUSERDATA || type == LUA_TTABLE ? IsDone(toYield) : std::nullopt;
  if (done) {
    // The value is captured by copy because it is asked again on later checks; if it stops being a
    // waitable, value_or(true) ends the wait. One that is done already does not suspend at all.
    engine::WaitUntil until{[toYield] { return IsDone(toYield).value_or(true); }};
    if (!*done) co_await until;
    co_return;
  }
  // Whatever is left, such as a bare yield's nil, a string or a table without isDone, waits for
  // one frame.
  engine::NextFrame frame;
  co_await frame;
}

engine::Sequence CoroutineRunner::Steps(LuaValue coroutine, bool* failed) {
  LuaValue next;
  while (!*failed) {
    // A coroutine that yields 1, then nothing, then returns waits one second, then one frame, and
    // ends on the third resume.
    Step step = Resume(coroutine, next);
    if (step == Step::Failed) *failed = true;
    if (step != Step::Yielded) break;
    engine::Sequence wait;
    // A nested coroutine that fails sets the same flag, so the loop condition stops this one from
    // being resumed again.
    wait = Wait(std::move(next), failed);
    co_await std::move(wait);
  }
}

void CoroutineRunner::Bind(engine::reflect::ClassBuilder<CoroutineRunner>& c) {
  c.Base<engine::Component>().Doc("Waits on a waitable or a Lua coroutine, then calls back.");
  c.Method("YieldAndCallback", &CoroutineRunner::YieldAndCallback).Params({"toYield", "callback"});
}

}  // namespace luahost
