// Stored preferences survive a restart, a torn write and a corrupted file.

#include <gtest/gtest.h>

#include "engine/storage/AtomicFile.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class PrefsTest : public testsupport::EngineTest {
 protected:
  std::filesystem::path File() const { return dir_.Path() / "persistent" / "prefs.json"; }
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
  Prefs& p = E().GetPrefs();
  p.SetInt("TestMode", 1);
  p.SetFloat("volume", 0.25f);
  p.SetString("name", "tänk \"one\"");
  ASSERT_TRUE(p.Save());
  Restart();
  Prefs& q = E().GetPrefs();
  EXPECT_EQ(q.GetInt("TestMode"), 1);
  EXPECT_FLOAT_EQ(q.GetFloat("volume"), 0.25f);
  EXPECT_EQ(q.GetString("name"), "tänk \"one\"");
  EXPECT_TRUE(q.HasKey("TestMode"));
  EXPECT_FALSE(q.HasKey("missing"));
  // A key holds one type: reading it as another gives the default.
  EXPECT_EQ(q.GetInt("volume", 7), 7);
  EXPECT_EQ(q.GetString("TestMode", "d"), "d");
  q.DeleteKey("TestMode");
  EXPECT_EQ(q.GetInt("TestMode", -1), -1);
}

TEST_F(PrefsTest, ATornWriteKeepsTheOldFile) {
  E().GetPrefs().SetInt("update_fail_key", 0);
  ASSERT_TRUE(E().GetPrefs().Save());
  std::string before = dir_.Read("persistent/prefs.json");

  testsupport::LogCapture log;
  E().GetPrefs().SetInt("update_fail_key", 1);
  testing_hooks::SetAtomicWriteFailAfter(10);  // the write stops ten bytes in
  EXPECT_FALSE(E().GetPrefs().Save());
  testing_hooks::SetAtomicWriteFailAfter(-1);
  EXPECT_TRUE(log.Contains("save failed"));
  EXPECT_EQ(dir_.Read("persistent/prefs.json"), before);

  Restart();  // the half-written temporary file beside it is ignored
  EXPECT_EQ(E().GetPrefs().GetInt("update_fail_key", -1), 0);
}

TEST_F(PrefsTest, ACorruptedFileIsLoggedAndReplacedOnTheNextSave) {
  engine_.reset();
  std::filesystem::create_directories(File().parent_path());
  dir_.Write("persistent/prefs.json", "{\"format\":1,\"values\":{\"a\":{\"type\":\"int\",\"val");
  testsupport::LogCapture log;
  Restart();
  EXPECT_FALSE(log.Messages(LogType::Warning).empty());
  EXPECT_FALSE(E().GetPrefs().HasKey("a"));
  EXPECT_TRUE(E().GetPrefs().Save());  // nothing set, yet the broken file is replaced
  Restart();
  EXPECT_TRUE(log.Messages(LogType::Warning).size() == 1);
}

TEST_F(PrefsTest, QuitSavesThem) {
  E().GetPrefs().SetInt("OnlineTime", 42);
  E().RequestQuit();
  E().Run();
  Restart();
  EXPECT_EQ(E().GetPrefs().GetInt("OnlineTime"), 42);
}

}  // namespace
