/*
 * Keeps typed values in a map in memory and moves them to and from a JSON file. The constructor
 * loads the file once; after that getters and setters touch only the map, and changes reach the
 * disk when Save is called. The dirty flag links the two sides: setters and effective deletes
 * raise it, and a successful Save lowers it.
 */
#include "engine/storage/Prefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

using nlohmann::json;

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void Prefs::Load() {
  if (file_.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  Result<std::string> text = ReadWholeFile(file_);
  // An unreadable file leaves the dirty flag down, so Save does not write over it until a value is
  // changed.
  if (!text) {
    Log::Warningf("stored preferences {}: cannot be read; starting empty", file_.string());
    return;
  }
  // A missing field, a value that cannot be converted or an unknown type throws, and one bad entry
  // discards the whole file: the handler also clears the entries read before it.
  try {
    json doc = json::parse(*text);
    const json& values = doc.at("values");
    for (const auto& [key, entry] : values.items()) {
      const std::string& type = entry.at("type").get_ref<const std::string&>();
      const json& v = entry.at("value");
      if (type == "int") {
        values_[key] = v.get<int>();
      } else if (type == "float") {
        values_[key] = v.get<float>();
      } else if (type == "string") {
        values_[key] = v.get<std::string>();
      } else {
        throw std::runtime_error("unknown type '" + type + "' for key '" + key + "'");
      }
    }
  } catch (const std::exception& e) {
    values_.clear();
    dirty_ = true;  // the next save replaces the broken file
    Log::Warningf("stored preferences {} are corrupted ({}); starting empty", file_.string(), e.what());
  }
}

// The stored type must match exactly, with no conversion between numbers: after SetFloat("a", 3),
// GetInt("a", 7) gives 7.
int Prefs::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) {
  // Replaces the old value together with its type, so a key that held a string now holds an
  // integer.
  values_[std::string(key)] = value;
  dirty_ = true;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

void Prefs::SetFloat(std::string_view key, float value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Deleting an absent key leaves the dirty flag alone, so it causes no file write.
void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool Prefs::Save() {
  if (file_.empty() || !dirty_) return true;
  json values = json::object();
  for (const auto& [key, value] : values_) {
    // The type is stored beside the value because JSON text alone would not tell Load which of the
    // map's types to restore. Names used here must match those Load accepts.
    json entry;
    if (auto* i = std::get_if<int>(&value)) {
      entry = {{"type", "int"}, {"value", *i}};
    } else if (auto* f = std::get_if<float>(&value)) {
      entry = {{"type", "float"}, {"value", *f}};
    } else {
      entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
    values[key] = std::move(entry);
  }
  json doc = {{"format", 1}, {"values", std::move(values)}};
  std::error_code ec;
  // The error is not checked here: if the folder is still absent, opening the temporary file fails
  // and is reported below.
  std::filesystem::create_directories(file_.parent_path(), ec);
  // Bytes that are not valid UTF-8 are written as the replacement character; the library's default
  // would throw instead.
  Status saved = WriteFileAtomically(file_, doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
  if (!saved) {
    Log::Errorf("stored preferences {}: save failed: {}", file_.string(), saved.Error());
    return false;
  }
  // Lowered only after success, so a failed save is tried again by the next call.
  dirty_ = false;
  return true;
}

}  // namespace engine
