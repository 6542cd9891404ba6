/*
 * Checks the launcher's version comparison and its fixed file names. Two tables of version pairs
 * go through the comparison: the first expects plain answers with an empty error log, the second
 * expects false and one logged error naming the bad piece. The log is shared state, so the second
 * table clears it before each row.
 */
#include <gtest/gtest.h>

#include "launch/BuildUtils.h"
#include "support/HostFixture.h"

using launch::BuildUtils;
using services::Logger;
using testsupport::MessageOf;

namespace {

class BuildUtilsTest : public testsupport::HostTest {};

TEST_F(BuildUtilsTest, CheckIsNewVersionComparesMajorMinorPatch) {
  // columns: source, target, target is newer
  struct Case {
    const char* source;
    const char* target;
    bool newer;
  } cases[] = {
      {"1.2.3", "1.2.4", true},     {"1.2.3", "1.3.0", true},      {"1.2.3", "2.0.0", true},
      {"1.2.3", "1.2.3", false},    {"1.2.3", "1.2.2", false},     {"1.2.3", "0.9.9", false},
      {"1.3.0", "1.2.9", false},    {"1.2", "1.2.4", false},       {"1.2.3", "1.3", false},
      {"1.2.3.9", "1.2.3.1", false}, {"1.2.3.1", "1.2.4.0", true}, {"1.9.3", "1.10.0", true},  // numbers, not text
      {" 1.2.3", "1.2.4 ", true},   {"1.2.3", "+1.2.4", true},     {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildUtils::CheckIsNewVersion(c.source, c.target), c.newer) << c.source << " -> " << c.target;
  }
  // Checked once after the loop, so the short, padded and empty rows must all have stayed silent.
  EXPECT_TRUE(Logger::PendingErrors().empty()) << LastError();
}

TEST_F(BuildUtilsTest, APieceThatIsNotANumberIsLoggedAndNotNewer) {
  // columns: source, target, the piece that fails
  struct Case {
    const char* source;
    const char* target;
    const char* bad;
  } cases[] = {
      {"1.x.3", "1.2.4", "'x' is not a whole number"},
      {"1.2.3", "1.2.4b", "'4b' is not a whole number"},
      {"1..3", "1.2.4", "'' is not a whole number"},
      {"1.2.3", "1.2.99999999999", "'99999999999' is out of the 32-bit range"},
      // Both sides are read whole before anything is compared: a piece that differs
      // earlier does not decide over an unreadable one later.
      {"1.2.3", "2.0.0-rc", "'0-rc' is not a whole number"},
      {"1.2.3", "1.3.x", "'x' is not a whole number"},
      {"1.x.3", "2.0.0", "'x' is not a whole number"},
      {"1.2.x", "1.3.0", "'x' is not a whole number"},
      {"2.0.0", "1.2.x", "'x' is not a whole number"},
  };
  for (const Case& c : cases) {
    // Without this the second row would find two errors and fail the count below.
    Logger::ResetState();
    EXPECT_FALSE(BuildUtils::CheckIsNewVersion(c.source, c.target)) << c.source << " -> " << c.target;
    ASSERT_EQ(Logger::PendingErrors().size(), 1u);
    // For the first row this is "parse version error. clientversion: 1.x.3 serverversion: 1.2.4",
    // then a line with the bad piece. Only the start is compared, since a stack trace follows.
    std::string expected =
        std::string("parse version error. clientversion: ") + c.source + " serverversion: " + c.target + "\n " + c.bad + "\n";
    std::string msg = MessageOf(LastError());
    EXPECT_TRUE(msg.starts_with(expected)) << msg;
    EXPECT_NE(msg.find("BuildUtils.CheckIsNewVersion("), std::string::npos) << "the failure's stack trace follows:\n" << msg;
  }
}

// The literals are compared letter for letter, "assetbundls" included, so respelling a constant
// fails here.
TEST_F(BuildUtilsTest, TheFileNamesAreTheLaunchersOwn) {
  EXPECT_EQ(BuildUtils::ManifestBundleName, "AssetBundles");
  EXPECT_EQ(BuildUtils::AssetBundlesSizeFileName, "assetbundls_size.bytes");
  EXPECT_EQ(BuildUtils::UpdateNoticeFileName, "update_notice.bytes");
}

}  // namespace
