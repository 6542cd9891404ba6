// Notifications by name on the in-process scheduler, the simulated sign-in, and the Java
// hash maps of the bridge.

#include <gtest/gtest.h>

#include <thread>

#include "ServicesFixture.h"
#include "services/AndroidJavaThreadCheckException.h"
#include "services/AndroidTool.h"
#include "services/GameServicesSDK.h"
#include "services/Logger.h"
#include "services/PushNotification.h"
#include "services/ServiceBackend.h"
#include "services/ThreadUtil.h"
#include "services/backend/NotificationService.h"

using services::AndroidJavaThreadCheckException;
using services::AndroidTool;
using services::GameServicesSDK;
using services::Logger;
using services::PushNotification;
using services::TextMap;
using services::ThreadUtil;

namespace {

using services::NotificationService;

// Reads the scheduler behind the notification calls directly, and finds logged errors among the
// logger's pending lines.
class DeviceTest : public servicestest::ServicesTest {
 protected:
  DeviceTest() { Logger::ResetState(); }
  NotificationService& Scheduler() { return services::ServiceBackend<NotificationService>::Get(); }
  // Looks for part of a line, so text that the logger puts around the message does not matter.
  bool HasError(std::string_view text) {
    for (const std::string& line : Logger::PendingErrors()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// The short name becomes the channel's name and the display name its description. Both settings
// are made before Init(), which creates the channel.
TEST_F(DeviceTest, TheChannelCarriesTheProductNames) {
  E().MutableSettings().Set("services.notifications.product_short_name", "Ironvale");
  E().MutableSettings().Set("services.notifications.product_display_name", "Ironvale: Tank Battles");
  PushNotification::Init();
  auto channels = Scheduler().Channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].id, "NotificationId");
  EXPECT_EQ(channels[0].name, "Ironvale");
  EXPECT_EQ(channels[0].description, "Ironvale: Tank Battles");
  EXPECT_EQ(channels[0].importance, services::NotificationImportance::High);
}

// The name is the key, not the number in the first argument: 1 and 2 differ, yet only the second
// notification is left.
TEST_F(DeviceTest, SchedulingANameAgainReplacesItsNotification) {
  PushNotification::Init();
  PushNotification::AddPushNotification(1, "energy_full", 3600, 0, "Energy", "first");
  PushNotification::AddPushNotification(2, "energy_full", 7200, 0, "Energy", "second");
  auto scheduled = Scheduler().Scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].notification.text, "second");
  EXPECT_EQ(scheduled[0].channelId, "NotificationId");
  EXPECT_TRUE(scheduled[0].notification.autoCancel);
  // The data is 1 although the second call passed 2, so it does not follow the first argument.
  EXPECT_EQ(scheduled[0].notification.intentData, R"({"data":1})");
  // The map must point at the replacement, or a later removal by name would miss it.
  EXPECT_EQ(PushNotification::name2NotificationID().at("energy_full"), scheduled[0].id);
}

// A delay of 0 is due at the next frame, while the one with 3600 stays scheduled. One step
// therefore moves exactly one notification to the shown list.
TEST_F(DeviceTest, ADueNotificationIsLoggedAndListed) {
  testsupport::LogCapture log;
  PushNotification::Init();
  PushNotification::AddPushNotification(0, "now", 0, 0, "Come back", "Your tank is repaired");
  PushNotification::AddPushNotification(0, "later", 3600, 0, "Later", "not yet");
  Step();
  auto shown = Scheduler().Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].notification.title, "Come back");
  EXPECT_TRUE(log.Contains("Notification shown: Come back - Your tank is repaired"));
  EXPECT_EQ(Scheduler().Scheduled().size(), 1u);
}

// Removing a name cancels its notification but keeps the name in the map, so the map tells which
// names were used, not what is still scheduled. An unknown name changes nothing.
TEST_F(DeviceTest, RemovingByNameAllOrNothing) {
  PushNotification::Init();
  PushNotification::AddPushNotification(0, "a", 100, 0, "A", "a");
  PushNotification::AddPushNotification(0, "b", 100, 0, "B", "b");
  PushNotification::RemovePushNotification("never");  // unknown: nothing
  PushNotification::RemovePushNotification("a");
  EXPECT_EQ(Scheduler().Scheduled().size(), 1u);
  EXPECT_EQ(PushNotification::name2NotificationID().count("a"), 1u);  // still known
  PushNotification::RemoveAllPushNotification();
  EXPECT_TRUE(Scheduler().Scheduled().empty());
}

// An empty name is refused with a logged error in both directions, and nothing is scheduled.
TEST_F(DeviceTest, EmptyNamesAreLogged) {
  PushNotification::AddPushNotification(0, "", 10, 0, "T", "B");
  PushNotification::RemovePushNotification("");
  EXPECT_TRUE(HasError("PushNotification AddPushNotification, name is null or empty"));
  EXPECT_TRUE(HasError("PushNotification RemovePushNotification, name is null or empty"));
  EXPECT_TRUE(Scheduler().Scheduled().empty());
}

// The silent sign-in runs at Initialize(), the manual one on request. If the silent one succeeded,
// the manual call only raises the already-authenticated event. Otherwise it tries again and
// reports 1 for success or 0 for failure.
TEST_F(DeviceTest, SignInOutcomesRaiseTheirEvents) {
  // silent outcome, manual outcome; then what the events and the user id show
  struct Case {
    const char* silent;
    const char* manual;
    int already;              // OnAlreadyAuthenticate raised
    std::vector<int> manualOver;
    bool signedIn;
  };
  const Case cases[] = {{"success", "success", 1, {}, true},
                        {"failure", "success", 0, {1}, true},
                        {"failure", "failure", 0, {0}, false}};
  for (const Case& c : cases) {
    Restart();
    auto& s = E().MutableSettings();
    s.Set("services.game_services.sign_in", c.silent);
    s.Set("services.game_services.manual_sign_in", c.manual);
    s.Set("services.game_services.user_id", "g_player_7");
    s.Set("services.game_services.delay", 0.1);
    int loginOver = 0, already = 0;
    std::vector<int> manualOver;
    GameServicesSDK::OnLoginOver().Add([&] { ++loginOver; });
    GameServicesSDK::OnAlreadyAuthenticate().Add([&] { ++already; });
    GameServicesSDK::OnManualOver().Add([&](int r) { manualOver.push_back(r); });
    // The journal keeps the lines of earlier cases over Restart(), so only the difference counts
    // for this one.
    const size_t before = Calls("game_services", "Authenticate").size();
    GameServicesSDK::Initialize();
    // The answer takes the configured delay, so right after the call the login cannot be over yet.
    EXPECT_FALSE(GameServicesSDK::GetIsLoginOver());
    Step(10);
    // Raised for a failed silent sign-in as well: it says that the attempt has ended, not that it
    // worked.
    EXPECT_EQ(loginOver, 1) << c.silent;
    EXPECT_TRUE(GameServicesSDK::GetIsLoginOver());
    GameServicesSDK().ManualAuthenticate();
    Step(10);
    EXPECT_EQ(already, c.already) << c.silent << c.manual;
    EXPECT_EQ(manualOver, c.manualOver) << c.silent << c.manual;
    // The user id is absent, not empty, as long as nobody is signed in.
    EXPECT_EQ(GameServicesSDK::GetUserID().has_value(), c.signedIn);
    if (c.signedIn) {
      EXPECT_EQ(*GameServicesSDK::GetUserID(), "g_player_7");
    }
    // A successful silent sign-in is not repeated by the manual one.
    EXPECT_EQ(Calls("game_services", "Authenticate").size() - before, c.already ? 1u : 2u);
  }
}

// Five entries become three. Yes and no in either case of letters turn into the texts "true" and
// "false", and other text is copied unchanged.
TEST_F(DeviceTest, JavaHashMapsTakeTheTextEntries) {
  // The thread check compares against the thread registered here, so this comes before the first
  // map is made.
  ThreadUtil::InitMainThread();
  AndroidTool::ObjectMap meta;
  meta["a"] = std::string("Yes");
  meta["b"] = std::string("NO");
  meta["c"] = std::string("maybe");
  meta["d"] = 42;               // not text: skipped
  meta["e"] = std::any{};       // absent: skipped
  engine::AndroidJavaObject map = AndroidTool::CreateJavaHashMap(meta);
  EXPECT_EQ(map.ClassName(), "java.util.HashMap");
  EXPECT_EQ(map.Call<int>("size"), 3);
  EXPECT_EQ(map.Call<std::string>("get", "a"), "true");
  EXPECT_EQ(map.Call<std::string>("get", "b"), "false");
  EXPECT_EQ(map.Call<std::string>("get", "c"), "maybe");
  // An absent map gives an empty Java map, not a null object.
  EXPECT_EQ(AndroidTool::CreateJavaHashMap(std::optional<TextMap>{}).Call<int>("size"), 0);
  EXPECT_EQ(AndroidTool::CreateJavaHashMap(TextMap{{"k", "v"}}).Call<std::string>("get", "k"), "v");
}

// The same call that works on the main thread must throw on a worker.
TEST_F(DeviceTest, JavaHashMapsOffTheMainThreadFailTheThreadCheck) {
  ThreadUtil::InitMainThread();
  bool threw = false;
  // The exception is caught inside the worker, because one that leaves a thread's function ends
  // the whole process. The plain bool is enough, as it is read only after join().
  std::thread worker([&] {
    try {
      AndroidTool::CreateJavaHashMap(TextMap{{"k", "v"}});
    } catch (const AndroidJavaThreadCheckException&) {
      threw = true;
    }
  });
  worker.join();
  EXPECT_TRUE(threw);
  Step();  // the log line reaches the main thread
}

}  // namespace
