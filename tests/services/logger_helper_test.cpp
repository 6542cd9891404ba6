/*
 * Checks how LoggerHelper links the engine log and other threads to Logger. With a report address
 * set, engine errors, asserts and exceptions become pending report lines, while warnings and plain
 * lines do not. Messages from other threads wait in the helper until the main thread's next frame,
 * so these tests join their threads and then step once more before they count.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/scene/Transform.h"
#include "services/Logger.h"
#include "services/LoggerHelper.h"
#include "support/HostFixture.h"

using launch::URLSetting;
using services::Logger;
using services::LoggerHelper;
using testsupport::MessageOf;

namespace {

class LoggerHelperTest : public testsupport::HostTest {
 protected:
  testsupport::LogCapture console_;
};

TEST_F(LoggerHelperTest, ForwardsEngineErrorsButNotWarningsWhenAnAddressIsSet) {
  // The address only has to be set for forwarding and the timer to be switched on; no frame is
  // stepped here, so no upload is attempted. It must be in place before Instance() makes the
  // helper.
  URLSetting::REPORT_ERROR_URL = "http://127.0.0.1:9/report";
  LoggerHelper* helper = LoggerHelper::Instance();
  EXPECT_TRUE(helper->IsInvoking("CheckReport"));
  engine::Log::Warning("just a warning");
  engine::Log::Info("just a line");
  EXPECT_TRUE(Logger::PendingErrors().empty());
  engine::Log::Write(engine::LogType::Exception, "NullReference", "at Pawn.Fire");
  ASSERT_EQ(Logger::PendingErrors().size(), 1u);
  // The message and the stack are joined by a space and a line break to make one report message.
  EXPECT_EQ(MessageOf(Logger::PendingErrors()[0]), "NullReference \nat Pawn.Fire");
  engine::Log::Write(engine::LogType::Assert, "bad state", "s");
  engine::Log::Write(engine::LogType::Error, "broken", "s");
  EXPECT_EQ(Logger::PendingErrors().size(), 3u);
}

TEST_F(LoggerHelperTest, WithoutAnAddressNothingIsForwardedOrScheduled) {
  LoggerHelper* helper = LoggerHelper::Instance();
  EXPECT_FALSE(helper->IsInvoking("CheckReport"));
  engine::Log::Write(engine::LogType::Exception, "NullReference", "at Pawn.Fire");
  EXPECT_TRUE(Logger::PendingErrors().empty());
}

TEST_F(LoggerHelperTest, EngineErrorsOfOtherThreadsArriveWithTheNextFrame) {
  URLSetting::REPORT_ERROR_URL = "http://127.0.0.1:9/report";
  LoggerHelper::Instance()->Startup();
  std::thread([] { engine::Log::Write(engine::LogType::Error, "worker broke", "w"); }).join();
  // The worker has already been joined, so an empty list shows that its error is waiting for a
  // frame and not that it is still to come.
  EXPECT_TRUE(Logger::PendingErrors().empty());
  Step();
  ASSERT_EQ(Logger::PendingErrors().size(), 1u);
  EXPECT_EQ(MessageOf(Logger::PendingErrors()[0]), "worker broke \nw");
}

TEST_F(LoggerHelperTest, MessagesFromManyThreadsKeepEachThreadsOrder) {
  LoggerHelper::Instance()->Startup();
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) Logger::LogToMainThread("t{0} m{1}", t, i);
    });
  }
  // The main thread drains while the workers write.
  for (int i = 0; i < 5; ++i) Step();
  for (auto& th : threads) th.join();
  // Picks up what the workers wrote after the last of the five frames above.
  Step();
  // next[t] is the number expected from thread t. Threads may interleave freely, but a lost,
  // doubled or swapped message breaks the count of its own thread.
  std::vector<int> next(kThreads, 0);
  auto lines = console_.Messages(engine::LogType::Log);
  ASSERT_EQ(lines.size(), size_t(kThreads * kEach));
  for (const std::string& line : lines) {
    int t = 0, i = 0;
    // Skips the time stamp up to " -- " and reads, for example, "t2 m17" as 2 and 17. The
    // assertion ends the test before an unread t could serve as an index.
    ASSERT_EQ(std::sscanf(line.substr(line.find(" -- ") + 4).c_str(), "t%d m%d", &t, &i), 2) << line;
    EXPECT_EQ(i, next[size_t(t)]++) << line;
  }
}

TEST_F(LoggerHelperTest, DisposeDropsWaitingMessagesAndDestroySelfMakesAFreshHelper) {
  LoggerHelper* first = LoggerHelper::Instance();
  Logger::LogToMainThread("lost");
  // The message is still waiting, as no frame has run since it was queued; destroying the helper
  // discards it, and the step below shows that nothing prints it later.
  first->DestroySelf();
  Step();
  EXPECT_TRUE(console_.Messages(engine::LogType::Log).empty());
  LoggerHelper* second = LoggerHelper::Instance();
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(second->GetGameObject().GetTransform().Parent()->GetGameObject().Name(), "Boot");
}

}  // namespace
