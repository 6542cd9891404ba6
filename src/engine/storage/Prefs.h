#pragma once
// Stored preferences: integer, float and string values by key, kept in one JSON file in
// the persistent folder. A key holds one value of one type; reading it as another type
// gives the default. Save replaces the file atomically, so a crash mid-write keeps the
// previous file. A corrupted file is logged and treated as empty; the next save
// replaces it.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Prefs {
 public:
  // An empty path keeps the values in memory only.
  explicit Prefs(std::filesystem::path file = {});

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  void SetFloat(std::string_view key, float value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file when anything changed since the last save; false (logged) on failure.
  bool Save();
  bool Dirty() const { return dirty_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace engine
