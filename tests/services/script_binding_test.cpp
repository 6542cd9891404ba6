// The platform services from real Lua: their names and members, rewarded-video events
// subscribed from Lua and raised by the simulated ad network's thread, Loom from Lua, the
// log's script forms, the services' maps and JSON properties, Java hash maps, hotfixes of
// a static, an instance method and a constructor, and replacements seen only on the main
// thread while other threads log.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ServicesFixture.h"
#include "engine/hotfix/Slots.h"
#include "services/CloudAnalyticsSDK.h"
#include "services/EventAnalyticsUserProperties.h"
#include "services/Logger.h"
#include "services/LoggerHelper.h"
#include "services/Loom.h"
#include "services/RewardedVideo.h"
#include "services/ScriptClasses.h"
#include "services/ThreadUtil.h"
#include "services/backend/SimulatedAdNetwork.h"
#include "support/ScriptRunner.h"

using services::CloudAnalyticsSDK;
using services::EventAnalyticsUserProperties;
using services::Logger;
using services::LoggerHelper;
using services::Loom;
using services::RegisterServicesScriptClasses;
using services::RewardedVideo;
using services::ThreadUtil;

namespace {

using Json = nlohmann::ordered_json;

// Joins the services' host with a Lua runner. Logger and ThreadUtil keep their state in statics
// that outlive a test, so both the constructor and the destructor reset them.
class ServicesScriptTest : public servicestest::ServicesTest, public testsupport::ScriptRunner {
 protected:
  using ScriptRunner::Run;  // testing::Test has a Run of its own
  ServicesScriptTest() {
    Logger::ResetState();
    // Zero stands for a main thread that has not been named yet, which the tests of ThreadUtil and
    // the Java maps start from.
    ThreadUtil::mainThreadId = 0;
    auto& s = E().MutableSettings();
    s.Set("services.ads.ad_unit_id", "0123456789abcdef");
    s.Set("services.ads.sdk_key", std::string(86, 'k'));
    // Without delays the simulated ad network answers as soon as its thread gets to it, and the
    // tests need not step through waiting time.
    for (const char* key : {"services.ads.init_delay_ms", "services.ads.load_delay_ms", "services.ads.show_delay_ms"}) {
      s.Set(key, 0);
    }
    // The classes are registered before the runner starts, so scripts find them from their first
    // line.
    RegisterServicesScriptClasses();
    Start();
  }
  ~ServicesScriptTest() override {
    // Lua stops first, while the engine and the services its functions refer to still exist; the
    // statics are reset after that.
    Stop();
    Logger::ResetState();
    ThreadUtil::mainThreadId = 0;
  }
  // Gives an empty string when nothing is pending, because back() on an empty list is undefined.
  std::string LastError() const { return Logger::PendingErrors().empty() ? std::string() : Logger::PendingErrors().back(); }
};

// The rows run in order and share one Lua state, which matters for Loom: it reads as not
// initialized, then Loom.ins creates the dispatcher, and the same expression then gives true.
TEST_F(ServicesScriptTest, ClassesAndMembersAreReachableByTheirLuaNames) {
  // columns: a Lua expression, what tostring makes of its value
  struct Case {
    const char* expr;
    const char* text;
  } cases[] = {
      {"Logger.sceneName", "Launch"},
      {"Logger.platChannel", "outnet"},
      {"LoggerHelper.LOG_TYPE.LOG_ERR", "1"},
      {"ThreadUtil.mainThreadId", "0"},
      {"ThreadUtil.IsCurrentMainThread()", "false"},
      {"CrashReportSDK.IsValidAppId('0123456789')", "true"},
      {"AndroidJavaThreadCheckException('made in a test').Message", "made in a test"},
      {"RewardedVideo.LTVKey", "LTVKey"},
      {"RewardedVideo.EventADSuccessRevenue", "ad_successRevenue"},
      {"RewardedVideo.GetLastErrorCode()", "204"},
      {"RewardedVideo.IsRetryPending", "false"},
      {"EventAnalyticsSuperProperties.obsidian_chest_key", "obsidian_chest_key"},
      {"EventAnalyticsUserProperties.subscription_week_end_time", "subscription_week_end_time"},
      {"EventAnalyticsUserProperties.first_pay_time", "first_pay_time"},
      {"CloudAnalyticsSDK.IsReady", "false"},
      {"AttributionSDK.RevenueKey", "af_revenue"},
      {"AttributionSDK.Instance.gameObject.transform.parent.gameObject.name", "Boot"},
      {"ReporterTool.EventNewbieGuide", "newbie_guide"},
      {"ReporterTool.isStarted", "false"},
      {"PushNotification.NotificationIdKey", "NotificationId"},
      {"GameServicesSDK.GetIsLoginOver()", "false"},
      {"GameServicesSDK.GetUserID()", "nil"},
      {"Loom.isInitialized", "false"},
      {"Loom.ins.gameObject.name", "Loom"},
      {"Loom.isInitialized", "true"},
      // Entries of a table go in the order of their keys.
      {"CommonTool.DictionaryToJson({b = 'x', a = 1})", R"({"a":"1","b":"x"})"},
      {"ReporterTool.DictionaryToJson(nil)", "{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(LuaText(c.expr), c.text) << c.expr;
  // The stage table must come out of pairs() in its own order, from the first threshold to the
  // last, which a plain Lua table would not promise. The two assignments check that Lua writes
  // reach the C++ statics.
  Run(R"lua(
    local order = {}
    for name, threshold in pairs(RewardedVideo.TLVStageDic) do order[#order + 1] = name end
    assert(table.concat(order, " ") == "ltv_first_0.08 ltv_second_0.12 ltv_third_0.16 ltv_0.3 ltv_0.4 ltv_0.5")
    EventAnalyticsUserProperties.first_pay_time = "first_pay_at"
    Logger.clientVersion = "1.4.0"
  )lua");
  EXPECT_EQ(EventAnalyticsUserProperties::first_pay_time, "first_pay_at");
  // Put back by hand, since the static would carry the changed name into later tests.
  EventAnalyticsUserProperties::first_pay_time = "first_pay_time";
  EXPECT_EQ(Logger::clientVersion, "1.4.0");
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
}

TEST_F(ServicesScriptTest, RewardedVideoEventsSubscribedFromLuaAreRaisedByTheAdNetwork) {
  // onLoaded is kept in a global so that the very same function can be passed to Remove later; the
  // other listeners are never removed and can stay anonymous.
  Run(R"lua(
    loaded, played, closed = 0, 0, {}
    onLoaded = function() loaded = loaded + 1 end
    RewardedVideo.OnRewardedVideoAdLoaded:Add(onLoaded)
    RewardedVideo.OnRewardedVideoAdPlay:Add(function() played = played + 1 end)
    RewardedVideo.OnRewardedVideoAdPlayClosed:Add(function(reward) closed[#closed + 1] = reward end)
    RewardedVideo.InitializeSdk()
  )lua");
  // The event starts on the network's thread and reaches Lua while frames run, so the test steps
  // until the count changes rather than for a fixed time.
  ASSERT_TRUE(StepUntil([&] { return Eval<int>("loaded") == 1; }));
  EXPECT_TRUE(Eval<bool>("RewardedVideo.IsRewardedAdReady()"));

  // The listener leaves before the show, because closing this ad loads another one, which would
  // raise the loaded event a second time.
  Run(R"lua(
    RewardedVideo.OnRewardedVideoAdLoaded:Remove(onLoaded)
    RewardedVideo.ShowRewardedAd("shop")
  )lua");
  ASSERT_TRUE(StepUntil([&] { return Eval<int>("#closed") == 1; }));
  EXPECT_EQ(LuaText("closed[1]"), "true");
  EXPECT_EQ(LuaText("played"), "1");
  // The next ad loads after the close; the listener that left hears nothing of it.
  ASSERT_TRUE(StepUntil([] { return RewardedVideo::IsRewardedAdReady(); }));
  // Two more frames give a late event the chance to arrive before the counter is read.
  Step(2);
  EXPECT_EQ(LuaText("loaded"), "1");
  EXPECT_EQ(LuaText("RewardedVideo.OnRewardedVideoAdLoaded.Count"), "0");
}

TEST_F(ServicesScriptTest, LoomRunsLuaActionsWithTheirOwnParameterInQueueOrder) {
  // Lua compares plain tables by identity, so "same table" proves that the parameter comes back as
  // the object itself. The third action raises an error ahead of the fourth, which must run all
  // the same.
  Run(R"lua(
    got = {}
    local box = { name = "box" }
    Loom.QueueOnMainThread(function(p) got[#got + 1] = (p == box) and "same table" or "a copy" end, box)
    Loom.QueueOnMainThread(function(p) got[#got + 1] = "later " .. p end, "x", 0.05)
    Loom.QueueOnMainThread(function(p) error("action broke") end, nil)
    Loom.QueueOnMainThread(function(p) got[#got + 1] = "after the failure" end, nil)
  )lua");
  // A host thread queues too.
  std::thread([] { Loom::QueueOnMainThread([] { Logger::Log("queued by a thread"); }); }).join();
  // Setting up the dispatcher does not run the queue; the actions wait for a frame even though
  // they were queued beforehand.
  Loom::Initialize();
  EXPECT_EQ(LuaText("#got"), "0");  // nothing before the next frame
  Step();
  EXPECT_EQ(LuaText("table.concat(got, ', ')"), "same table, after the failure");
  EXPECT_NE(LastError().find("Loom: a queued action failed"), std::string::npos) << LastError();
  EXPECT_NE(LastError().find("action broke"), std::string::npos) << LastError();
  // The delay of 0.05 s is three frames, so it had not passed after the single step above; six
  // more frames cover it with room to spare.
  Step(6);
  EXPECT_EQ(LuaText("table.concat(got, ', ')"), "same table, after the failure, later x");
}

TEST_F(ServicesScriptTest, LogFormsFromLua) {
  testsupport::LogCapture console;
  // A string takes the template form, with a stamp and its values filled in, whereas a boolean or
  // a number takes the object form. Assert with true adds nothing, which leaves two pending
  // errors: the LogError and the failed Assert.
  Run(R"lua(
    Logger.Log("unit {0} took {1} damage", 3, 2.5)
    Logger.Log(true)
    Logger.Log(12)
    Logger.LogError("bad {0} in {1}", "ammo", "turret")
    Logger.Assert(true, "never")
    Logger.Assert(false, "hp {0}", -1)
  )lua");
  std::vector<std::string> lines = console.Messages(engine::LogType::Log);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[0].ends_with(" -- unit 3 took 2.5 damage")) << lines[0];
  EXPECT_EQ(lines[1], "true");  // the object form, without a time stamp
  EXPECT_EQ(lines[2], "12");
  ASSERT_EQ(Logger::PendingErrors().size(), 2u);
  EXPECT_NE(Logger::PendingErrors()[0].find(" \n bad ammo in turret "), std::string::npos) << Logger::PendingErrors()[0];
  EXPECT_NE(Logger::PendingErrors()[1].find("Assert failed! Message:\nhp -1"), std::string::npos);
  // A table is not accepted as the message, and the script gets an argument error instead of a
  // logged line.
  EXPECT_NE(Fails("Logger.LogError({})").find("bad argument #1"), std::string::npos);
}

TEST_F(ServicesScriptTest, ScriptTablesBecomeServiceMapsAndJsonProperties) {
  // Set before Initialize() runs in the script, so the service becomes ready without a wait.
  E().MutableSettings().Set("services.cloud_analytics.ready_delay_ms", 0);
  Run(R"lua(
    EventAnalyticsSDK.Track("shop_open", { item = "tank", price = 3, tags = { "new", "sale" }, extra = { level = 2.5 } })
    EventAnalyticsSDK.UserAdd("fight_times", 1)
    CloudAnalyticsSDK.Initialize()
    ReporterTool.ReportEvent("stage_clear", { stage = 12, mode = "elite" })
  )lua");
  // Readiness may come some frames after the script, so the recorded calls are read only once it
  // is there.
  ASSERT_TRUE(StepUntil([] { return CloudAnalyticsSDK::IsReady(); }));
  auto tracked = Calls("event_analytics", "Track");
  ASSERT_EQ(tracked.size(), 1u);
  // Track keeps the JSON types: 3 stays a number, the list an array and the inner table an object.
  // Keys come out sorted, which makes the dumped text stable.
  EXPECT_EQ(tracked[0]["properties"].dump(), R"({"extra":{"level":2.5},"item":"tank","price":3,"tags":["new","sale"]})");
  auto added = Calls("event_analytics", "UserAdd");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]["properties"], (Json{{"fight_times", 1}}));
  auto sent = Calls("attribution", "SendEvent");
  ASSERT_EQ(sent.size(), 1u);
  // ReportEvent turns its values into strings, so stage 12 arrives as "12", unlike the typed
  // properties of Track. The same call also reaches cloud analytics, checked below.
  EXPECT_EQ(sent[0]["properties"].dump(), R"({"mode":"elite","stage":"12"})");
  auto logged = Calls("cloud_analytics", "LogEvent");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0]["event"], "stage_clear");
  // A function has no JSON form, so the call fails in the script.
  EXPECT_NE(Fails("EventAnalyticsSDK.Track('x', { f = print })").find("JSON value"), std::string::npos);
}

TEST_F(ServicesScriptTest, JavaHashMapsFromLuaOnTheMainThreadOnly) {
  // No main thread has been named yet, so even this thread is refused; InitMainThread() below
  // makes the calling thread the main one.
  EXPECT_NE(Fails("AndroidTool.CreateJavaHashMap({ a = 'yes' })").find("can only be called from the main thread"),
            std::string::npos);
  Run(R"lua(
    ThreadUtil.InitMainThread()
    local map = AndroidTool.CreateJavaHashMap({ a = "Yes", b = "NO", c = "maybe" })
    assert(map.className == "java.util.HashMap" and not map.isNull)
    got = map:Call("get", "a") .. " " .. map:Call("get", "b") .. " " .. map:Call("get", "c")
    local empty = ThreadCheckAndroidJavaObject.New("java.util.HashMap")
    assert(empty:Call("get", "a") == nil)
  )lua");
  EXPECT_EQ(LuaText("got"), "true false maybe");
}

TEST_F(ServicesScriptTest, HotfixOfAStaticAnInstanceMethodAndAConstructorReachesHostCallers) {
  // A static called by the host: the replacement gets the message and its values as a list.
  Run(R"lua(
    reported = {}
    hotfix.set("Logger", "LogError", function(s, values)
      reported[#reported + 1] = s .. " | " .. tostring(values[0]) .. " | " .. values.Count
    end)
  )lua");
  Logger::LogError("ammo {0} below zero", -2);
  EXPECT_TRUE(Logger::PendingErrors().empty());
  EXPECT_EQ(LuaText("reported[1]"), "ammo {0} below zero | -2 | 1");
  // Clearing the slot brings the built-in body back, as the next call shows by leaving a pending
  // line.
  Run(R"lua(hotfix.clear("Logger", "LogError"))lua");
  Logger::LogError("ammo {0} below zero", -2);
  EXPECT_EQ(Logger::PendingErrors().size(), 1u);

  // An instance method the engine calls every frame: the helper's drain of the back list.
  LoggerHelper::Instance()->Startup();
  // The replacement only counts, so the message queued below stays in the helper's list through
  // three frames.
  Run(R"lua(
    drains = 0
    hotfix.set("LoggerHelper", "Update", function(self) drains = drains + 1 end)
  )lua");
  Logger::LogToMainThread("held back");
  Step(3);
  EXPECT_EQ(LuaText("drains"), "3");
  // The capture begins while the message is still held, so it can only catch the line printed once
  // the built-in Update is back.
  testsupport::LogCapture console;
  Run(R"lua(hotfix.clear("LoggerHelper", "Update"))lua");
  Step();
  EXPECT_TRUE(console.Contains("held back"));

  // A constructor: the dispatcher's component, made by the host.
  Run(R"lua(hotfix.set("Loom", "ctor", function(self) madeLoom = true end))lua");
  Loom::Initialize();
  EXPECT_EQ(LuaText("madeLoom"), "true");
  EXPECT_EQ(LuaText("Loom.ins.gameObject.name"), "Loom");
}

// A Lua state must not be entered by two threads at once, so calls from the worker have to bypass
// the replacement while calls from the main thread go through it.
TEST_F(ServicesScriptTest, ReplacementsRunOnTheMainThreadWhileOtherThreadsLogTheirOwnWay) {
  Run(R"lua(
    heard = 0
    hotfix.set("Logger", "Log", function(s, values) heard = heard + 1 end)
  )lua");
  testsupport::LogCapture console;
  std::atomic<bool> stop{false};
  // The closure holds references to locals of the test, which is sound because the worker is
  // joined before they go out of scope.
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i) Logger::Log("worker line {0}", i);
    stop = true;
  });
  int mine = 0;
  while (!stop) {
    Logger::Log("main line {0}", mine++);
  }
  worker.join();
  // Guarantees at least one call from the main thread, even when the worker finishes before the
  // loop above has begun.
  Logger::Log("main line {0}", mine++);
  EXPECT_EQ(Eval<int>("heard"), mine);  // every main-thread call went to the replacement
  int workerLines = 0;
  for (const std::string& line : console.Messages(engine::LogType::Log)) {
    workerLines += line.find("worker line") != std::string::npos;
    // The replacement does not write to the log, so a main-thread line in the capture would mean
    // the built-in body ran there.
    EXPECT_EQ(line.find("main line"), std::string::npos) << line;
  }
  EXPECT_EQ(workerLines, 200);  // and every worker call ran the log's own body
}

}  // namespace
