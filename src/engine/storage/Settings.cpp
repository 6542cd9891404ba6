/*
 * Reads a JSON settings file, answers dotted keys from it and keeps a set of known values ready as
 * fields. Load parses the file and hands the document to FromJson, which fixes the folder that
 * relative paths start from before ReadKnownKeys fills the fields. The getters share Find: an
 * absent or null key gives the caller's default, and a value of another type throws SettingsError.
 * The setters go through SetJson, which changes the document in memory and runs ReadKnownKeys
 * again. Nothing here writes the file.
 */
#include "engine/storage/Settings.h"

#include <unistd.h>

#include <cstdlib>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/storage/AtomicFile.h"

namespace engine {

using nlohmann::json;

namespace {
// FNV-1a, 64 bits.
uint64_t Hash64(std::string_view text, uint64_t seed) {
  // Mixing the seed into the starting value lets one text give a second, different hash.
  uint64_t h = 14695981039346656037ull ^ seed;
  // Unsigned, because a negative char would be sign-extended and flip the high bits of the hash as
  // well.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Builds an id from two hashes of the host name and persistent folder, 16 hex digits each, 32 in
// all. The same host and folder give the same id on every run; changing the joined text or a seed
// would give existing installations a new one.
std::string DerivedDeviceId(const std::filesystem::path& persistentDir) {
  char host[256] = {};
  // Offering one byte less than the buffer keeps the final zero, so a cut name is still
  // terminated. A failed call counts as an empty name.
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
  std::string key = std::string(host) + "|" + persistentDir.string();
  return fmt::format("{:016x}{:016x}", Hash64(key, 0), Hash64(key, 0x9e3779b97f4a7c15ull));
}

std::string_view TypeOf(const json& v) {
  if (v.is_string()) return "a string";
  if (v.is_boolean()) return "a boolean";
  // Tested before the general number check, which is true for integers too.
  if (v.is_number_integer()) return "an integer";
  if (v.is_number()) return "a number";
  if (v.is_object()) return "an object";
  if (v.is_array()) return "an array";
  return "null";
}
}  // namespace

SettingsDocument::SettingsDocument() : doc_(std::make_unique<json>(json::object())) {}
SettingsDocument::SettingsDocument(json doc) : doc_(std::make_unique<json>(std::move(doc))) {}
// A copy owns a separate document, so changing one leaves the other alone.
SettingsDocument::SettingsDocument(const SettingsDocument& other) : doc_(std::make_unique<json>(other.Get())) {}
// Leaves the source with a null pointer, which both forms of Get allow for.
SettingsDocument::SettingsDocument(SettingsDocument&& other) noexcept : doc_(std::move(other.doc_)) {}
SettingsDocument& SettingsDocument::operator=(const SettingsDocument& other) {
  if (this != &other) doc_ = std::make_unique<json>(other.Get());
  return *this;
}
SettingsDocument& SettingsDocument::operator=(SettingsDocument&& other) noexcept {
  // The source receives this object's former document and frees it in its own time.
  doc_.swap(other.doc_);
  return *this;
}
SettingsDocument::~SettingsDocument() = default;
json& SettingsDocument::Get() {
  if (!doc_) doc_ = std::make_unique<json>(json::object());
  return *doc_;
}
const json& SettingsDocument::Get() const {
  // A const call cannot create a document, so a moved-from object answers with this shared empty
  // one.
  static const json empty = json::object();
  return doc_ ? *doc_ : empty;
}

Settings Settings::Load(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    throw SettingsError(fmt::format("settings file {}: not found", file.string()));
  }
  Result<std::string> read = ReadWholeFile(file);
  if (!read) throw SettingsError(fmt::format("settings file {}: cannot be read", file.string()));
  const std::string& text = *read;
  json doc;
  try {
    // No callback, exceptions on, and C and C++ style comments skipped.
    doc = json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    // The library's text already says "at line L, column C".
    std::string what = e.what();
    // Drops the library's bracketed exception name in front, so the message starts at "parse error
    // at line".
    auto pos = what.find("parse error");
    throw SettingsError(fmt::format("settings file {}: {}", file.string(), pos == std::string::npos ? what : what.substr(pos)));
  }
  if (!doc.is_object()) {
    throw SettingsError(fmt::format("settings file {}: the top level must be an object", file.string()));
  }
  return FromJson(std::move(doc), file);
}

Settings Settings::FromJson(json doc, std::filesystem::path origin) {
  Settings s;
  s.file_ = std::move(origin);
  // Made absolute now, so a later change of the current folder does not move relative settings.
  // For "/opt/app/settings.json" the base is "/opt/app"; without a file it is the current folder.
  s.base_ = s.file_.empty() ? std::filesystem::current_path() : std::filesystem::absolute(s.file_).parent_path();
  s.doc_ = SettingsDocument(doc.is_object() ? std::move(doc) : json::object());
  // Has to follow the base folder and the document, since GetPath uses both.
  s.ReadKnownKeys();
  return s;
}

// Throws on a wrong type or a value out of range. The persistent folder has to be settled before
// the device id, which may be derived from it.
void Settings::ReadKnownKeys() {
  packageDir_ = GetPath("package_dir");
  std::filesystem::path persistent = GetPath("persistent_dir");
  persistentDir_ = persistent.empty() ? DefaultPersistentDir() : persistent;
  screen_.width = int(GetInt("screen.width", screen_.width));
  screen_.height = int(GetInt("screen.height", screen_.height));
  screen_.dpi = float(GetNumber("screen.dpi", screen_.dpi));
  if (screen_.width <= 0 || screen_.height <= 0) {
    throw SettingsError(fmt::format("settings file {}: key \"screen.width\"/\"screen.height\": the screen size must be positive",
                                    file_.string()));
  }
  const double fixedStep = GetNumber("physics.fixed_time_step", 0.02);
  // Checked here but not stored. The negated form also refuses NaN, for which both comparisons are
  // false.
  if (!(fixedStep > 0 && fixedStep <= 1)) {
    throw SettingsError(fmt::format(
        "settings file {}: key \"physics.fixed_time_step\": the fixed step must be above 0 and at most 1 second",
        file_.string()));
  }
  // A fresh object supplies the defaults, so an absent device key does not pick up a value read
  // earlier.
  const DeviceSettings defaults;
  device_.model = GetString("device.model", defaults.model);
  device_.name = GetString("device.name", defaults.name);
  device_.type = GetString("device.type", defaults.type);
  device_.uniqueId = GetString("device.unique_id");
  if (device_.uniqueId.empty()) device_.uniqueId = DerivedDeviceId(persistentDir_);
  device_.operatingSystem = GetString("device.os", defaults.operatingSystem);
  device_.graphicsDevice = GetString("device.graphics", defaults.graphicsDevice);
  device_.graphicsDeviceId = int(GetInt("device.graphics_id", defaults.graphicsDeviceId));
  device_.graphicsVendor = GetString("device.graphics_vendor", defaults.graphicsVendor);
  device_.graphicsVendorId = int(GetInt("device.graphics_vendor_id", defaults.graphicsVendorId));
  device_.graphicsVersion = GetString("device.graphics_version", defaults.graphicsVersion);
  device_.systemMemoryMB = int(GetInt("device.memory_mb", defaults.systemMemoryMB));
  device_.graphicsMemoryMB = int(GetInt("device.graphics_memory_mb", defaults.graphicsMemoryMB));
}

// A variable that is set but empty counts as unset, and the next choice is tried.
std::filesystem::path Settings::DefaultPersistentDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "ironvale";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/ironvale";
  return std::filesystem::temp_directory_path() / "ironvale";
}

// Walks one object per dotted part: "screen.width" finds "screen" in the top level, then "width"
// inside it. A missing part, or a value that is not an object midway, ends the search with null.
const json* Settings::Find(std::string_view key) const {
  const json* node = &doc_.Get();
  size_t start = 0;
  while (start <= key.size()) {
    size_t dot = key.find('.', start);
    std::string_view part = key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!node->is_object()) return nullptr;
    auto it = node->find(std::string(part));
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // An explicit null reads as absent, so callers fall back to their defaults.
  return node->is_null() ? nullptr : node;
}

// Callers have already found the key, so the second Find gives a node. It must throw, because the
// getters convert the value right after this call.
void Settings::WrongType(std::string_view key, std::string_view expected) const {
  throw SettingsError(fmt::format("settings file {}: key \"{}\" must be {}, not {}", file_.empty() ? "(built-in)" : file_.string(),
                                  key, expected, TypeOf(*Find(key))));
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
  const json* v = Find(key);
  if (!v) return std::string(defaultValue);
  if (!v->is_string()) WrongType(key, "a string");
  return v->get<std::string>();
}

int64_t Settings::GetInt(std::string_view key, int64_t defaultValue) const {
  const json* v = Find(key);
  if (!v) return defaultValue;
  // A number written with a decimal point, even 2.0, is refused here; GetNumber accepts both
  // forms.
  if (!v->is_number_integer()) WrongType(key, "an integer");
  return v->get<int64_t>();
}

double Settings::GetNumber(std::string_view key, double defaultValue) const {
  const json* v = Find(key);
  if (!v) return defaultValue;
  if (!v->is_number()) WrongType(key, "a number");
  return v->get<double>();
}

bool Settings::GetBool(std::string_view key, bool defaultValue) const {
  const json* v = Find(key);
  if (!v) return defaultValue;
  if (!v->is_boolean()) WrongType(key, "a boolean");
  return v->get<bool>();
}

std::filesystem::path Settings::GetPath(std::string_view key, const std::filesystem::path& defaultValue) const {
  std::string s = GetString(key);
  // An absent key and an empty string both give the default, which is returned as passed, without
  // joining it to the base folder.
  if (s.empty()) return defaultValue;
  std::filesystem::path p(s);
  // With the base "/opt/app", "../data" becomes "/opt/data". The dots are removed from the text
  // alone, without looking at the disk.
  return (p.is_absolute() ? p : base_ / p).lexically_normal();
}

void Settings::Set(std::string_view key, bool value) { SetJson(key, value); }
void Settings::Set(std::string_view key, std::string_view value) { SetJson(key, std::string(value)); }
// Stores a null, which the getters then treat as an absent key.
void Settings::Set(std::string_view key, std::nullptr_t) { SetJson(key, nullptr); }
void Settings::SetInteger(std::string_view key, int64_t value) { SetJson(key, value); }
void Settings::SetNumber(std::string_view key, double value) { SetJson(key, value); }

void Settings::SetJson(std::string_view key, json value) {
  json* node = &doc_.Get();
  size_t start = 0;
  while (true) {
    size_t dot = key.find('.', start);
    std::string part(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    // A value in the way is replaced: setting "screen.width" while "screen" is 5 drops the 5 and
    // puts an object there.
    if (!node->is_object()) *node = json::object();
    if (dot == std::string_view::npos) {
      (*node)[part] = std::move(value);
      break;
    }
    // Indexing a missing part inserts a null, which the next round turns into an object.
    node = &(*node)[part];
    start = dot + 1;
  }
  // Known fields are copies, so they have to be read again after the document changes; an
  // unacceptable value throws from here.
  ReadKnownKeys();
}

}  // namespace engine
