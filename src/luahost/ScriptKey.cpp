/*
 * Reads the script key from the settings and refuses a missing or empty one with an error that
 * names the file.
 */
#include "luahost/ScriptKey.h"

#include <fmt/format.h>

namespace luahost {

std::string ScriptKey(const engine::Settings& settings) {
  std::string key = settings.GetString(kScriptKeySetting);
  if (key.empty()) {
    // Both cases read as an empty string, so Has tells them apart for the message.
    throw engine::SettingsError(fmt::format(
        "settings file {}: key \"{}\" is {}: the Lua modules cannot be decrypted without the key they were packed with",
        settings.File().empty() ? "(built-in)" : settings.File().string(), kScriptKeySetting,
        settings.Has(kScriptKeySetting) ? "empty" : "missing"));
  }
  return key;
}

}  // namespace luahost
