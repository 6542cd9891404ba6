/*
 * Drives the timed upload of logged errors against a loopback HTTP server and checks when a POST
 * goes out and what it carries. A test sets the report address, starts the LoggerHelper, logs
 * through Logger and steps frames; the helper's five-second timer then turns the pending lines
 * into one request. The address has to be set before the helper starts, because without one no
 * upload is scheduled. Logger's pending list and in-flight flag are static state, so they are read
 * directly between steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "services/Logger.h"
#include "services/LoggerHelper.h"
#include "support/HostFixture.h"
#include "support/LoopbackServer.h"
#include "support/ReportFiles.h"
#include "support/StepUntil.h"

using launch::URLSetting;
using services::Logger;
using services::LoggerHelper;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

class ErrorUploadTest : public testsupport::HostTest {
 protected:
  // Frames until `seconds` of game time have passed.
  void StepSeconds(double seconds) { Step(int(seconds * 60.0 + 0.5)); }
  double Now() { return E().Clock().now; }
  // Builds the body an upload must have: a separator follows each line, the last one included, so
  // lines a and b give "a | \nb | \n".
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string body;
    for (const std::string& l : lines) body += l + " | \n";
    return body;
  }
  // Returns a copy, so a test can still compare the lines with the request body after the upload
  // has emptied Logger's own list.
  static std::vector<std::string> Pending() { return {Logger::PendingErrors().begin(), Logger::PendingErrors().end()}; }

  LoopbackServer server_;
};

TEST_F(ErrorUploadTest, TenErrorsWithinASecondGoUpInOneUpload) {
  server_.Route("/report", Reply{200, "ok"});
  URLSetting::REPORT_ERROR_URL = server_.Url("/report");
  LoggerHelper::Instance()->Startup();
  Step();
  for (int i = 0; i < 10; ++i) Logger::LogError("error {0}", i);
  std::vector<std::string> lines = Pending();
  ASSERT_EQ(lines.size(), 10u);
  // 4.5 s are 270 frames at 60 a second. With the single frame before them the clock stands near
  // 4.52 s, short of the first timer step; the extra second below carries it past 5 s.
  StepSeconds(4.5);
  EXPECT_EQ(server_.RequestCount(), 0u) << "the first upload waits for the fifth second";
  StepSeconds(1);
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return server_.RequestCount() == 1; }));
  RecordedRequest r = server_.Requests()[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/report");
  EXPECT_EQ(r.body, Joined(lines));
  EXPECT_TRUE(Logger::PendingErrors().empty());
  // Eleven seconds span at least two more timer steps, so an upload of an empty list would show up
  // here as a second request.
  StepSeconds(11);
  EXPECT_EQ(server_.RequestCount(), 1u) << "nothing new: no upload";
}

TEST_F(ErrorUploadTest, ErrorsDuringAnUploadWaitForTheNextFiveSecondStepAfterIt) {
  testsupport::Gate& release = server_.NewGate();
  // The gate holds back the first reply, which keeps that upload in flight for as long as the test
  // wants; the second reply is not held.
  server_.Route("/report", {Reply{.body = "ok", .gate = &release}, Reply{.body = "ok"}});
  URLSetting::REPORT_ERROR_URL = server_.Url("/report");
  LoggerHelper::Instance()->Startup();
  Logger::LogError("first batch");
  StepSeconds(5.1);  // the upload starts at 5 s
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return server_.RequestCount() == 1; }));
  Logger::LogError("while in flight {0}", 1);
  Logger::LogError("while in flight {0}", 2);
  std::vector<std::string> waiting = Pending();
  StepSeconds(12);  // past the 10 s and 15 s steps: the upload still holds the line
  EXPECT_EQ(server_.RequestCount(), 1u);
  // Lines logged during an upload stay in the list untouched, and the timer steps that pass
  // meanwhile neither send nor drop them.
  EXPECT_EQ(Pending(), waiting);
  EXPECT_TRUE(Logger::UploadInFlight());
  release.Open();
  ASSERT_TRUE(testsupport::StepUntil(E(), [] { return !Logger::UploadInFlight(); }));
  // Taken once the flag has cleared, since the exact completion time depends on the real network.
  // A completion at 17.2 s gives ceil(2.44) = 3 and so a next step at 20 s; the 1e-9 moves a
  // completion exactly on a step to the following one.
  const double completed = Now();
  // The waiting lines go at the timer's next five-second step (counted from the first
  // upload at 5 s) after the completion, and not before.
  const double nextStep = 5.0 + 5.0 * std::ceil((completed - 5.0) / 5.0 + 1e-9);
  ASSERT_TRUE(testsupport::StepUntil(E(), [] { return Logger::PendingErrors().empty(); }, 30));
  EXPECT_NEAR(Now(), nextStep, 0.05) << "completed at " << completed;
  EXPECT_GE(Now(), 20.0 - 0.05);
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return server_.RequestCount() == 2; }));
  EXPECT_EQ(server_.Requests()[1].body, Joined(waiting));
}

// The lines leave the pending list with the upload that carries them, so after a 500 answer the
// second body holds only what was logged later.
TEST_F(ErrorUploadTest, AFailedUploadIsNotRetried) {
  server_.Route("/report", Reply{500, "down"});
  URLSetting::REPORT_ERROR_URL = server_.Url("/report");
  LoggerHelper::Instance()->Startup();
  Logger::LogError("lost line");
  StepSeconds(5.1);
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return server_.RequestCount() == 1; }));
  Logger::LogError("next line");
  StepSeconds(5);
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return server_.RequestCount() == 2; }));
  EXPECT_EQ(server_.Requests()[1].body.find("lost line"), std::string::npos);
  EXPECT_NE(server_.Requests()[1].body.find("next line"), std::string::npos);
}

TEST_F(ErrorUploadTest, WithoutAnAddressNothingGoesUpButEveryErrorIsACrashReport) {
  server_.Route("/report", Reply{200, "ok"});
  auto folder = dir_.Path() / "persistent/crash_reports";
  // The reporter must run before the errors are logged, as each line is handed to it at the moment
  // of logging.
  ASSERT_TRUE(engine::CrashReport::Start("0123456789", folder));
  LoggerHelper::Instance()->Startup();
  for (int i = 0; i < 3; ++i) Logger::LogError("no address {0}", i);
  StepSeconds(12);
  for (int i = 0; i < 10; ++i) Logger::CheckReportError();  // even when asked directly
  Step(5);
  EXPECT_EQ(server_.RequestCount(), 0u);
  engine::CrashReport::Flush();
  EXPECT_EQ(testsupport::ReadReports(folder, "handled-").size(), 3u);
}

TEST_F(ErrorUploadTest, AnUploadCutOffByTheEnginesEndDoesNotBlockTheNextEngine) {
  testsupport::Gate& release = server_.NewGate();
  server_.Route("/report", Reply{.body = "ok", .gate = &release});
  URLSetting::REPORT_ERROR_URL = server_.Url("/report");
  LoggerHelper::Instance()->Startup();
  Logger::LogError("one");
  StepSeconds(5.1);
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return server_.RequestCount() == 1; }));
  // Ends the engine while the reply is still held. If the in-flight state outlived it, the new
  // engine's timer would wait forever and "two" would never go up.
  Restart();  // the upload never completes
  release.Open();
  LoggerHelper::Instance()->Startup();
  Logger::LogError("two");
  StepSeconds(5.1);
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return server_.RequestCount() == 2; }));
  // The blanks are part of the match: a report line puts one space on either side of the message.
  EXPECT_NE(server_.Requests()[1].body.find(" two "), std::string::npos);
}

}  // namespace
