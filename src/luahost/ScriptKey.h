#pragma once
// The key that decrypts the script modules: the setting "lua_key" (13 ASCII characters),
// shared with the packer that encrypted them. It is the host's alone: no script-visible
// class has it as a member and it has no hotfix slot, so scripts can neither read it nor
// replace the key that every later module is decrypted with.

#include <string>
#include <string_view>

#include "engine/storage/Settings.h"

namespace luahost {

inline constexpr std::string_view kScriptKeySetting = "lua_key";

// The key of these settings. Throws engine::SettingsError naming the setting when it is
// missing or empty: no module would decrypt, so a host refuses such settings at start.
std::string ScriptKey(const engine::Settings& settings);

}  // namespace luahost
