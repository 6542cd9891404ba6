#pragma once
// The host's settings: one JSON file (comments allowed) with the package data folder, the
// persistent folder, the screen and device that headless runs pretend to be, and the
// server addresses, keys and service identifiers of the subsystems. Keys are read by
// dotted path ("screen.width"); paths are relative to the settings file's folder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// A settings file that cannot be used: the message names the file and the line or key.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScreenSettings {
  int width = 750;
  int height = 1334;
  float dpi = 326;
};

struct DeviceSettings {
  std::string model = "Desktop";
  std::string name = "ironvale-desktop";
  std::string type = "Desktop";              // "device.type": Desktop, Handheld, Console
  std::string uniqueId;                      // "device.unique_id"; empty: derived, see below
  std::string operatingSystem = "Linux";
  std::string graphicsDevice = "Software";
  int graphicsDeviceId = 0;                  // "device.graphics_id"
  std::string graphicsVendor = "ironvale";   // "device.graphics_vendor"
  int graphicsVendorId = 0;                  // "device.graphics_vendor_id"
  std::string graphicsVersion = "Software 1.0";  // "device.graphics_version"
  int systemMemoryMB = 4096;
  int graphicsMemoryMB = 1024;
};

// The JSON document of the settings, a value held out of line: every file with the engine
// includes this header, and only the few that read the document need the JSON library.
class SettingsDocument {
 public:
  SettingsDocument();  // an empty object
  explicit SettingsDocument(nlohmann::json doc);
  SettingsDocument(const SettingsDocument& other);
  SettingsDocument(SettingsDocument&& other) noexcept;
  SettingsDocument& operator=(const SettingsDocument& other);
  SettingsDocument& operator=(SettingsDocument&& other) noexcept;
  ~SettingsDocument();

  // A moved-from document reads as an empty object.
  nlohmann::json& Get();
  const nlohmann::json& Get() const;

 private:
  std::unique_ptr<nlohmann::json> doc_;
};

class Settings {
 public:
  Settings() = default;
  // Throws SettingsError when the file is missing, malformed, or a known key has the
  // wrong type or value.
  static Settings Load(const std::filesystem::path& file);
  static Settings FromJson(nlohmann::json doc, std::filesystem::path origin);

  const std::filesystem::path& File() const { return file_; }
  const nlohmann::json& Json() const { return doc_.Get(); }

  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  // Typed reads with a default for an absent key; a present key of the wrong type
  // throws SettingsError naming it.
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  int64_t GetInt(std::string_view key, int64_t defaultValue = 0) const;
  double GetNumber(std::string_view key, double defaultValue = 0) const;
  bool GetBool(std::string_view key, bool defaultValue = false) const;
  // A path value, made absolute against the settings file's folder.
  std::filesystem::path GetPath(std::string_view key, const std::filesystem::path& defaultValue = {}) const;

  // Overrides one value (command-line options, tests).
  void Set(std::string_view key, bool value);
  void Set(std::string_view key, std::string_view value);
  void Set(std::string_view key, const char* value) { Set(key, std::string_view(value)); }
  void Set(std::string_view key, std::nullptr_t);  // null: reads as absent
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  void Set(std::string_view key, I value) {
    SetInteger(key, static_cast<int64_t>(value));
  }
  template <class F>
    requires std::is_floating_point_v<F>
  void Set(std::string_view key, F value) {
    SetNumber(key, static_cast<double>(value));
  }
  // Any JSON value (an object, an array, null).
  void SetJson(std::string_view key, nlohmann::json value);

  const std::filesystem::path& PackageDir() const { return packageDir_; }
  const std::filesystem::path& PersistentDir() const { return persistentDir_; }
  const ScreenSettings& Screen() const { return screen_; }
  // Without "device.unique_id" the identifier is derived from the host name and the
  // persistent folder: stable for one installation, different between machines.
  const DeviceSettings& Device() const { return device_; }
  void SetPackageDir(const std::filesystem::path& p) { Set("package_dir", p.string()); }
  void SetPersistentDir(const std::filesystem::path& p) { Set("persistent_dir", p.string()); }

  // The per-user data folder used when the settings name none.
  static std::filesystem::path DefaultPersistentDir();

 private:
  const nlohmann::json* Find(std::string_view key) const;
  void SetInteger(std::string_view key, int64_t value);
  void SetNumber(std::string_view key, double value);
  [[noreturn]] void WrongType(std::string_view key, std::string_view expected) const;
  void ReadKnownKeys();

  std::filesystem::path file_;
  std::filesystem::path base_;
  SettingsDocument doc_;
  std::filesystem::path packageDir_;
  std::filesystem::path persistentDir_;
  ScreenSettings screen_;
  DeviceSettings device_;
};

}  // namespace engine
