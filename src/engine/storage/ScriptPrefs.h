#pragma once
// The current engine's stored preferences as static calls: what scripts reach as
// Engine.Prefs. Each getter answers its default when the key is absent or holds another
// type.

#include <string>
#include <string_view>

#include "engine/reflect/Script.h"

namespace engine {

class ScriptPrefs {
  SCRIPT_CLASS(ScriptPrefs)

 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the preferences file now; false (logged) when it cannot be written.
  static bool Save();
};

}  // namespace engine
