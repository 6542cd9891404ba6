/*
 * Joins the parts of a script failure into one string and logs it once, so message and traceback
 * stay in one entry.
 */
#include "luahost/ScriptFailure.h"

#include <string>

#include "services/Logger.h"

using services::Logger;

namespace luahost {

void LogScriptFailure(const engine::lua::CallError& e) {
  std::string line(engine::lua::kBindingName);
  line += " exception : ";
  line += e.message;
  line += "\n ";
  line += e.traceback;
  Logger::LogError(line);
}

}  // namespace luahost
