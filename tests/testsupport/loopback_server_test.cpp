// The loopback server's own promises, which every HTTP test leans on: an answer held at
// a gate waits for it, stopping the server releases held answers instead of waiting on
// them, and a list of replies answers successive requests.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/LoopbackServer.h"
#include "support/WaitUntil.h"

using testsupport::LoopbackServer;
using testsupport::Reply;

namespace {

// A GET on its own thread; what it heard stays readable after the thread ended. Going
// out of scope it stops the server first, so that its thread never waits on a held
// answer when the test ends early.
class BackgroundGet {
 public:
  BackgroundGet(LoopbackServer& server, std::string path) : server_(server), heard_(std::make_shared<Heard>()) {
    thread_ = std::thread([heard = heard_, port = server.Port(), path = std::move(path)] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(30, 0);
      if (auto res = client.Get(path.c_str())) {
        heard->status = res->status;
        heard->body = res->body;
      }
      heard->done = true;
    });
  }
  ~BackgroundGet() {
    server_.Stop();
    Join();
  }
  bool Done() const { return heard_->done; }
  int Status() const { return heard_->status; }
  std::string Body() const { return heard_->body; }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  struct Heard {
    std::atomic<bool> done{false};
    int status = 0;  // 0: no answer
    std::string body;
  };
  LoopbackServer& server_;
  std::shared_ptr<Heard> heard_;
  std::thread thread_;
};

TEST(LoopbackServer, AnAnswerHeldAtAGateWaitsUntilItOpens) {
  LoopbackServer server;
  testsupport::Gate& gate = server.NewGate();
  server.Route("/held", Reply{.body = "released", .gate = &gate});
  BackgroundGet get(server, "/held");
  ASSERT_TRUE(server.WaitForRequests(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(get.Done());
  EXPECT_EQ(server.InFlight(), 1);
  gate.Open();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return get.Done(); }));
  get.Join();
  EXPECT_EQ(get.Status(), 200);
  EXPECT_EQ(get.Body(), "released");
}

// What a test that ends early leaves behind: answers held at a gate nobody will open and
// a long delay. Stopping answers them at once rather than waiting for either.
TEST(LoopbackServer, StoppingReleasesHeldAndDelayedAnswersAtOnce) {
  LoopbackServer server;
  server.Route("/held", Reply{.body = "never", .gate = &server.NewGate()});
  server.Route("/slow", Reply{.body = "late", .delaySeconds = 60});
  BackgroundGet held(server, "/held");
  BackgroundGet slow(server, "/slow");
  ASSERT_TRUE(server.WaitForRequests(2));
  const auto start = std::chrono::steady_clock::now();
  server.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  held.Join();
  slow.Join();
  EXPECT_EQ(held.Status(), 503);
  EXPECT_EQ(slow.Status(), 503);
}

TEST(LoopbackServer, ListedRepliesAnswerSuccessiveRequestsAndTheLastAnswersTheRest) {
  LoopbackServer server;
  server.Route("/next", {Reply{.body = "first"}, Reply{.status = 500, .body = "second"}});
  httplib::Client client("127.0.0.1", server.Port());
  std::vector<std::pair<int, std::string>> heard;
  for (int i = 0; i < 3; ++i) {
    auto res = client.Get("/next");
    ASSERT_TRUE(res) << i;
    heard.emplace_back(res->status, res->body);
  }
  EXPECT_EQ(heard, (std::vector<std::pair<int, std::string>>{{200, "first"}, {500, "second"}, {500, "second"}}));
}

}  // namespace
