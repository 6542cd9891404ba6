#pragma once
// Callbacks that the scripts hand to the host (Lua functions behind std::function) fail
// with a Lua error; the host runs them through InvokeLogged so that the failure is logged
// with its Lua traceback and the host's own work goes on, instead of the failure escaping
// into the engine.

#include <exception>
#include <string_view>
#include <utility>

#include "engine/lua/Function.h"
#include "services/Logger.h"

namespace services {

// Runs `callback(args...)`; a failure is logged as "<what>: <message>" (with the Lua
// traceback when it came from a script). False when it failed.
template <class F, class... A>
bool InvokeLogged(std::string_view what, const F& callback, A&&... args) {
  try {
    callback(std::forward<A>(args)...);
    return true;
  } catch (const engine::lua::ScriptError& e) {
    Logger::LogError("{0}: {1}\n{2}", what, e.Message(), e.Traceback());
  } catch (const std::exception& e) {
    Logger::LogError("{0}: {1}", what, e.what());
  } catch (...) {
    Logger::LogError("{0}: an unknown failure", what);
  }
  return false;
}

}  // namespace services
