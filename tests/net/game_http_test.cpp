/*
 * Drives the signed game calls and the plain sender beneath them against a real loopback server,
 * and checks both the bytes that arrive and what the callback hears. GameHttpTool adds cmd and sig
 * to the parameters and hands the call to HttpSender, whose handles run as the engine is stepped.
 * Callbacks of started requests therefore need StepUntil, not a plain wait. The tool, the sender
 * and its default time-out are shared static state, so the fixture resets the tool and restores
 * the time-out.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ReferenceHmac.h"
#include "engine/scene/GameObject.h"
#include "net/http/GameHttpTool.h"
#include "net/http/HttpSender.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/StepUntil.h"

using net::http::GameHttpTool;
using net::http::HttpHandle;
using net::http::HttpSender;
using net::http::ParamDictionary;
using net::http::ParamText;
using nettest::ReferenceHmacHex;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

constexpr const char* kKey = "abcdefghij0123456789";

// Records what a callback heard. The status starts at -100, which no test expects, so a callback
// that never ran cannot pass for 0, 1 or -1.
struct Result {
  int calls = 0;
  int status = -100;
  std::string content;
  // The returned function points at this object, so the Result must stay in place for as long as
  // the call may still answer.
  HttpHandle::Callback Callback() {
    return [this](int s, const std::string& c) {
      ++calls;
      status = s;
      content = c;
    };
  }
};

class GameHttpTest : public testsupport::EngineTest {
 protected:
  GameHttpTest() {
    // Drops any server and key left in the tool by an earlier test. The settings below are read
    // when a call is posted, which is why tests can still change them after this constructor.
    GameHttpTool::Reset();
    E().MutableSettings().Set("game_http_base_url", server_.Url());
    E().MutableSettings().Set("game_http_key", kKey);
    server_.Route("/login", Reply{.body = "welcome"});
  }
  ~GameHttpTest() override {
    GameHttpTool::Reset();
    // The default is static, and one test sets it to 3. Without this, later tests would run with
    // that value.
    HttpSender::DefaultTimeout = 10;
  }

  ::testing::AssertionResult StepUntilCalled(const Result& r, double seconds = 10) {
    return testsupport::StepUntil(E(), [&] { return r.calls > 0; }, seconds);
  }
  // Returns an empty record when nothing arrived, so that a failed count is reported without
  // reading past the list. Tests that post in a loop clear the requests first.
  RecordedRequest OnlyRequest() {
    auto requests = server_.Requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? RecordedRequest{} : requests.back();
  }

  LoopbackServer server_;
};

TEST_F(GameHttpTest, CallWithoutDictionaryOnTheWire) {
  Result r;
  auto handle = GameHttpTool::GamePost("login", nullptr, r.Callback());
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(StepUntilCalled(r));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.content, "welcome");

  RecordedRequest got = OnlyRequest();
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/login");
  EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_TRUE(got.Chunked());
  // The key is used twice: as the HMAC key, and appended to the signed text with no separator.
  const std::string sig = ReferenceHmacHex(kKey, std::string("cmd=login") + kKey);
  EXPECT_EQ(got.body, "cmd=login&sig=" + sig);
  EXPECT_EQ(sig.size(), 64u);
  EXPECT_TRUE(std::all_of(sig.begin(), sig.end(), [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); }));
}

// Two orders are in play. The signature covers a, b, cmd in sorted order, while the body keeps b,
// a as inserted, followed by the added cmd and sig. The bool true is written as "True" in both.
TEST_F(GameHttpTest, DictionaryIsSignedInKeyOrderAndSentInInsertionOrder) {
  auto params = std::make_shared<ParamDictionary>();
  params->Set("b", 2);
  params->Set("a", true);
  Result r;
  GameHttpTool::GamePost("login", params, r.Callback());
  ASSERT_TRUE(StepUntilCalled(r));

  const std::string sig = ReferenceHmacHex(kKey, std::string("a=True&b=2&cmd=login") + kKey);
  EXPECT_EQ(OnlyRequest().body, "b=2&a=True&cmd=login&sig=" + sig);
  // The caller's dictionary was changed in place.
  ASSERT_NE(params->Find("sig"), nullptr);
  EXPECT_EQ(ParamText(*params->Find("sig")), sig);
  EXPECT_EQ(ParamText(*params->Find("cmd")), "login");
}

// The first post leaves its sig in the caller's dictionary. The second post then signs that entry
// like any other parameter and replaces it with the new signature.
TEST_F(GameHttpTest, SameDictionaryPostedTwiceSignsOverTheFirstSignature) {
  auto params = std::make_shared<ParamDictionary>();
  params->Set("b", "x");
  params->Set("a", "y");
  Result first, second;
  GameHttpTool::GamePost("login", params, first.Callback());
  const std::string sig1 = ReferenceHmacHex(kKey, std::string("a=y&b=x&cmd=login") + kKey);
  // Posted while the first call is still under way, on the same dictionary, so a body built late
  // would show up as two equal bodies.
  GameHttpTool::GamePost("login", params, second.Callback());
  const std::string sig2 = ReferenceHmacHex(kKey, "a=y&b=x&cmd=login&sig=" + sig1 + kKey);
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return first.calls && second.calls; }));

  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The two calls may reach the server in either order.
  std::vector<std::string> bodies = {requests[0].body, requests[1].body};
  std::vector<std::string> expected = {"b=x&a=y&cmd=login&sig=" + sig1, "b=x&a=y&cmd=login&sig=" + sig2};
  // Both lists are sorted because the arrival order is open. The comparison asks which bodies
  // came, not when.
  std::sort(bodies.begin(), bodies.end());
  std::sort(expected.begin(), expected.end());
  // The first body was fixed when it was posted; in the second, sig kept its place.
  EXPECT_EQ(bodies, expected);
}

TEST_F(GameHttpTest, KeysAreSignedInCultureOrderNotByteOrder) {
  // keys: inserted in this order; culture: the signed order (en-US); bytes: byte order,
  // shown to make plain that it differs
  struct Row {
    std::vector<std::string> keys, culture, bytes;
  };
  // In culture order letters count before case, so apple precedes Zone and b precedes B, and the
  // underscore comes before digits and letters. In byte order capitals precede small letters,
  // which puts Zone first.
  const Row rows[] = {
      {{"Zone", "apple"}, {"apple", "cmd", "Zone"}, {"Zone", "apple", "cmd"}},
      {{"user_id", "userId", "user2"}, {"cmd", "user_id", "user2", "userId"}, {"cmd", "user2", "userId", "user_id"}},
      {{"B", "b", "_a", "9"}, {"_a", "9", "b", "B", "cmd"}, {"9", "B", "_a", "b", "cmd"}},
  };
  for (const Row& row : rows) {
    server_.ClearRequests();
    auto params = std::make_shared<ParamDictionary>();
    for (const auto& k : row.keys) params->Set(k, "v");
    Result r;
    GameHttpTool::GamePost("login", params, r.Callback());
    ASSERT_TRUE(StepUntilCalled(r));

    // Builds the expected signature for a given key order. Every value is "v" except that of cmd,
    // which holds the command name.
    auto signedOver = [&](const std::vector<std::string>& order) {
      std::string text;
      for (const auto& k : order) text += (text.empty() ? "" : "&") + k + "=" + (k == "cmd" ? "login" : "v");
      return ReferenceHmacHex(kKey, text + kKey);
    };
    // Checks the table itself: a byte column that was not in byte order would make the negative
    // check below worthless.
    std::vector<std::string> sorted = row.bytes;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, row.bytes) << "the byte column is in byte order";
    const std::string body = OnlyRequest().body;
    EXPECT_TRUE(body.ends_with("&sig=" + signedOver(row.culture))) << body;
    // Makes sure the row can tell the two orders apart, and that byte order was not used.
    EXPECT_FALSE(body.ends_with("&sig=" + signedOver(row.bytes))) << body;
  }
}

// A null dictionary and an empty one must behave alike. Unlike GamePost, the plain sender adds
// neither cmd nor sig, so the body really is empty.
TEST_F(GameHttpTest, SenderPostWithoutParametersSendsNoBodyButTheHeader) {
  server_.Route("/plain", Reply{.body = "ok"});
  // param: what Post gets
  const std::shared_ptr<ParamDictionary> params[] = {nullptr, std::make_shared<ParamDictionary>()};
  for (const auto& param : params) {
    server_.ClearRequests();
    Result r;
    HttpSender::Post(server_.Url("/plain"), param, r.Callback());
    ASSERT_TRUE(StepUntilCalled(r));
    EXPECT_EQ(r.status, 0);
    RecordedRequest got = OnlyRequest();
    EXPECT_EQ(got.body, "");
    EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(got.Chunked());
  }
}

// The callback hears 0 for a complete successful answer and 1 for any of the failures tried here,
// whose body is withheld: a 500 with JSON still gives "".
TEST_F(GameHttpTest, StatusMapping) {
  // answer: what the server does; status, content: what the callback hears
  struct Row {
    Reply answer;
    int status;
    std::string content;
  };
  // 204 counts as success with empty content. The last row sends status 200 but cuts the 4000-byte
  // body after 100 bytes, and that incomplete answer counts as a failure.
  const Row rows[] = {
      {Reply{.status = 200, .body = "{\"ok\":1}"}, 0, "{\"ok\":1}"},
      {Reply{.status = 204, .body = ""}, 0, ""},
      {Reply{.status = 404, .body = "not here"}, 1, ""},
      {Reply{.status = 500, .body = "{\"error\":\"boom\"}"}, 1, ""},
      {Reply{.status = 200, .body = std::string(4000, 'x'), .cutAfter = 100}, 1, ""},
  };
  for (const Row& row : rows) {
    server_.Route("/cmd", row.answer);
    Result r;
    GameHttpTool::GamePost("cmd", nullptr, r.Callback());
    ASSERT_TRUE(StepUntilCalled(r)) << row.answer.status;
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.status, row.status) << row.answer.status;
    EXPECT_EQ(r.content, row.content) << row.answer.status;
  }
  // No server at all.
  LoopbackServer closed;
  // Taken while the server still runs, so that it names a real port that nobody listens on after
  // Stop.
  std::string url = closed.Url();
  closed.Stop();
  // Replaces the fixture's server for the calls that follow. The refused connection gives the same
  // status as an error answer.
  GameHttpTool::Init(url, kKey);
  Result refused;
  GameHttpTool::GamePost("cmd", nullptr, refused.Callback());
  ASSERT_TRUE(StepUntilCalled(refused));
  EXPECT_EQ(refused.status, 1);
}

// The gate is never opened, so the call can end only through its own limit of 1 s, well within the
// 10 s that StepUntilCalled allows.
TEST_F(GameHttpTest, ServerSlowerThanTheTimeOutGivesOne) {
  server_.Route("/slow", Reply{.body = "late", .gate = &server_.NewGate()});  // never answered
  Result r;
  auto handle = GameHttpTool::GamePostTimeout("slow", nullptr, 1, r.Callback());
  EXPECT_EQ(handle->Timeout(), 1);
  ASSERT_TRUE(StepUntilCalled(r)) << "the time-out of 1 s ended the call";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.content, "");
}

TEST_F(GameHttpTest, AbortSilencesTheCallbackAndTheHandleStillLeaves) {
  server_.Route("/slow", Reply{.body = "late", .gate = &server_.NewGate()});
  Result r;
  auto handle = GameHttpTool::GamePost("slow", nullptr, r.Callback());
  // Waits until the server has the request, so that Abort hits a call in flight and not one that
  // has yet to start.
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return server_.RequestCount() == 1; }));
  ASSERT_EQ(HttpSender::RunningHandles().size(), 1u);
  handle->Abort();
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return HttpSender::RunningHandles().empty(); }));
  EXPECT_EQ(handle->Request(), nullptr) << "the request was released";
  // Gives a late callback a few more steps in which to show itself before the count is checked.
  Step(5);
  EXPECT_EQ(r.calls, 0);
  handle->Abort();  // completed: nothing happens
}

// Post and PostTimeout draw from one counter, which belongs to the sender and not to the program.
TEST_F(GameHttpTest, RequestNumbersStartAtOneForEveryFreshSender) {
  Result r1, r2, r3;
  auto first = HttpSender::Post(server_.Url("/login"), nullptr, r1.Callback());
  auto second = HttpSender::PostTimeout(server_.Url("/login"), nullptr, 5, r2.Callback());
  EXPECT_EQ(first->ID(), 1);
  EXPECT_EQ(second->ID(), 2);
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return r1.calls && r2.calls; }));
  EXPECT_TRUE(HttpSender::RunningHandles().empty());

  engine::GameObject* go = engine::GameObject::Find("HttpSender");
  ASSERT_NE(go, nullptr);
  ASSERT_NE(go->GetComponent<HttpSender>(), nullptr);
  // Destroying the sender's object makes the next Post create a new one, and the numbering starts
  // again at 1.
  E().DestroyImmediate(go);
  auto third = HttpSender::Post(server_.Url("/login"), nullptr, r3.Callback());
  EXPECT_EQ(third->ID(), 1);
  ASSERT_TRUE(StepUntilCalled(r3));
}

TEST_F(GameHttpTest, SenderSurvivesSceneLoads) {
  E().RegisterScene("Battle", [](engine::Scene&) {});
  server_.Route("/slow", Reply{.body = "late", .delaySeconds = 0.3});
  Result r;
  HttpSender::Post(server_.Url("/slow"), nullptr, r.Callback());
  // The answer is held back for 0.3 s, so the scene changes while the request is still open.
  E().LoadScene("Battle");
  ASSERT_TRUE(StepUntilCalled(r));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.content, "late");
  // Number 2 shows that the counter went on. A sender made anew after the load would have given 1.
  auto next = HttpSender::Post(server_.Url("/login"), nullptr, nullptr);
  EXPECT_EQ(next->ID(), 2) << "the same sender after the load";
}

// A handle takes the default at the moment it is posted: the running one keeps 10, the later one
// gets 3. An explicit time-out of 7 wins over the default, and GamePost without one uses the
// default too.
TEST_F(GameHttpTest, DefaultTimeoutAppliesToLaterPostsOnly) {
  server_.Route("/slow", Reply{.body = "late", .gate = &server_.NewGate()});
  auto running = HttpSender::Post(server_.Url("/slow"), nullptr, nullptr);
  HttpSender::DefaultTimeout = 3;
  auto later = HttpSender::Post(server_.Url("/slow"), nullptr, nullptr);
  auto own = HttpSender::PostTimeout(server_.Url("/slow"), nullptr, 7, nullptr);
  auto game = GameHttpTool::GamePost("slow", nullptr, nullptr);
  EXPECT_EQ(running->Timeout(), 10);
  EXPECT_EQ(later->Timeout(), 3);
  EXPECT_EQ(own->Timeout(), 7);
  EXPECT_EQ(game->Timeout(), 3);
  // The limit has to reach the underlying request as well, not just the handle that reports it.
  for (auto* h : {running.get(), later.get(), own.get(), game.get()}) EXPECT_EQ(h->Request()->Timeout(), h->Timeout());
}

// The callback runs inside GamePost itself, as the count is 1 before any step, and the returned
// handle is null. Callers must cope with both.
TEST_F(GameHttpTest, NoBaseUrlAnswersMinusOneAtOnceWithoutARequest) {
  E().MutableSettings().Set("game_http_base_url", "");
  Result r;
  EXPECT_EQ(GameHttpTool::GamePost("login", nullptr, r.Callback()), nullptr);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.content, "");
  Result t;
  EXPECT_EQ(GameHttpTool::GamePostTimeout("login", nullptr, 3, t.Callback()), nullptr);
  EXPECT_EQ(t.status, -1);
  EXPECT_EQ(GameHttpTool::GamePost("login", nullptr, nullptr), nullptr) << "no callback is fine too";
  // Steps the engine so that a request queued by mistake would have time to reach the server.
  Step(3);
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_TRUE(HttpSender::RunningHandles().empty());
}

// A number where text is expected is treated like an empty address: status -1, no handle, and a
// log line naming the setting.
TEST_F(GameHttpTest, BaseUrlSettingOfTheWrongTypeIsLoggedAndMeansNone) {
  testsupport::LogCapture log;
  E().MutableSettings().Set("game_http_base_url", 2001);
  Result r;
  EXPECT_EQ(GameHttpTool::GamePost("login", nullptr, r.Callback()), nullptr);
  EXPECT_EQ(r.status, -1);
  EXPECT_TRUE(log.Contains("game_http_base_url"));
}

TEST_F(GameHttpTest, RunningAHandleAgainDoesNothing) {
  server_.Route("/slow", Reply{.body = "late", .delaySeconds = 0.2});
  Result r;
  auto handle = HttpSender::Post(server_.Url("/slow"), nullptr, r.Callback());
  // A second sender serves merely to start the handle's coroutine again, once while the request is
  // in flight and once after it has completed. Neither may send a second request or call back
  // twice.
  auto& other = engine::GameObject::Create("other").AddComponent<HttpSender>();
  other.StartCoroutine(handle->Run());
  ASSERT_TRUE(StepUntilCalled(r));
  other.StartCoroutine(handle->Run());
  Step(3);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_F(GameHttpTest, InitSwitchesServerAndKey) {
  LoopbackServer other;
  other.Route("/login", Reply{.body = "other"});
  const std::string newKey = "ZYXWVUTSRQ9876543210";
  // Takes effect over the address and key in the settings, which still name the fixture's server.
  // The new key must be used both for the HMAC and at the end of the signed text.
  GameHttpTool::Init(other.Url(), newKey);
  Result r;
  GameHttpTool::GamePost("login", nullptr, r.Callback());
  ASSERT_TRUE(StepUntilCalled(r));
  EXPECT_EQ(r.content, "other");
  ASSERT_EQ(other.RequestCount(), 1u);
  EXPECT_EQ(other.Requests()[0].body, "cmd=login&sig=" + ReferenceHmacHex(newKey, "cmd=login" + newKey));
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(GameHttpTest, TheKeyIsNeverLogged) {
  testsupport::LogCapture log;
  // The server echoes the key in its error body, so logging that body would reveal it just as
  // logging the request would.
  server_.Route("/fail", Reply{.status = 500, .body = kKey});
  Result r;
  GameHttpTool::GamePost("fail", nullptr, r.Callback());
  ASSERT_TRUE(StepUntilCalled(r));
  // Without a logged failure the next check would pass for want of any log text at all.
  EXPECT_FALSE(log.All().empty()) << "the failure was logged";
  EXPECT_FALSE(log.Contains(kKey));
}

TEST_F(GameHttpTest, ThrowingCallbackIsLoggedAndTheHandleStillLeaves) {
  testsupport::LogCapture log;
  bool called = false;
  GameHttpTool::GamePost("login", nullptr, [&](int, const std::string&) {
    called = true;
    throw std::runtime_error("script error");
  });
  // The exception must not stop the sender's clean-up: the log line and the empty list are checked
  // with no further stepping.
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return called; }));
  EXPECT_TRUE(log.Contains("script error"));
  EXPECT_TRUE(HttpSender::RunningHandles().empty());
}

}  // namespace
