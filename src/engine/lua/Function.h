#pragma once
// Lua functions held by the host. A Function keeps a registry reference to its Lua
// function and releases it when the last copy goes; when its machine closes first, every
// Function of that machine becomes inert (calls fail with "the Lua machine was closed"),
// so nothing is left alive at disposal. A Function dropped on another thread hands its
// reference back to the machine, which releases it at its next tick.
//
// Calls run protected with a traceback: a Lua error comes back as a CallError (TryCall)
// or a thrown ScriptError (Call, operator() of Callable and std::function wrappers),
// carrying the message and the Lua traceback. Calls are made on the machine's main
// thread only.

#include <lua.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/lua/Invoke.h"
#include "engine/lua/Stack.h"
#include "engine/lua/Watchdog.h"

namespace engine::lua {

// The name that failures of scripts are logged under ("Lua exception : ...").
inline constexpr std::string_view kBindingName = "Lua";

struct CallError {
  std::string message;
  std::string traceback;
};

class ScriptError : public std::runtime_error {
 public:
  explicit ScriptError(CallError e) : std::runtime_error(e.message), error_(std::move(e)) {}
  const std::string& Message() const { return error_.message; }
  const std::string& Traceback() const { return error_.traceback; }
  const CallError& Error() const { return error_; }

 private:
  CallError error_;
};

template <class R>
struct CallResult {
  std::optional<R> value;
  std::optional<CallError> error;
  bool Ok() const { return !error.has_value(); }
};
template <>
struct CallResult<void> {
  std::optional<CallError> error;
  bool Ok() const { return !error.has_value(); }
};

// Logs a failure of a script as a failing chunk is logged:
// "Lua exception : <message>\n <traceback>".
void LogScriptError(const CallError& e);

// The message handler that records the traceback; a machine keeps it at the bottom of
// its main thread's stack, which is index 1 whenever no C function runs (host calls from
// outside Lua); nested calls put it below the function for the call.
int Traceback(lua_State* L);
inline lua_CFunction TracebackHandler() { return Traceback; }

// Fills `error` after a failed lua_pcall (the error object on top is popped).
void TakeError(lua_State* L, std::optional<CallError>* error);
// ProtectedCall where the handler is not at index 1 (coroutines).
int ProtectedCallElsewhere(lua_State* L, int nargs, int nresults, std::optional<CallError>* error);

// Calls the function below `nargs` arguments with a traceback handler. LUA_OK leaves
// `nresults` results; otherwise the stack is back where it was without the function and
// arguments, and `error` (when given) holds the message and traceback.
inline int ProtectedCall(lua_State* L, int nargs, int nresults, std::optional<CallError>* error) {
  WatchedCall watched(L);
  if (lua_tocfunction(L, 1) == Traceback) [[likely]] {
    int status = lua_pcall(L, nargs, nresults, 1);
    if (status != LUA_OK) [[unlikely]] TakeError(L, error);
    return status;
  }
  return ProtectedCallElsewhere(L, nargs, nresults, error);
}
inline int ProtectedCall(lua_State* L, int nargs, int nresults, CallError* error) {
  std::optional<CallError> e;
  int status = ProtectedCall(L, nargs, nresults, &e);
  if (e && error) *error = std::move(*e);
  return status;
}

// What a machine shares with the Functions it handed out (Machine.cpp fills it).
struct MachineLink {
  std::mutex mutex;
  lua_State* L = nullptr;  // null once the machine closed
  std::thread::id thread;  // the machine's thread
  std::vector<int> deferredUnrefs;
  std::unordered_set<const void*> live;  // FunctionRefs alive
};

struct FunctionRef {
  std::shared_ptr<MachineLink> link;
  int ref = LUA_NOREF;
  const void* identity = nullptr;
  FunctionRef() = default;
  FunctionRef(const FunctionRef&) = delete;
  FunctionRef& operator=(const FunctionRef&) = delete;
  ~FunctionRef();
};

class Function {
 public:
  Function() = default;
  // A reference to the function at `idx` (empty for anything else).
  static Function FromStack(lua_State* L, int idx);

  explicit operator bool() const { return ref_ != nullptr; }
  // Its machine is still open.
  bool Alive() const { return ref_ && ref_->link->L; }
  // The state to call it on, or null when the machine closed.
  lua_State* State() const { return ref_ ? ref_->link->L : nullptr; }
  // Pushes the function (nil when its machine closed); `L` must belong to its machine.
  void Push(lua_State* L) const {
    if (Alive()) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->ref);
    } else {
      lua_pushnil(L);
    }
  }
  // The Lua function's identity while it lives (for removal by identity).
  const void* Identity() const { return ref_ ? ref_->identity : nullptr; }
  friend bool operator==(const Function& a, const Function& b) { return a.Identity() == b.Identity(); }

  template <class R = void, class... A>
  CallResult<R> TryCall(const A&... args) const;
  template <class R = void, class... A>
  R Call(const A&... args) const {
    CallResult<R> r = TryCall<R>(args...);
    if (r.error) throw ScriptError(std::move(*r.error));
    if constexpr (!std::is_void_v<R>) return std::move(*r.value);
  }

 private:
  std::shared_ptr<FunctionRef> ref_;
};

// Restores the stack top when it goes, whatever happened in between.
struct StackGuard {
  lua_State* L;
  int top;
  explicit StackGuard(lua_State* s) : L(s), top(lua_gettop(s)) {}
  ~StackGuard() { lua_settop(L, top); }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;
};

template <class R, class... A>
CallResult<R> Function::TryCall(const A&... args) const {
  CallResult<R> out;
  lua_State* L = State();
  if (!L) [[unlikely]] {
    out.error = CallError{ref_ ? "the Lua machine that owned this function was closed" : "no function to call", ""};
    return out;
  }
  if (!lua_checkstack(L, int(sizeof...(A)) + 4)) [[unlikely]] {
    out.error = CallError{"Lua stack overflow", ""};
    return out;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->ref);
  if constexpr (sizeof...(A) > 0 && !(std::is_arithmetic_v<A> && ...)) {
    // Pushing a container or record may throw; leave the stack as it was.
    const int top = lua_gettop(L) - 1;
    try {
      (PushAs<const A&>(L, args), ...);
    } catch (...) {
      lua_settop(L, top);
      throw;
    }
  } else {
    (PushAs<const A&>(L, args), ...);
  }
  constexpr int n = std::is_void_v<R> ? 0 : 1;
  if (ProtectedCall(L, int(sizeof...(A)), n, &out.error) != LUA_OK) [[unlikely]] return out;
  if constexpr (!std::is_void_v<R>) {
    std::remove_cvref_t<R> v{};
    Failure f;
    bool ok = Stack<std::remove_cvref_t<R>>::Get(L, -1, v, f);
    lua_pop(L, 1);
    if (!ok) {
      out.error = CallError{"bad result: " + f.message, ""};
      return out;
    }
    out.value = std::move(v);
  }
  return out;
}

// A Lua function as a host callable of a fixed signature; empty when the Lua value was
// not a function (an absent global gives an absent callable).
template <class Sig>
class Callable;

template <class R, class... A>
class Callable<R(A...)> {
 public:
  Callable() = default;
  explicit Callable(Function fn) : fn_(std::move(fn)) {}
  explicit operator bool() const { return bool(fn_); }
  const Function& Fn() const { return fn_; }
  // Throws ScriptError when the function fails.
  R operator()(A... args) const { return fn_.Call<R>(args...); }
  CallResult<R> TryCall(A... args) const { return fn_.TryCall<R>(args...); }

 private:
  Function fn_;
};

template <>
struct Stack<Function> {
  static void Push(lua_State* L, const Function& f) {
    if (f) {
      f.Push(L);
    } else {
      lua_pushnil(L);
    }
  }
  static bool Get(lua_State* L, int idx, Function& out, Failure& f) {
    int t = lua_type(L, idx);
    if (t == LUA_TFUNCTION) {
      out = Function::FromStack(L, idx);
      return true;
    }
    if (t <= LUA_TNIL) {
      out = Function();
      return true;
    }
    f.message = Expected(L, idx, "Function");
    return false;
  }
  static int Score(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    return t == LUA_TFUNCTION ? 3 : t <= LUA_TNIL ? 1 : 0;
  }
  static TypeDesc Describe() { return {TypeDesc::Kind::Function, "Function", nullptr, true}; }
};

template <class R, class... A>
struct Stack<Callable<R(A...)>> {
  static void Push(lua_State* L, const Callable<R(A...)>& c) { Stack<Function>::Push(L, c.Fn()); }
  static bool Get(lua_State* L, int idx, Callable<R(A...)>& out, Failure& f) {
    Function fn;
    if (!Stack<Function>::Get(L, idx, fn, f)) return false;
    out = Callable<R(A...)>(std::move(fn));
    return true;
  }
  static int Score(lua_State* L, int idx) { return Stack<Function>::Score(L, idx); }
  static TypeDesc Describe() {
    TypeDesc d{TypeDesc::Kind::Function, "Function", nullptr, true};
    d.args.push_back(DescribeResult<R>());
    (d.args.push_back(Arg<A>::Describe()), ...);
    return d;
  }
};

// The std::function form of a Lua function; kept as a named type so that a callable that
// came from Lua goes back to Lua as the same function.
template <class R, class... A>
struct LuaFunctionThunk {
  Function fn;
  R operator()(A... args) const { return fn.Call<R>(args...); }
};

}  // namespace engine::lua

// The conversions of host containers and callables come with the calls into Lua: a file that
// pushes a std::function or a vector never finds it without its form (and so pushed as a
// bare object) for want of an include.
#include "engine/lua/Containers.h"
