/*
 * Drives the process-wide crash reporter and reads back the files it leaves. Handled reports come
 * from direct calls or engine log messages, and the tests flush before reading them. Fatal signals
 * and uncaught exceptions are provoked in a child process, whose files the parent then examines.
 * The fixture stops the reporter before and after each test, because its state would otherwise
 * carry over.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "engine/platform/CrashReport.h"
#include "support/EngineFixture.h"
#include "support/ReportFiles.h"

using namespace engine;
using testsupport::ReadReports;

namespace {

class CrashReportTest : public testsupport::EngineTest {
 protected:
  CrashReportTest() { CrashReport::Stop(); }
  // The extra data handler captures this fixture, so the reporter has to stop before the fixture's
  // members are gone.
  ~CrashReportTest() override { CrashReport::Stop(); }
  std::filesystem::path Folder() const { return dir_.Path() / "persistent/crash_reports"; }
  void StartWithExtra() {
    ASSERT_TRUE(CrashReport::Start("0123456789", Folder()));
    CrashReport::SetExtraDataHandler([this] {
      // Counts the calls, so tests can tell fresh extra data from a stored copy. In the report the
      // keys come out in byte order, with the capital S of ScreenSolution before deviceModel.
      ++handlerCalls_;
      return CrashReport::ExtraData{{"deviceModel", "Bench"}, {"ScreenSolution", "750x1334"}};
    });
  }
  int handlerCalls_ = 0;
};

TEST_F(CrashReportTest, HandledReportIsAFileWithExtraDataLogAndStack) {
  StartWithExtra();
  CrashReport::Log(CrashLogLevel::Info, "warming up");
  CrashReport::ReportException("LogError", "error", "line one\nline two");
  CrashReport::Flush();
  auto reports = ReadReports(Folder(), "handled-");
  ASSERT_EQ(reports.size(), 1u);
  const std::string& r = reports[0];
  for (const char* part : {"kind: handled\n", "name: LogError\n", "reason: error\n", "app_id: 0123456789\n",
                           "-- extra data\nScreenSolution: 750x1334\ndeviceModel: Bench\n", "-- log\n[Info] warming up\n",
                           "-- stack\nline one\nline two\n"}) {
    EXPECT_NE(r.find(part), std::string::npos) << part << "\nin:\n" << r;
  }
  EXPECT_EQ(handlerCalls_, 2) << "once when set, once for the report";
}

TEST_F(CrashReportTest, ReportsFromOtherThreadsCarryTheLastExtraData) {
  StartWithExtra();
  CrashReport::ReportException("first", "main", "");
  // The worker's report must use the data stored earlier: the count stays at 2, one call from
  // setting the handler and one from the first report.
  std::thread([] { CrashReport::ReportException("second", "worker", ""); }).join();
  CrashReport::Flush();
  auto reports = ReadReports(Folder(), "handled-");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[1].find("name: second\nreason: worker"), std::string::npos);
  EXPECT_NE(reports[1].find("deviceModel: Bench"), std::string::npos);
  EXPECT_EQ(handlerCalls_, 2) << "the handler runs on the main thread only";
}

TEST_F(CrashReportTest, NothingBeforeStartAndOnlyTheNewestHandledReportsStay) {
  // Dropped, not queued: it does not show up among the files after the start.
  CrashReport::ReportException("early", "ignored", "");
  StartWithExtra();
  CrashReport::SetMaxHandledFiles(3);
  // Five reports with a limit of three leave r2, r3 and r4, read back oldest first.
  for (int i = 0; i < 5; ++i) CrashReport::ReportException("r" + std::to_string(i), "x", "");
  CrashReport::Flush();
  auto reports = ReadReports(Folder(), "handled-");
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_NE(reports[0].find("name: r2\n"), std::string::npos);
  EXPECT_NE(reports[2].find("name: r4\n"), std::string::npos);
}

TEST_F(CrashReportTest, EngineLogAtTheConfiguredLevelBecomesAReport) {
  StartWithExtra();
  CrashReport::ConfigAutoReportLogLevel(LogType::Error);
  Log::Warning("only a warning");
  // The warning is below the configured level, so one file results. The level becomes the report's
  // name and the message its reason.
  Log::Error("a broken thing");
  CrashReport::Flush();
  auto reports = ReadReports(Folder(), "handled-");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("name: Error\nreason: a broken thing\n"), std::string::npos) << reports[0];
}

TEST_F(CrashReportTest, FatalSignalWritesAReportAndStillKillsTheProcess) {
  // The fast style forks and runs the statement directly, so the child writes into this fixture's
  // folder and the parent can read it afterwards.
  GTEST_FLAG_SET(death_test_style, "fast");
  // Requires death by the signal itself, so the handler must pass it on after writing instead of
  // exiting normally. The text is matched against the child's error output.
  EXPECT_EXIT(
      {
        StartWithExtra();
        CrashReport::EnableExceptionHandler();
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "crash report written to");
  auto reports = ReadReports(Folder(), "signal-");
  ASSERT_EQ(reports.size(), 1u);
  for (const char* part : {"kind: fatal signal\nname: SIGSEGV\nreason: Segmentation fault\n", "app_id: 0123456789\n",
                           "deviceModel: Bench\n", "-- stack\n"}) {
    EXPECT_NE(reports[0].find(part), std::string::npos) << part << "\nin:\n" << reports[0];
  }
}

TEST_F(CrashReportTest, ExceptionReachingTheTopOfAThreadWritesAReport) {
  GTEST_FLAG_SET(death_test_style, "fast");
  // An exception that leaves a thread's function ends in std::terminate and abort, hence SIGABRT
  // here instead of SIGSEGV.
  EXPECT_EXIT(
      {
        StartWithExtra();
        CrashReport::EnableExceptionHandler();
        std::thread([] { throw std::runtime_error("the turret fell off"); }).join();
      },
      ::testing::KilledBySignal(SIGABRT), "uncaught exception std::runtime_error: the turret fell off");
  auto reports = ReadReports(Folder(), "exception-");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("kind: uncaught exception\nname: std::runtime_error\nreason: the turret fell off\n"),
            std::string::npos)
      << reports[0];
  EXPECT_TRUE(ReadReports(Folder(), "signal-").empty()) << "the abort after it writes no second report";
}

}  // namespace
