/*
 * Passes static preference calls on to the Prefs object of the current engine and registers them
 * for scripts. Each method first names itself and its arguments to the hotfix macro and then
 * forwards to P(). No values are kept here, so the rules on types, defaults and saving are those
 * of Prefs.
 */
#include "engine/storage/ScriptPrefs.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

namespace {
// Looked up anew on each call, so no reference to one engine's preferences outlives that engine
// here.
Prefs& P() { return Engine::Current().GetPrefs(); }
}  // namespace

int ScriptPrefs::GetInt(std::string_view key, int defaultValue) {
  HOTFIX_STATIC(GetInt, key, defaultValue);
  return P().GetInt(key, defaultValue);
}
void ScriptPrefs::SetInt(std::string_view key, int value) {
  HOTFIX_STATIC(SetInt, key, value);
  P().SetInt(key, value);
}
float ScriptPrefs::GetFloat(std::string_view key, float defaultValue) {
  HOTFIX_STATIC(GetFloat, key, defaultValue);
  return P().GetFloat(key, defaultValue);
}
void ScriptPrefs::SetFloat(std::string_view key, float value) {
  HOTFIX_STATIC(SetFloat, key, value);
  P().SetFloat(key, value);
}
// Returns a string of its own, so the result stays valid when the key is later changed or deleted.
std::string ScriptPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  HOTFIX_STATIC(GetString, key, defaultValue);
  return P().GetString(key, defaultValue);
}
void ScriptPrefs::SetString(std::string_view key, std::string_view value) {
  HOTFIX_STATIC(SetString, key, value);
  P().SetString(key, value);
}
bool ScriptPrefs::HasKey(std::string_view key) {
  HOTFIX_STATIC(HasKey, key);
  return P().HasKey(key);
}
void ScriptPrefs::DeleteKey(std::string_view key) {
  HOTFIX_STATIC(DeleteKey, key);
  P().DeleteKey(key);
}
void ScriptPrefs::DeleteAll() {
  HOTFIX_STATIC(DeleteAll);
  P().DeleteAll();
}
// The setters above change memory only; this call is what brings their changes to the disk.
bool ScriptPrefs::Save() {
  HOTFIX_STATIC(Save);
  return P().Save();
}

// Registers each method under its script name, with parameter names in the order of the C++
// arguments.
void ScriptPrefs::Bind(reflect::ClassBuilder<ScriptPrefs>& c) {
  c.Name("Prefs").Namespace("Engine").Doc(
      "The stored preferences: integers, floats and strings by key, kept in the persistent folder. "
      "A getter answers its default (0, 0.0 or an empty string when not given) for an absent key or one of another type.");
  // A function pointer does not carry C++ default arguments, so the getters are wrapped in lambdas
  // that take an optional and fill in the default themselves. These values have to agree with the
  // header's and with the text above.
  c.Static("GetInt", [](std::string_view key, std::optional<int> def) { return ScriptPrefs::GetInt(key, def.value_or(0)); })
      .Params({"key", "defaultValue"});
  c.Static("SetInt", &ScriptPrefs::SetInt).Params({"key", "value"});
  c.Static("GetFloat", [](std::string_view key, std::optional<float> def) { return ScriptPrefs::GetFloat(key, def.value_or(0.0f)); })
      .Params({"key", "defaultValue"});
  c.Static("SetFloat", &ScriptPrefs::SetFloat).Params({"key", "value"});
  // An omitted default becomes an empty view, which the getter returns as an empty string.
  c.Static("GetString", [](std::string_view key, std::optional<std::string_view> def) {
     return ScriptPrefs::GetString(key, def.value_or(std::string_view{}));
   }).Params({"key", "defaultValue"});
  c.Static("SetString", &ScriptPrefs::SetString).Params({"key", "value"});
  c.Static("HasKey", &ScriptPrefs::HasKey).Params({"key"});
  c.Static("DeleteKey", &ScriptPrefs::DeleteKey).Params({"key"});
  c.Static("DeleteAll", &ScriptPrefs::DeleteAll);
  c.Static("Save", &ScriptPrefs::Save).Doc("writes the file now; false when it cannot be written");
}

}  // namespace engine
