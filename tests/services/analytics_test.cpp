// Analytics and attribution through their desktop journals: once-only and first-time
// rules, timed events, events that wait for cloud analytics to become ready (answered
// on the service's thread), and play-time accounting over focus changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "services/AttributionSDK.h"
#include "services/CloudAnalyticsSDK.h"
#include "services/CommonTool.h"
#include "services/EventAnalyticsSDK.h"
#include "services/Logger.h"
#include "services/LoggerHelper.h"
#include "services/ReporterTool.h"
#include "services/backend/ServiceJournal.h"

using services::CloudAnalyticsSDK;
using services::CommonTool;
using services::EventAnalyticsSDK;
using services::Logger;
using services::LoggerHelper;
using services::ReporterTool;
using services::TextMap;

namespace {

using Json = nlohmann::ordered_json;

// Reads results back from the journals, which live in the persistent folder and go on growing over
// Restart(). Counts in these tests therefore cover all launches of one test.
class AnalyticsTest : public servicestest::ServicesTest {
 protected:
  AnalyticsTest() { Logger::ResetState(); }
  std::vector<std::string> Events(const std::string& service, const std::string& call) {
    std::vector<std::string> out;
    for (auto& line : Calls(service, call)) out.push_back(line["event"]);
    return out;
  }
  // Needed in each launch that checks LogEvent lines: until the service is ready, events are held
  // in a queue and do not appear in the journal.
  void CloudReady() {
    E().MutableSettings().Set("services.cloud_analytics.ready_delay_ms", 0);
    CloudAnalyticsSDK::Initialize();
    ASSERT_TRUE(StepUntil([] { return CloudAnalyticsSDK::IsReady(); }));
  }
};

// Four calls yield two events: the repeat of 101 is dropped both in the same launch and after the
// restart. 1011 begins with 101 and still counts as a new step, so the ids are compared whole.
TEST_F(AnalyticsTest, ANewbieGuideStepIsReportedOncePerInstallation) {
  CloudReady();
  ReporterTool::ReportNewbieGuide("101");
  ReporterTool::ReportNewbieGuide("101");
  Restart();
  CloudReady();
  ReporterTool::ReportNewbieGuide("101");
  ReporterTool::ReportNewbieGuide("1011");
  EXPECT_EQ(Events("attribution", "SendEvent"), (std::vector<std::string>{"newbie_guide", "newbie_guide"}));
  auto cloud = Calls("cloud_analytics", "LogEvent");
  ASSERT_EQ(cloud.size(), 2u);
  // The inner pair makes this a JSON object with one key, not an array of two texts.
  EXPECT_EQ(cloud[0]["properties"], (Json{{"step_id", "101"}}));
  EXPECT_EQ(cloud[1]["properties"], (Json{{"step_id", "1011"}}));
  auto first = Calls("event_analytics", "TrackFirst");
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]["event"], "guide_completed");
  // The step id is also the check id, so each step has its own first time under the shared event
  // name.
  EXPECT_EQ(first[0]["first_check_id"], "101");
  EXPECT_EQ(first[0]["properties"], (Json{{"step_id", "101"}}));
}

// Two launches of two calls make four. With the once flag a single event is left; without it all
// four go out.
TEST_F(AnalyticsTest, OnceOnlyAttributionEventsSurviveARestart) {
  // event name, once flag, how many reached the service over two launches of two calls
  struct Case {
    const char* name;
    bool once;
    int sent;
  };
  const Case cases[] = {{"af_first_open", true, 1}, {"af_level_up", false, 4}};
  for (const Case& c : cases) {
    for (int launch = 0; launch < 2; ++launch) {
      Restart();
      ReporterTool::SendAttributionEvent(c.name, TextMap{}, c.once);
      // Absent values are passed on the second call to show that they count as the same event and
      // do not stop it from being sent.
      ReporterTool::SendAttributionEvent(c.name, std::nullopt, c.once);
    }
    // The journal still holds the previous case's events, hence the count by name.
    auto sent = Events("attribution", "SendEvent");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), c.name), c.sent) << c.name;
  }
}

// An empty name or absent values drop the event for both services, while an empty map is a valid
// set of values. Only the third call gets through.
TEST_F(AnalyticsTest, ReportEventNeedsANameAndValues) {
  CloudReady();
  ReporterTool::ReportEvent("", TextMap{{"a", "1"}});
  ReporterTool::ReportEvent("no_values", std::nullopt);
  ReporterTool::ReportEvent("empty_values", TextMap{});
  EXPECT_EQ(Events("attribution", "SendEvent"), (std::vector<std::string>{"empty_values"}));
  EXPECT_EQ(Events("cloud_analytics", "LogEvent"), (std::vector<std::string>{"empty_values"}));
}

// Events logged early are queued and must come out ahead of anything logged once the service is
// ready, whatever moment the answer arrives.
TEST_F(AnalyticsTest, EventsLoggedBeforeCloudAnalyticsIsReadyFollowInOrder) {
  // Long enough that a loaded machine still logs the first three before the answer.
  E().MutableSettings().Set("services.cloud_analytics.ready_delay_ms", 500);
  CloudAnalyticsSDK::Initialize();
  // The three events cover one value, absent values and two values, so the check below also shows
  // that the queue keeps each event's properties.
  CloudAnalyticsSDK::LogEvent("one", TextMap{{"k", "1"}});
  CloudAnalyticsSDK::LogEvent("two", std::nullopt);
  CloudAnalyticsSDK::LogEvent("three", TextMap{{"a", "x"}, {"b", "y"}});
  EXPECT_EQ(CloudAnalyticsSDK::WaitingCount(), 3u);
  EXPECT_TRUE(Calls("cloud_analytics", "LogEvent").empty());
  // Logged while the answer may be arriving: still after the waiting ones.
  ASSERT_TRUE(StepUntil([] {
    // The fourth event is logged in the very check that first sees the service ready, with no
    // frame in between. Returning true right after ends the wait, so it is logged once.
    if (!CloudAnalyticsSDK::IsReady()) return false;
    CloudAnalyticsSDK::LogEvent("four", TextMap{});
    return true;
  }));
  auto logged = Calls("cloud_analytics", "LogEvent");
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(Events("cloud_analytics", "LogEvent"), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(logged[0]["properties"], (Json{{"k", "1"}}));
  // Absent values are journaled as an empty object, not as null.
  EXPECT_EQ(logged[1]["properties"], Json::object());
  // Comparing the text also fixes the order of the keys.
  EXPECT_EQ(logged[2]["properties"].dump(), R"({"a":"x","b":"y"})");
  EXPECT_EQ(CloudAnalyticsSDK::WaitingCount(), 0u);
  EXPECT_EQ(Calls("cloud_analytics", "SetUserId").size(), 1u);
}

// Any event logged before or after the failed check stays in the queue: "early" and "late" make a
// waiting count of two, and the journal has no LogEvent line.
TEST_F(AnalyticsTest, AFailedDependencyCheckIsLoggedAndEventsKeepWaiting) {
  E().MutableSettings().Set("services.cloud_analytics.dependency_status", "UnavailableMissing");
  E().MutableSettings().Set("services.cloud_analytics.ready_delay_ms", 0);
  LoggerHelper::Instance()->Startup();  // brings the worker thread's error to the main thread
  CloudAnalyticsSDK::Initialize();
  CloudAnalyticsSDK::LogEvent("early", TextMap{});
  auto logged = [] {
    for (const std::string& line : Logger::PendingErrors()) {
      if (line.find("UnavailableMissing") != std::string::npos) return true;
    }
    return false;
  };
  // Waiting for the error first makes the checks below meaningful, since IsReady() is also false
  // before any answer has come.
  ASSERT_TRUE(StepUntil(logged));
  CloudAnalyticsSDK::LogEvent("late", TextMap{});
  EXPECT_FALSE(CloudAnalyticsSDK::IsReady());
  EXPECT_EQ(CloudAnalyticsSDK::WaitingCount(), 2u);
  EXPECT_TRUE(Calls("cloud_analytics", "LogEvent").empty());
}

// Ending an event that was never started writes nothing, a second start does not add a second
// timer, and a second end finds none running. Five calls leave one Track line.
TEST_F(AnalyticsTest, TimedEventsEndOnceAndOnlyWhenStarted) {
  EventAnalyticsSDK::TimeEventEnd("never_started");
  EventAnalyticsSDK::TimeEventStart("first_gameloads");
  EventAnalyticsSDK::TimeEventStart("first_gameloads");
  EXPECT_TRUE(EventAnalyticsSDK::IsTimedEventRunning("first_gameloads"));
  EventAnalyticsSDK::TimeEventEnd("first_gameloads");
  EventAnalyticsSDK::TimeEventEnd("first_gameloads");
  auto tracked = Calls("event_analytics", "Track");
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0]["event"], "first_gameloads");
  // The duration stands beside the event name on the line, not among its properties.
  EXPECT_TRUE(tracked[0].contains("#duration"));
  EXPECT_FALSE(EventAnalyticsSDK::IsTimedEventRunning("first_gameloads"));
}

// Two launches with the same application id. The distinct id stays the same and is handed to
// attribution each time, while the first-device event counts only once.
TEST_F(AnalyticsTest, InitializeSharesTheDistinctIdAndAddsTheDeviceOnce) {
  E().MutableSettings().Set("services.event_analytics.app_id", "0123456789abcdef0123456789abcdef");
  E().MutableSettings().Set("services.event_analytics.server", "http://127.0.0.1:8991");
  EventAnalyticsSDK::Initialize();
  const std::string id = EventAnalyticsSDK::DistinctID();
  ASSERT_FALSE(id.empty());
  Restart();
  E().MutableSettings().Set("services.event_analytics.app_id", "0123456789abcdef0123456789abcdef");
  EventAnalyticsSDK::Initialize();
  EXPECT_EQ(EventAnalyticsSDK::DistinctID(), id);  // kept by the service across launches

  auto data = Calls("attribution", "SetAdditionalData");
  // One line per launch, since the id is shared again at every Initialize().
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0]["properties"], (Json{{"ta_distinct_id", id}}));
  auto users = Calls("attribution", "SetCustomerUserId");
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0]["id"], id);

  auto first = Calls("event_analytics", "TrackFirst");
  // The second launch still writes a TrackFirst line; its "recorded" flag is false, which is how
  // the journal shows that the event did not count again.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]["event"], "first_device_add");
  EXPECT_TRUE(first[0]["recorded"].get<bool>());
  EXPECT_FALSE(first[1]["recorded"].get<bool>());
  // The time differs from run to run, so only the length of its text is checked.
  EXPECT_EQ(first[0]["properties"]["device_activate_time"].get<std::string>().size(), 19u);

  // Identifiers never reach the journal whole.
  auto start = Calls("event_analytics", "Start");
  ASSERT_EQ(start.size(), 2u);
  EXPECT_EQ(start[0]["app_id"], "0123...");
  EXPECT_EQ(start[0]["server"], "http...");
}

// Play time is the time between gaining and losing focus. The clock moves 90, 600, 30 and 45
// seconds; the 600 fall while the focus is away and are left out, which gives 90, 30 and 45.
TEST_F(AnalyticsTest, PlayTimeIsReportedOnLossOfFocusAndCarriedOverAQuit) {
  int32_t now = 1'700'000'000;
  // The clock reads the local variable by reference, so adding to it moves time on. It is
  // installed again after the restart.
  auto useClock = [&] { ReporterTool::SetClock([&] { return now; }); };
  useClock();
  ReporterTool::OnApplicationFocus(false);  // before Start: nothing
  ReporterTool::RecordOnlineTime();         // nor here
  ReporterTool::Start();
  now += 90;
  ReporterTool::OnApplicationFocus(false);  // 90 s of play
  now += 600;
  ReporterTool::OnApplicationFocus(true);   // the time away is not play
  now += 30;
  ReporterTool::OnApplicationFocus(false);  // 30 s
  ReporterTool::OnApplicationFocus(true);
  now += 45;
  // Recording stores the seconds without sending them. They go out at the next Start(), which also
  // sets the stored value back to zero.
  ReporterTool::RecordOnlineTime();  // quitting: 45 s wait for the next launch
  E().GetPrefs().Save();
  Restart();
  useClock();
  ReporterTool::Start();
  ReporterTool::Start();  // nothing stored any more
  std::vector<std::string> seconds;
  for (auto& line : Calls("attribution", "SendEvent")) {
    EXPECT_EQ(line["event"], "online_time");
    // Seconds are sent as text, so they are compared as strings.
    seconds.push_back(line["properties"]["seconds"]);
  }
  EXPECT_EQ(seconds, (std::vector<std::string>{"90", "30", "45"}));
  EXPECT_EQ(E().GetPrefs().GetInt("OnlineTime"), 0);
}

// Keys stay in the order given, so b comes before a in the second case. Absent and empty maps both
// give {}, and quotes and backslashes are escaped.
TEST_F(AnalyticsTest, DictionaryToJsonIsFlatAndInOrder) {
  // entries, expected text
  const std::pair<std::optional<TextMap>, std::string> cases[] = {
      {TextMap{{"a", "1"}, {"b", "x"}}, R"({"a":"1","b":"x"})"},
      {TextMap{{"b", "2"}, {"a", "1"}}, R"({"b":"2","a":"1"})"},
      {TextMap{}, "{}"},
      {std::nullopt, "{}"},
      {TextMap{{"say", "\"hi\"\\"}}, R"({"say":"\"hi\"\\"})"},
  };
  for (const auto& [map, text] : cases) {
    EXPECT_EQ(ReporterTool::DictionaryToJson(map), text);
    // The two classes each offer this function and must agree on every case.
    EXPECT_EQ(CommonTool::DictionaryToJson(map), text);
  }
  // Seventeen characters is {"a":"1","b":"x"} without a single space.
  EXPECT_EQ(CommonTool::DictionaryToJson(TextMap{{"a", "1"}, {"b", "x"}}).size(), 17u);
}

}  // namespace

namespace {

// Works on a journal file of its own and needs no engine. Concealing is static, so the values are
// registered before the journal object exists.
TEST(ServiceJournalTest, ConcealedValuesKeepOnlyTheirFirstFourCharacters) {
  testsupport::TempDir dir;
  services::ServiceJournal::Conceal("abcdef0123");
  services::ServiceJournal::Conceal("abcdef0123456789");  // begins with the one above
  services::ServiceJournal::Conceal("key");               // too short to matter
  services::ServiceJournal journal("test", dir / "test.jsonl");
  // The third argument lands under "properties" and the fourth at the top level of the line;
  // concealing has to reach both, and lists inside them.
  journal.Write("Call", "ev", Json{{"id", "abcdef0123456789"}, {"url", "http://x/abcdef0123/y"}, {"n", 5}},
                Json{{"list", {"abcdef0123", "key"}}});
  std::string line = dir.Read("test.jsonl");
  Json parsed = Json::parse(line);
  // The longer value has to win. If the shorter one were replaced first, the text would read
  // abcd...456789 and show the end of the identifier.
  EXPECT_EQ(parsed["properties"]["id"], "abcd...");
  // A concealed value is also replaced in the middle of a longer text.
  EXPECT_EQ(parsed["properties"]["url"], "http://x/abcd.../y");
  EXPECT_EQ(parsed["list"], (Json{"abcd...", "key"}));
  EXPECT_EQ(line.find("abcdef"), std::string::npos);
}

}  // namespace
