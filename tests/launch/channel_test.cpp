// The channel layer end to end: the channel manager calls the simulated Android
// activity, whose scripted replies come back as messages to "AndroidSDKListener" on the
// main thread and reach the pending callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "launch/AndroidSDKListener.h"
#include "launch/ChannelManager.h"
#include "services/Logger.h"
#include "services/backend/SimulatedAndroidActivity.h"
#include "support/EngineFixture.h"

using services::Logger;

using namespace GameChannel;
using services::SimulatedAndroidActivity;

namespace {

// Matches a part of the raw log line, so callers need not know what surrounds the message.
bool HasError(std::string_view text) {
  for (const std::string& line : Logger::PendingErrors()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

class ChannelTest : public testsupport::EngineTest {
 protected:
  // The channel manager and the logger outlive a single test, so a channel or an error left by an
  // earlier one would otherwise show up here.
  ChannelTest() {
    ChannelManager::Release();
    Logger::ResetState();
  }
  ~ChannelTest() override { ChannelManager::Release(); }

  ChannelManager& M() { return ChannelManager::instance(); }
  // Install returns null when the activity backend is switched off, so this must not be called in
  // such a test.
  SimulatedAndroidActivity& Activity() { return *SimulatedAndroidActivity::Install(); }

  // What the callbacks of the pending action saw.
  std::vector<std::string> seen;
  void StartDownload() {
    M().StartDownloadGame(
        "https://example.invalid/game.apk", [this] { seen.push_back("succeed"); }, [this] { seen.push_back("fail"); },
        [this](int p) { seen.push_back("progress " + std::to_string(p)); }, "game.apk");
  }
  // Hands the message straight to the listener without the activity or a frame step, so tests can
  // check the result on the next line. Init has to come first, as the listener must exist.
  void Message(const std::string& method, const std::string& arg) {
    ASSERT_TRUE(E().SendMessageTo("AndroidSDKListener", method, arg)) << method;
  }
};

// Before Init the manager answers with its own defaults; after it the answers change to those of
// the test channel.
TEST_F(ChannelTest, AnswersWithoutAChannelThenFromTheTestChannel) {
  EXPECT_TRUE(M().IsInternalVersion());
  EXPECT_EQ(M().GetProductName(), "corsaplex");
  EXPECT_FALSE(M().IsGooglePlay());

  M().Init("Test");
  EXPECT_EQ(M().channelName(), "Test");
  ASSERT_NE(M().channel, nullptr);
  EXPECT_FALSE(M().IsInternalVersion());
  EXPECT_EQ(M().GetProductName(), "Ironvale");
  EXPECT_FALSE(M().IsGooglePlay());
  EXPECT_EQ(M().channel->GetBundleID(), "com.vantrel.tank.gp");
  EXPECT_EQ(M().channel->GetCompanyName(), "quillfen");
  // The listener lives on its own object under "Boot", where the Android side finds it.
  engine::GameObject* listener = engine::GameObject::Find("Boot/AndroidSDKListener");
  ASSERT_NE(listener, nullptr);
  EXPECT_NE(listener->GetComponent<AndroidSDKListener>(), nullptr);
}

TEST_F(ChannelTest, AnUnknownChannelNameLeavesNoChannelAndIsLogged) {
  // Member names match exactly: case and surrounding text count.
  for (const char* name : {"test", "Test\n", "", "Google"}) {
    // Released for each name, so that a null channel is the result of this Init and not of the one
    // before.
    ChannelManager::Release();
    Logger::ResetState();
    M().Init(name);
    EXPECT_EQ(M().channel, nullptr) << name;
    EXPECT_TRUE(M().IsInternalVersion()) << name;
    EXPECT_TRUE(HasError("names no known channel")) << name;
  }
}

// The script answers twice, the second time 0.1 seconds later. The callback is cleared by the
// first answer, which is why the count stays at 1.
TEST_F(ChannelTest, InitSdkCallbackRunsOnceOnTheFirstInitCallback) {
  Activity().Script("TestChannelInit", {{"InitCallback", "ready"}, {"InitCallback", "again", 0.1}});
  M().Init("Test");
  int calls = 0;
  M().InitSDK([&] { ++calls; });
  ASSERT_EQ(Activity().Calls().size(), 1u);
  EXPECT_EQ(Activity().Calls()[0].method, "TestChannelInit");
  EXPECT_TRUE(Activity().Calls()[0].args.empty());
  EXPECT_EQ(calls, 0);  // the answer comes in a later frame
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Logger::platChannel, "Test");
  Step(20);  // the second InitCallback
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(M().onInitCompleted, nullptr);
}

TEST_F(ChannelTest, DownloadResultCodesPickTheCallbackAndClearThePendingAction) {
  M().Init("Test");
  struct Case {
    const char* code;      // the text of "DownloadGameCallback"
    const char* callback;  // the callback it must run
  };
  // Only a piece of text that reads as zero means success, with blanks around it allowed; other
  // numbers, words and an empty text all mean failure.
  const Case cases[] = {{"0", "succeed"}, {" 0 ", "succeed"}, {"1", "fail"}, {"-3", "fail"}, {"done", "fail"}, {"", "fail"}};
  for (const Case& c : cases) {
    seen.clear();
    StartDownload();
    Message("DownloadGameCallback", c.code);
    Message("DownloadGameProgressValueChangeCallback", "10");  // cleared: nobody hears it
    EXPECT_EQ(seen, (std::vector<std::string>{c.callback})) << "code '" << c.code << "'";
  }
}

// The rising delays of 0.1, 0.2 and 0.3 seconds fix the order of the replies. Progress text that
// is not a number, here "almost", is reported as 0 and does not end the download.
TEST_F(ChannelTest, DownloadGoesToTheActivityAndItsRepliesArriveInOrder) {
  Activity().Script("DownloadGame", {{"DownloadGameProgressValueChangeCallback", "57", 0.1},
                                     {"DownloadGameProgressValueChangeCallback", "almost", 0.2},
                                     {"DownloadGameCallback", "0", 0.3}});
  M().Init("Test");
  StartDownload();
  ASSERT_EQ(Activity().Calls().size(), 1u);
  EXPECT_EQ(Activity().Calls()[0].method, "DownloadGame");
  EXPECT_EQ(Activity().Calls()[0].args, (std::vector<std::string>{"https://example.invalid/game.apk", "game.apk"}));
  Step(30);
  EXPECT_EQ(seen, (std::vector<std::string>{"progress 57", "progress 0", "succeed"}));
}

// Download and install share one set of pending callbacks. InstallGame overwrites success and
// failure but leaves progress alone, so the 5 still reaches the callback given by StartDownload.
TEST_F(ChannelTest, InstallKeepsTheProgressCallbackAndReplacesTheOthers) {
  // An empty script keeps the method known and its call recorded but sends no reply, so the only
  // messages are those sent below.
  Activity().Script("DownloadGame", {});
  Activity().Script("InstallApk", {});
  M().Init("Test");
  StartDownload();
  M().InstallGame([this] { seen.push_back("installed"); }, [this] { seen.push_back("install failed"); });
  Message("DownloadGameProgressValueChangeCallback", "5");
  Message("InstallApkCallback", "0");
  Message("InstallApkCallback", "0");  // nothing pending any more
  EXPECT_EQ(seen, (std::vector<std::string>{"progress 5", "installed"}));
  ASSERT_EQ(Activity().Calls().size(), 2u);
  EXPECT_EQ(Activity().Calls()[1].method, "InstallApk");
}

// The pending callbacks must be cleared before the success callback runs. Clearing them afterwards
// would wipe the ones InstallGame has just set, and "installed" would never arrive.
TEST_F(ChannelTest, AnActionStartedFromASuccessCallbackStaysPending) {
  M().Init("Test");
  M().StartDownloadGame(
      "u", [this] { M().InstallGame([this] { seen.push_back("installed"); }, nullptr); }, nullptr, nullptr, "f");
  Message("DownloadGameCallback", "0");
  Message("InstallApkCallback", "0");
  EXPECT_EQ(seen, (std::vector<std::string>{"installed"}));
}

TEST_F(ChannelTest, WithoutAnActivityCallsAreDroppedAndCallbacksStayPending) {
  // Set before Init and InitSDK, so no call in this test finds an activity.
  E().MutableSettings().Set("android.activity.backend", "off");
  M().Init("Test");
  int calls = 0;
  M().InitSDK([&] { ++calls; });  // no activity: swallowed
  EXPECT_EQ(SimulatedAndroidActivity::Install(), nullptr);
  Step(5);
  EXPECT_EQ(calls, 0);
  EXPECT_NE(M().onInitCompleted, nullptr);
  // The listener works without an activity, and the callback was kept, so a late message still
  // completes the initialisation.
  Message("InitCallback", "late");
  EXPECT_EQ(calls, 1);
}

TEST_F(ChannelTest, AMethodTheActivityLacksIsSwallowed) {
  M().Init("Test");
  // Unlike an empty script, this removes the method itself: the call is not even recorded, and
  // neither callback runs.
  Activity().Unscript("InstallApk");
  M().InstallGame([this] { seen.push_back("installed"); }, nullptr);
  Step(5);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(Activity().Calls().empty());
}

// The handlers have to cope with absent callbacks. Nothing is registered that could write to
// `seen`, so the test mainly shows that the messages are accepted and return normally.
TEST_F(ChannelTest, FinishMessagesWithNothingPendingDoNothing) {
  M().Init("Test");
  Message("DownloadGameCallback", "0");
  Message("InstallApkCallback", "1");
  Message("DownloadGameProgressValueChangeCallback", "3");
  Message("LoginCallback", "uid");
  Message("LogoutCallback", "");
  EXPECT_TRUE(seen.empty());
}

}  // namespace
