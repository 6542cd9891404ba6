/*
 * Pins down the text Logger produces and where it goes: stamped lines to the engine log, report
 * lines with the client's context to the pending list and the crash reporter, and a short plain
 * line to the terminal. Errors logged off the main thread pass through LoggerHelper and turn up
 * one frame later. The tests read Logger's static pending list and a capture of the engine log;
 * crash reports are flushed before their files or output are read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <thread>

#include "services/Logger.h"
#include "services/LoggerHelper.h"
#include "support/HostFixture.h"
#include "support/ReportFiles.h"

using launch::URLSetting;
using services::Logger;
using services::LoggerHelper;
using testsupport::MessageOf;

namespace {

class LoggerTest : public testsupport::HostTest {
 protected:
  // Fixes the device values that go into each report line, so the full line can be compared as
  // text: they appear as "device:Bench-7/u-42".
  LoggerTest() {
    E().MutableSettings().Set("device.model", "Bench-7");
    E().MutableSettings().Set("device.unique_id", "u-42");
  }
  testsupport::LogCapture console_;
};

TEST_F(LoggerTest, LogWritesATimeStampedConsoleLine) {
  // columns: call, expected message after the stamp
  Logger::Log("Level {0} of {1}", 3, 4);
  Logger::Log("50% {done}");  // no values: the text as it is
  Logger::Log("bad {2}", 1);  // a template that does not fit its values
  auto lines = console_.Messages(engine::LogType::Log);
  ASSERT_EQ(lines.size(), 3u);
  // Group 1 is the text after the stamp. The date and time are checked for their shape only, since
  // the clock's value differs from run to run.
  std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d -- (.*)$)");
  std::smatch m;
  std::string expected[] = {"Level 3 of 4", "50% {done}", "bad {2} (cannot be formatted: argument not found)"};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(std::regex_match(lines[i], m, stamp)) << lines[i];
    EXPECT_EQ(m[1], expected[i]);
  }
  console_.Clear();
  Logger::Log(42);
  EXPECT_EQ(console_.Messages(engine::LogType::Log), std::vector<std::string>{"42"}) << "any other value has no stamp";
}

// The scene name and channel are not set here: "Launch" and "outnet" are the values Logger already
// holds. The message comes last, after a line break and between two spaces, which is what
// MessageOf relies on in the other tests.
TEST_F(LoggerTest, LogErrorBuildsTheReportLineWithTheClientsContext) {
  Logger::clientVersion = "1.0.2";
  Logger::loginUid = "77";
  Logger::localIP = "127.0.0.1";
  Logger::platName = "android";
  Logger::DEBUG_BUILD_VER = "B7";
  Logger::LogError("hit {0} for {1}", 3, "tank");
  ASSERT_EQ(Logger::PendingErrors().size(), 1u);
  EXPECT_EQ(LastError(),
            "clientversion:1.0.2 uid: 77 device:Bench-7/u-42 ip:127.0.0.1 platname:android platChannel:outnet "
            "scenename:Launch debug_build_ver:B7 \n hit 3 for tank ");
  EXPECT_TRUE(console_.All().empty()) << "report lines do not go through the engine log";
}

TEST_F(LoggerTest, AssertLogsOnlyWhenTheConditionFails) {
  Logger::Assert(true, "never {0}", 1);
  EXPECT_TRUE(Logger::PendingErrors().empty());
  Logger::Assert(false, "x");
  // The prefix and the line break belong to the message, so the caller's text starts on a line of
  // its own.
  EXPECT_EQ(MessageOf(LastError()), "Assert failed! Message:\nx");
}

TEST_F(LoggerTest, EveryErrorLineReachesTheCrashReporterAtOnce) {
  auto folder = dir_.Path() / "reports";
  ASSERT_TRUE(engine::CrashReport::Start("0123456789", folder));
  Logger::LogError("first");
  Logger::LogError("second");
  engine::CrashReport::Flush();
  auto reports = testsupport::ReadReports(folder, "handled-");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[1].find("name: LogError\nreason: error\n"), std::string::npos);
  // A report carries the whole pending line, context included, at the head of its stack section,
  // so the two destinations can be matched line for line.
  EXPECT_NE(reports[1].find("-- stack\n" + Logger::PendingErrors()[1]), std::string::npos) << reports[1];
}

// What the terminal shows of errors: the message as one plain line. The report line's
// context (device ids included) goes to the crash reporter and the upload only; the
// reporter's own banner shows in its debug mode alone; an engine error forwarded into the
// log is not shown a second time.
TEST_F(LoggerTest, TheConsoleShowsEachErrorAsOnePlainLine) {
  ASSERT_TRUE(engine::CrashReport::Start("0123456789", dir_.Path() / "reports"));
  URLSetting::REPORT_ERROR_URL = "http://127.0.0.1:9/report";
  // Making the helper with the address set turns on the forwarding of engine errors. The last row
  // needs it: that error enters the log as well and must still be shown once.
  LoggerHelper::Instance();
  engine::Log::SetConsoleEcho(true);
  // The echo is a global switch, so a destructor turns it off on whichever way the test is left;
  // otherwise later tests would print to the terminal.
  struct Quiet {
    ~Quiet() { engine::Log::SetConsoleEcho(false); }
  } quiet;
  // columns: what the host does, what stderr shows
  struct Row {
    std::function<void()> act;
    std::string shown;
  };
  const Row rows[] = {
      {[] { Logger::LogError("{0}:{1}", "http://127.0.0.1:8000/x", "Couldn't connect to server"); },
       "[Error] http://127.0.0.1:8000/x:Couldn't connect to server\n"},
      {[] { Logger::Assert(false, "bad {0}", 7); }, "[Error] Assert failed! Message:\nbad 7\n"},
      {[] { engine::Log::Error("the engine broke"); }, "[Error] the engine broke\n"},
  };
  for (const Row& row : rows) {
    testing::internal::CaptureStderr();
    row.act();
    // Flushed inside the capture, so that anything the reporter prints for this row is counted
    // against it and not against the next one.
    engine::CrashReport::Flush();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.shown);
  }
  engine::CrashReport::SetDebugMode(true);
  testing::internal::CaptureStderr();
  Logger::LogError("with the reporter in debug mode");
  engine::CrashReport::Flush();
  std::string debug = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(debug.starts_with("[Error] with the reporter in debug mode\n")) << debug;
  EXPECT_NE(debug.find("crash report (LogError, error)"), std::string::npos) << debug;
}

// Keeps a frame of its own on the stack: noinline stops it from merging into the test, and the
// empty asm after the call stops the call from becoming a tail call, which would drop this frame
// before the trace is taken.
__attribute__((noinline)) void ReportFromHere() {
  Logger::LogStackTrace("where am I");
  asm volatile("" ::: "memory");
}

TEST_F(LoggerTest, LogStackTraceListsTheCallersFrames) {
  ReportFromHere();
  // "where am I\n" is 11 characters long, so the first frame starts at index 11 and runs to the
  // next line break.
  std::string msg = MessageOf(LastError());
  ASSERT_TRUE(msg.starts_with("where am I\n")) << msg;
  // "<file> <method>" per frame, the caller first.
  std::string first = msg.substr(11, msg.find('\n', 11) - 11);
  EXPECT_THAT(first, ::testing::MatchesRegex(".*logger_test\\.cpp .*ReportFromHere\\(\\)")) << msg;
  EXPECT_NE(msg.find("LogStackTraceListsTheCallersFrames"), std::string::npos) << msg;
}

TEST_F(LoggerTest, UseMemoryIsWholeMebibytes) {
  EXPECT_THAT(Logger::useMemory(), ::testing::MatchesRegex("[0-9]+ mb"));
}

TEST_F(LoggerTest, ErrorsFromOtherThreadsAreReportedOnTheMainThreadsNextFrame) {
  // The helper has to exist, since its frame update is what takes over the lines left by other
  // threads.
  LoggerHelper::Instance()->Startup();
  std::thread([] {
    Logger::LogError("direct {0}", 1);  // not the main thread: handed over
    Logger::LogErrorToMainThread("posted {0}", 2);
    Logger::LogToMainThread("plain {0}", 3);
  }).join();
  EXPECT_TRUE(Logger::PendingErrors().empty());
  Step();
  ASSERT_EQ(Logger::PendingErrors().size(), 2u);
  // Both ways of handing over an error end in the pending list in the order of the calls, while
  // the plain message goes to the console instead.
  EXPECT_EQ(MessageOf(Logger::PendingErrors()[0]), "direct 1");
  EXPECT_EQ(MessageOf(Logger::PendingErrors()[1]), "posted 2");
  auto logs = console_.Messages(engine::LogType::Log);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_TRUE(logs[0].ends_with(" -- plain 3")) << logs[0];
}

TEST_F(LoggerTest, WaitingLinesAreBounded) {
  // Five more than the limit: e0 to e4 are pushed out, which leaves e5 at the front and the size
  // at the limit.
  for (size_t i = 0; i < Logger::kMaxPendingErrors + 5; ++i) Logger::LogError("e{0}", i);
  ASSERT_EQ(Logger::PendingErrors().size(), Logger::kMaxPendingErrors);
  EXPECT_EQ(MessageOf(Logger::PendingErrors().front()), "e5") << "the oldest go first";
}

}  // namespace
