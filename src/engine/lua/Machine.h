#pragma once
// A Lua machine (Lua 5.4) with the host's classes bound: every type registered with the
// registry is reachable by its script name (Engine.GameObject, AssetBundles.X, BulletScript),
// `hotfix` fills and clears the hotfix slots, and `print` writes to the engine log. The
// standard libraries are sandboxed (Sandbox.h): modules come from the host's loaders only,
// no process control, files only inside the roots given with SetFileRoots.
//
//   engine::lua::Machine m;
//   m.AddLoader([](const std::string& module, std::string& chunkName) -> std::optional<std::string> { ... });
//   auto r = m.DoString("require('Common.Main')", "chunk");
//   if (!r.Ok()) Log::Error(r.error->message);
//   auto update = m.Global<void(float, float)>("Update");   // empty when absent
//   if (update) update.TryCall(dt, unscaled);
//   m.Tick();   // once per frame: frees the host objects scripts dropped
//
// Used from the thread that created it. The bottom of State()'s stack holds the binding's
// traceback handler: code that works on the state directly leaves it (never settop to 0).
// Disposing the machine releases every Lua function
// the host still holds (they become inert) and every host object the scripts held.

#include <lua.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lua/Function.h"
#include "engine/lua/Sandbox.h"
#include "engine/lua/Stack.h"

namespace engine::hotfix {
struct Slot;
}

namespace engine::lua {

struct BindingState;

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  lua_State* State() const { return L_; }
  // The machine a state belongs to.
  static Machine& Of(lua_State* L);

  // A module loader: gets the module name ("Common.Main"), may change the chunk name
  // (preset to the module name; it shows in Lua error messages), and answers the module's
  // bytes (source or precompiled) or nothing. Loaders are asked in the order added, after
  // package.preload; nothing else is searched.
  using Loader = std::function<std::optional<std::string>(const std::string& module, std::string& chunkName)>;
  void AddLoader(Loader loader);

  // Where the scripts' io.open, io.lines, os.remove and the like may reach; none at first.
  void SetFileRoots(FileRoots roots);
  // The most bytes the machine's heap may take (0, the default: no budget). Past it the
  // call in progress ends with a Lua error and the engine's run ends after the frame
  // (exit code 3, the budget named); a quarter past it the process stops at once.
  void SetHeapBudget(size_t bytes);
  size_t HeapUsed() const;

  // Runs a chunk under a chunk name; a failure comes back with message and traceback.
  CallResult<void> DoString(std::string_view code, std::string_view chunkName = "chunk");

  // A global function as a typed host callable; empty when the global is not a function.
  template <class Sig>
  Callable<Sig> Global(std::string_view name) {
    return Callable<Sig>(GlobalFunction(name));
  }
  Function GlobalFunction(std::string_view name);
  template <class T>
  void SetGlobal(std::string_view name, const T& value) {
    PushAs<const T&>(L_, value);
    lua_setglobal(L_, std::string(name).c_str());
  }
  // A global read as T; nothing when absent or not convertible.
  template <class T>
  std::optional<T> GetGlobal(std::string_view name) {
    StackGuard guard(L_);
    lua_getglobal(L_, std::string(name).c_str());
    T v{};
    Failure f;
    if (lua_isnil(L_, -1) || !Stack<T>::Get(L_, -1, v, f)) return std::nullopt;
    return v;
  }

  // Periodic housekeeping (once per frame): a step of the collector, then the release of
  // the host objects that scripts dropped, and of Lua functions dropped on other threads.
  void Tick();
  // A full collection, then the same releases (tools, tests).
  void FullCollect();

  // Debugging: the Lua functions the host still holds, each as "source:line" of its
  // definition, and the host objects released by the collector but not freed yet.
  std::vector<std::string> HeldFunctions() const;
  size_t HeldFunctionCount() const;
  void LogHeldFunctions() const;
  size_t PendingReleases() const;

 private:
  void ReleasePending();
  static int Searcher(lua_State* L);

  lua_State* L_ = nullptr;
  std::unique_ptr<BindingState> state_;
  std::vector<Loader> loaders_;
};

}  // namespace engine::lua
