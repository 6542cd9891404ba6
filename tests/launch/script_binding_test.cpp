// The launcher's classes from real Lua: their names and members, the values in them that
// lower libraries read, the channel flow with Lua callbacks answered by the simulated
// Android side, the login points that scripts replace, hotfixes of a static, an instance
// method and a constructor, and the notice dialog shown with Lua callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoticeView.h"
#include "engine/hotfix/Slots.h"
#include "launch/AndroidSDKListener.h"
#include "launch/BuildUtils.h"
#include "launch/ChannelManager.h"
#include "launch/Config.h"
#include "launch/ScriptClasses.h"
#include "launch/TestChannel.h"
#include "launch/UINoticeTip.h"
#include "launch/URLSetting.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResourceSettings.h"
#include "services/ServiceSettings.h"
#include "services/backend/SimulatedAndroidActivity.h"
#include "support/HostFixture.h"
#include "support/ScriptRunner.h"

using GameChannel::ChannelManager;
using launch::BuildUtils;
using launch::Config;
using launch::RegisterLaunchScriptClasses;
using launch::UINoticeTip;
using launch::URLSetting;
using services::Logger;

namespace {

// Each test gets its own Lua scripts and a channel manager no earlier test has touched: the
// constructor prepares both and the destructor takes them down. Tests drive the launcher from both
// sides, with Run and LuaText for what scripts see, and Message or Activity for what arrives from
// Android.
class LaunchScriptTest : public testsupport::HostTest, public testsupport::ScriptRunner {
 protected:
  using ScriptRunner::Run;  // testing::Test has a Run of its own
  // The manager is a process-wide singleton, so one left by an earlier test is dropped first. The
  // two start-up addresses are set before the scripts start, and differ in their last part so that
  // a test can tell which one URLSetting picked.
  LaunchScriptTest() {
    ChannelManager::Release();
    E().MutableSettings().Set("startup_url_release", "https://download.ironvale.example/release");
    E().MutableSettings().Set("startup_url_test", "https://download.ironvale.example/test");
    RegisterLaunchScriptClasses();
    Start();
  }
  // Reverse of the constructor: the scripts stop while the manager still exists, then the manager
  // goes, and with it any channel or callback a test left in it.
  ~LaunchScriptTest() override {
    Stop();
    ChannelManager::Release();
  }

  // Called afresh for each use, so tests rely on a repeated Install returning the same activity,
  // with its scripted replies and recorded calls intact.
  services::SimulatedAndroidActivity& Activity() { return *services::SimulatedAndroidActivity::Install(); }
  // Delivers by object name, so the listener must exist before a test calls this. The ASSERT ends
  // only this helper; the calling test goes on after a failure.
  void Message(const std::string& method, const std::string& arg) {
    ASSERT_TRUE(E().SendMessageTo("AndroidSDKListener", method, arg)) << method;
  }
};

TEST_F(LaunchScriptTest, ClassesAndMembersAreReachableByTheirLuaNames) {
  // columns: a Lua expression, what tostring makes of its value
  struct Case {
    const char* expr;
    const char* text;
  };
  // State before any channel is initialised: channel is nil, and the manager answers with its own
  // product name and counts as internal. In the version rows 1.2.3 to 1.3.0 is newer, while a
  // two-part source or a target ending in "-rc" gives false even though its numbers are higher.
  const Case before[] = {
      {"GameChannel.ChannelType.Test", "0"},
      {"GameChannel.ChannelManager.instance:GetProductName()", "corsaplex"},
      {"GameChannel.ChannelManager.instance:IsInternalVersion()", "true"},
      {"GameChannel.ChannelManager.instance == GameChannel.ChannelManager.instance", "true"},
      {"GameChannel.ChannelManager.instance.channel", "nil"},
      {"GameChannel.TestChannel():GetCompanyName()", "quillfen"},
      {"GameChannel.TestChannel():GetBundleID()", "com.vantrel.tank.gp"},
      {"GameChannel.AndroidSDKListener.Instance.gameObject.name", "AndroidSDKListener"},
      {"GameChannel.AndroidSDKListener.Instance.transform.parent.gameObject.name", "Boot"},
      {"BuildUtils.ChannelNameFileName", "channel_name.bytes"},
      {"BuildUtils.CheckIsNewVersion('1.2.3', '1.3.0')", "true"},
      {"BuildUtils.CheckIsNewVersion('1.2', '1.3.0')", "false"},
      {"BuildUtils.CheckIsNewVersion('1.2.3', '2.0.0-rc')", "false"},
      {"URLSetting.TEST_MODE_KEY", "TestMode"},
      {"URLSetting.START_UP_URL", "https://download.ironvale.example/release"},
      {"URLSetting.NOTICE_URL", ""},
      {"Config.Debug", "false"},
      {"Config.NetCheckSwitch", "1,1,1"},
      {"UINoticeTip.LastClickIndex", "0"},
      {"UINoticeTip.Instance.isDone", "false"},
      {"UINoticeTip.Instance.IsShowing", "false"},
  };
  for (const Case& c : before) EXPECT_EQ(LuaText(c.expr), c.text) << c.expr;

  // Init gives the manager a channel, and the stored test-mode value switches the start-up
  // address. The other assignments are read back from C++ below.
  Run(R"lua(
    local cm = GameChannel.ChannelManager.instance
    cm:Init("Test")
    cm.svnVersion = "r42"
    URLSetting.NOTICE_URL = "https://notice.ironvale.example"
    Config.Debug = true
    Engine.Prefs.SetInt(URLSetting.TEST_MODE_KEY, 1)
  )lua");
  // The same expressions as before now answer differently: the product name comes from the
  // channel, and START_UP_URL follows the stored preference without a restart of the scripts.
  const Case after[] = {
      {"GameChannel.ChannelManager.instance.channelName", "Test"},
      {"GameChannel.ChannelManager.instance:GetProductName()", "Ironvale"},
      {"GameChannel.ChannelManager.instance:IsInternalVersion()", "false"},
      {"GameChannel.ChannelManager.instance.channel:GetBundleID()", "com.vantrel.tank.gp"},
      {"URLSetting.START_UP_URL", "https://download.ironvale.example/test"},
  };
  for (const Case& c : after) EXPECT_EQ(LuaText(c.expr), c.text) << c.expr;
  EXPECT_EQ(ChannelManager::instance().svnVersion, "r42");
  EXPECT_EQ(URLSetting::NOTICE_URL, "https://notice.ironvale.example");
  EXPECT_TRUE(Config::Debug);
  // The manager holds the channel through a more general type, so the cast checks which class the
  // name "Test" really created.
  EXPECT_NE(dynamic_cast<GameChannel::TestChannel*>(ChannelManager::instance().channel.get()), nullptr);
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
}

TEST_F(LaunchScriptTest, WhatScriptsSetInTheLaunchersClassesIsWhatTheLowerLibrariesRead) {
  // The log, the platform services and the bundle manager keep these values in their own
  // records; Config and URLSetting must name the same variables, not copies.
  // columns: the Lua name, a value to set from Lua, the lower library's variable
  struct Case {
    const char* name;
    // Pasted into the script as Lua source, so a string carries its own single quotes and a
    // boolean has none.
    const char* value;
    std::string (*read)();
  };
  const Case cases[] = {
      {"URLSetting.REPORT_ERROR_URL", "'https://report.ironvale.example/log'",
       [] { return services::ServiceSettings::ReportErrorUrl; }},
      {"URLSetting.SERVER_RESOURCE_URL", "'https://cdn.ironvale.example/AssetBundles/'",
       [] { return AssetBundles::AssetBundleManager::DownloadUrl(); }},
      {"Config.Debug", "true", [] { return std::string(services::ServiceSettings::Debug ? "true" : "false"); }},
  };
  for (const Case& c : cases) {
    Run(std::string(c.name) + " = " + c.value);
    std::string expected = c.value;
    // Drops the Lua quotes to get the bare text: 'abc' has size 5, and substr(1, 3) leaves abc.
    // The value true has no quote and is compared as it stands.
    if (expected.front() == '\'') expected = expected.substr(1, expected.size() - 2);
    EXPECT_EQ(c.read(), expected) << c.name;
  }
  // Now the other direction: C++ writes and Lua reads. Each value differs from what the loop left
  // (Debug was true), so a copy taken earlier would show up as the old value.
  services::ServiceSettings::ReportErrorUrl = "https://report.ironvale.example/other";
  AssetBundles::ResourceSettings::ServerResourceUrl = "AssetBundles/";
  services::ServiceSettings::Debug = false;
  EXPECT_EQ(LuaText("URLSetting.REPORT_ERROR_URL"), "https://report.ironvale.example/other");
  EXPECT_EQ(LuaText("URLSetting.SERVER_RESOURCE_URL"), "AssetBundles/");
  EXPECT_EQ(LuaText("Config.Debug"), "false");
}

TEST_F(LaunchScriptTest, AReleasedManagerStaysUsableInTheScriptThatHeldIt) {
  // held is a global, so the script's reference outlives this chunk and the release of the
  // singleton.
  Run(R"lua(
    held = GameChannel.ChannelManager.instance
    held.appVersion = "1.0.0"
    GameChannel.ChannelManager.Release()
  )lua");
  EXPECT_EQ(ChannelManager::instance().appVersion, "");  // a fresh one
  EXPECT_EQ(LuaText("held.appVersion"), "1.0.0");
  // The comparison is by identity: the old manager and the fresh one are two objects, each with
  // its own appVersion.
  EXPECT_EQ(LuaText("held == GameChannel.ChannelManager.instance"), "false");
}

TEST_F(LaunchScriptTest, ChannelActionsReachLuaCallbacksFromTheAndroidSide) {
  // The second InitCallback comes 0.1 s later and must not run the Lua function again: "init"
  // appears once in the result.
  Activity().Script("TestChannelInit", {{"InitCallback", "ready"}, {"InitCallback", "again", 0.1}});
  // Progress arrives as text. "57" is passed on as 57, "almost" is no number and is reported as 0,
  // and the final "0" selects the success callback rather than the failure one.
  Activity().Script("DownloadGame", {{"DownloadGameProgressValueChangeCallback", "57", 0.1},
                                     {"DownloadGameProgressValueChangeCallback", "almost", 0.2},
                                     {"DownloadGameCallback", "0", 0.3}});
  Run(R"lua(
    seen = {}
    local cm = GameChannel.ChannelManager.instance
    cm:Init("Test")
    cm:InitSDK(function() seen[#seen + 1] = "init" end)
    cm:StartDownloadGame("https://example.invalid/game.apk",
      function() seen[#seen + 1] = "succeed" end,
      function() seen[#seen + 1] = "fail" end,
      function(p) seen[#seen + 1] = "progress " .. p end,
      "game.apk")
  )lua");
  // The frames stepped here must cover the 0.3 s of the last scripted reply, or "succeed" would be
  // missing.
  Step(30);
  EXPECT_EQ(LuaText("table.concat(seen, ', ')"), "init, progress 57, progress 0, succeed");
  // Only the address and the file name cross to the Android side; the three callbacks stay with
  // the manager.
  EXPECT_EQ(Activity().Calls().back().args, (std::vector<std::string>{"https://example.invalid/game.apk", "game.apk"}));
  EXPECT_EQ(Logger::platChannel, "Test");
}

TEST_F(LaunchScriptTest, AFailingLuaCallbackIsLoggedAndTheActionIsStillOver) {
  Run(R"lua(
    local cm = GameChannel.ChannelManager.instance
    cm:Init("Test")
    cm:InstallGame(function() error("install handler broke") end, function() end)
  )lua");
  Message("InstallApkCallback", "0");
  // The callback is cleared although it raised an error, so a second message from Android cannot
  // run it again.
  EXPECT_EQ(ChannelManager::instance().onActionSucceed, nullptr);
  // One log entry has to hold all three parts: the manager's own prefix, the Lua error text and
  // the Lua traceback.
  std::string line = LastError();
  EXPECT_NE(line.find("ChannelManager: the success callback failed"), std::string::npos) << line;
  EXPECT_NE(line.find("install handler broke"), std::string::npos) << line;
  EXPECT_NE(line.find("stack traceback"), std::string::npos) << line;
}

TEST_F(LaunchScriptTest, ScriptsReplaceTheLoginPointsThatTheAndroidSideCalls) {
  // columns: the replaced method, the Android message that reaches it
  struct Case {
    const char* method;
    const char* message;
  } cases[] = {{"OnLogin", "LoginCallback"}, {"OnLoginOut", "LogoutCallback"}};
  // No channel is initialised in this test, so the listener is started by hand to have an object
  // that receives the messages.
  GameChannel::AndroidSDKListener::Instance()->Startup();
  for (const Case& c : cases) {
    // The replacement is set under the full class name and cleared below under the short one, so
    // both names must lead to the same slot. The assert checks that self is the manager scripts
    // already know, not a new wrapper that compares unequal.
    Run(std::string("heard = nil; hotfix.set('GameChannel.ChannelManager', '") + c.method + R"lua(', function(self, msg)
          assert(self == GameChannel.ChannelManager.instance)
          heard = msg
        end))lua");
    Message(c.message, "uid-7");
    EXPECT_EQ(LuaText("heard"), "uid-7") << c.method;
    // heard is reset first, so nil after "uid-8" proves that the replacement no longer runs.
    Run(std::string("heard = nil; hotfix.clear('ChannelManager', '") + c.method + "')");
    Message(c.message, "uid-8");
    EXPECT_EQ(LuaText("heard"), "nil") << c.method;
  }
}

TEST_F(LaunchScriptTest, HotfixOfAStaticAnInstanceMethodAndAConstructorReachesHostCallers) {
  // A static: the version comparison.
  Run(R"lua(hotfix.set("BuildUtils", "CheckIsNewVersion", function(source, target) return target == "9.9.9" end))lua");
  // The replacement accepts only 9.9.9 as a target. The pair 1.0.0 and 2.0.0, true in the
  // original, therefore turns false while it is set and true again once it is cleared.
  EXPECT_TRUE(BuildUtils::CheckIsNewVersion("1.0.0", "9.9.9"));
  EXPECT_FALSE(BuildUtils::CheckIsNewVersion("1.0.0", "2.0.0"));
  Run(R"lua(hotfix.clear("BuildUtils", "CheckIsNewVersion"))lua");
  EXPECT_TRUE(BuildUtils::CheckIsNewVersion("1.0.0", "2.0.0"));

  // An instance method behind the manager's own call; the original stays reachable.
  ChannelManager::instance().Init("Test");
  // Going through hotfix.original reaches the C++ method instead of the replacement, which would
  // otherwise call itself without end.
  Run(R"lua(hotfix.set("TestChannel", "GetProductName", function(self)
    return hotfix.original("TestChannel", "GetProductName", self) .. " (store)"
  end))lua");
  EXPECT_EQ(ChannelManager::instance().GetProductName(), "Ironvale (store)");
  Run(R"lua(hotfix.clear("TestChannel", "GetProductName"))lua");
  EXPECT_EQ(ChannelManager::instance().GetProductName(), "Ironvale");

  // A constructor: channels made by the host and by scripts.
  Run(R"lua(
    made = 0
    hotfix.set("GameChannel.TestChannel", "ctor", function(self) made = made + 1; assert(self:GetBundleID()) end)
    local mine = GameChannel.TestChannel()
  )lua");
  auto channel = ChannelManager::instance().CreateChannel("Test");
  EXPECT_NE(channel, nullptr);
  // One channel from the script and one from CreateChannel make 2. After the clear below, a third
  // channel leaves the count unchanged.
  EXPECT_EQ(LuaText("made"), "2");
  Run(R"lua(hotfix.clear("TestChannel", "ctor"))lua");
  ChannelManager::instance().CreateChannel("Test");
  EXPECT_EQ(LuaText("made"), "2");
}

TEST_F(LaunchScriptTest, NoticeDialogShownFromLuaAnswersWithTheLuaCallback) {
  engine::GameObject& view = noticetest::MakeView();
  M().SetGlobal<engine::GameObject*>("view", &view);
  // While the dialog waits, LastClickIndex is -1, so an unanswered notice cannot be taken for a
  // press of button 0.
  Run(R"lua(
    tip = UINoticeTip.Instance
    tip.ViewObject = view
    pressed = nil
    tip:ShowTwoButtonTip("Update", "A new version is ready.", "Later", "Now",
      function() pressed = "later" end, function() pressed = "now" end)
    answer = tip:WaitForResponse()
    assert(not answer.isDone and tip.IsShowing and UINoticeTip.LastClickIndex == -1)
  )lua");
  EXPECT_TRUE(view.ActiveSelf());
  // ButtonThree is the second choice, "Now", hence index 1. The answer object taken before the
  // press turns done by itself, with no frame stepped between.
  ASSERT_TRUE(noticetest::Press(view, "ButtonThree"));
  EXPECT_EQ(LuaText("pressed"), "now");
  EXPECT_EQ(LuaText("UINoticeTip.LastClickIndex"), "1");
  EXPECT_EQ(LuaText("answer.isDone"), "true");
  EXPECT_EQ(LuaText("tip.IsShowing"), "false");
  EXPECT_FALSE(view.ActiveSelf());
}

TEST_F(LaunchScriptTest, ANoticeCallbackThatFailsIsLoggedAndThePressStillAnswers) {
  engine::GameObject& view = noticetest::MakeView();
  M().SetGlobal<engine::GameObject*>("view", &view);
  Run(R"lua(
    UINoticeTip.Instance.ViewObject = view
    UINoticeTip.Instance:ShowOneButtonTip("Network", "No connection.", "Retry", function() error("retry failed") end)
  )lua");
  // A notice with one button answers through ButtonTwo, and its index is 0.
  ASSERT_TRUE(noticetest::Press(view, "ButtonTwo"));
  EXPECT_EQ(UINoticeTip::LastClickIndex(), 0);
  // The notice closes even though its callback raised an error, so a faulty script cannot leave
  // the dialog on screen.
  EXPECT_FALSE(UINoticeTip::Instance()->IsShowing());
  EXPECT_NE(LastError().find("retry failed"), std::string::npos) << LastError();
}

}  // namespace
