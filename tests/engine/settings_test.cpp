// The settings file: typed keys, paths relative to the file, and errors that name the
// file and the line or key at fault.

#include <gtest/gtest.h>

#include "engine/storage/Settings.h"
#include "support/TempDir.h"

using engine::Settings;
using engine::SettingsError;

namespace {

TEST(Settings, ReadsKnownAndLaterKeys) {
  testsupport::TempDir dir;
  auto file = dir.Write("config/ironvale.json", R"({
    // comments are allowed
    "package_dir": "../pkg",
    "persistent_dir": "/var/tmp/iv",
    "screen": {"width": 1080, "height": 1800},
    "lua_key": "abcdefghijklm"
  })");
  // The relative package_dir resolves against the folder holding the file, not the working
  // directory: "../pkg" seen from config/ is pkg directly under the temp directory. The absolute
  // persistent_dir comes back as written.
  Settings s = Settings::Load(file);
  EXPECT_EQ(s.PackageDir(), (dir.Path() / "pkg").lexically_normal());
  EXPECT_EQ(s.PersistentDir(), "/var/tmp/iv");
  EXPECT_EQ(s.Screen().width, 1080);
  EXPECT_EQ(s.Screen().height, 1800);
  EXPECT_EQ(s.Device().model, "Desktop");  // default
  EXPECT_EQ(s.GetString("lua_key"), "abcdefghijklm");
  // A key the file lacks yields the caller's fallback instead of an error.
  EXPECT_EQ(s.GetInt("absent", 7), 7);
  // A dotted key reaches into the nested object, and Screen() reflects the change on its next
  // call.
  s.Set("screen.width", 720);
  EXPECT_EQ(s.Screen().width, 720);
}

TEST(Settings, ErrorsNameTheFileAndTheLineOrKey) {
  testsupport::TempDir dir;
  // columns: file content, texts the message must hold
  struct Case {
    const char* content;
    std::vector<std::string> expected;
  } cases[] = {
      {"{\n  \"screen\": {\"width\": 1080,\n  }\n}", {"ironvale.json", "line 3"}},
      {"{\"screen\": {\"width\": \"wide\"}}", {"ironvale.json", "\"screen.width\"", "an integer"}},
      {"{\"screen\": {\"width\": 0, \"height\": 10}}", {"screen.width", "positive"}},
      {"[1, 2]", {"top level"}},
  };
  for (const Case& c : cases) {
    auto file = dir.Write("ironvale.json", c.content);
    try {
      Settings::Load(file);
      // Reached only when Load accepts bad content; without it, a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "no error for " << c.content;
    } catch (const SettingsError& e) {
      for (const std::string& text : c.expected) EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
  }
  try {
    Settings::Load(dir.Path() / "missing.json");
    ADD_FAILURE();
  } catch (const SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.json: not found"), std::string::npos);
  }
}

}  // namespace
