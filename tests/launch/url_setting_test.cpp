/*
 * Checks which start-up address results from the host's settings and preferences. The fixture
 * stores a release and a test address for each test; the tests then change a preference or a
 * setting through E() and read the address again. Nothing is reloaded in between, so a value
 * cached at the first read would fail.
 */
#include <gtest/gtest.h>

#include "launch/Config.h"
#include "launch/URLSetting.h"
#include "support/HostFixture.h"

using launch::Config;
using launch::URLSetting;

namespace {

class URLSettingTest : public testsupport::HostTest {
 protected:
  URLSettingTest() {
    E().MutableSettings().Set("startup_url_release", "https://download.ironvale.example/release");
    E().MutableSettings().Set("startup_url_test", "https://download.ironvale.example/test");
  }
};

TEST_F(URLSettingTest, StartUpUrlFollowsTheTestModePreferenceOnEveryRead) {
  // columns: stored "TestMode" (absent when null), start-up URL
  struct Case {
    std::optional<int> testMode;
    const char* url;
  } cases[] = {
      {std::nullopt, "https://download.ironvale.example/release"},
      {0, "https://download.ironvale.example/release"},
      {-3, "https://download.ironvale.example/release"},
      {1, "https://download.ironvale.example/test"},
      {7, "https://download.ironvale.example/test"},
  };
  for (const Case& c : cases) {
    // Clears what the previous row stored, so that a row without a value really reads an absent
    // key.
    E().GetPrefs().DeleteKey(URLSetting::TEST_MODE_KEY);
    if (c.testMode) E().GetPrefs().SetInt(URLSetting::TEST_MODE_KEY, *c.testMode);
    EXPECT_EQ(URLSetting::START_UP_URL(), c.url) << (c.testMode ? *c.testMode : -99);
  }
  // The loop uses the constant itself and would not notice a renamed key; the literal does.
  EXPECT_EQ(URLSetting::TEST_MODE_KEY, "TestMode");
}

TEST_F(URLSettingTest, WritableAddressesAndSwitchesStartEmptyOrAtTheirDefaults) {
  EXPECT_EQ(URLSetting::SERVER_RESOURCE_URL, "");
  EXPECT_EQ(URLSetting::REPORT_ERROR_URL, "");
  EXPECT_EQ(URLSetting::NOTICE_URL, "");
  EXPECT_FALSE(Config::Debug);
  EXPECT_FALSE(Config::IOS);
  EXPECT_EQ(Config::NetCheckSwitch, "1,1,1");
}

// The test address is still set here, so an empty result also shows that there is no fallback to
// it.
TEST_F(URLSettingTest, WithoutTheSettingTheStartUpUrlIsEmpty) {
  E().MutableSettings().Set("startup_url_release", nullptr);
  EXPECT_EQ(URLSetting::START_UP_URL(), "");
}

}  // namespace
