// Signed calls from real Lua against a real loopback server: dictionaries built in Lua,
// the kinds and text form of their values, the time-out setting, the three statuses, a
// failing callback, and hotfix replacements of the call classes.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ReferenceHmac.h"
#include "engine/hotfix/Slots.h"
#include "engine/lua/Machine.h"
#include "net/ScriptClasses.h"
#include "net/http/GameHttpTool.h"
#include "net/http/HttpSender.h"
#include "support/ScriptFixture.h"
#include "support/LoopbackServer.h"
#include "support/StepUntil.h"

using net::RegisterNetScriptClasses;
using net::http::GameHttpTool;
using net::http::HttpHandle;
using net::http::HttpSender;
using net::http::ParamDictionary;
using net::http::ParamText;
using nettest::ReferenceHmacHex;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// The expected signatures use this key twice: as the HMAC key and as the tail of the text that is
// signed.
constexpr const char* kSigningKey = "abcdefghij0123456789";

// GameHttpTool and HttpSender keep static state that outlives a test, so the fixture resets it on
// both sides. Only some tests call GameHttpTool.Init. The others, such as the time-out and hotfix
// tests, reach the loopback server with the URL and key stored in the settings here.
class HttpLua : public testsupport::ScriptTest {
 protected:
  HttpLua() : ScriptTest(&RegisterNetScriptClasses) {
    GameHttpTool::Reset();
    E().MutableSettings().Set("game_http_base_url", server_.Url());
    E().MutableSettings().Set("game_http_key", kSigningKey);
    server_.Route("/login", Reply{.body = "welcome"});
    server_.Route("/echo", Reply{.body = "ok"});
    M().SetGlobal<std::string>("HOST", server_.Url());
    M().SetGlobal<std::string>("KEY", kSigningKey);
  }
  ~HttpLua() override {
    // C++ destroys server_ right after this body and before the base class, so Stop has to be
    // called here to run while the server still exists.
    Stop();
    GameHttpTool::Reset();
    // The time-out test leaves this static at 1, while other tests assert that it starts at 10.
    HttpSender::DefaultTimeout = 10;
  }

  ::testing::AssertionResult StepUntilLua(const std::string& condition, double seconds = 10) {
    // A condition that yields no bool counts as not yet true, so stepping goes on until it holds
    // or the seconds run out. That is why conditions are written as "x ~= nil" and not as a bare
    // x.
    return testsupport::StepUntil(E(), [&] { return Maybe<bool>(condition).value_or(false); }, seconds);
  }
  // Fails the test unless exactly one request arrived, which also catches a call sent twice. It
  // uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  // The empty list therefore needs its own result, as back() on an empty vector is undefined.
  RecordedRequest OnlyRequest() {
    auto requests = server_.Requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? RecordedRequest{} : requests.back();
  }

  // Members are built before the constructor's body runs, so the URL is already known when the
  // settings and the HOST global are filled in.
  testsupport::LoopbackServer server_;
};

// Follows one dictionary through the whole call: filled in Lua, extended by GamePost, signed in
// sorted order and sent in insertion order. The chunk's results are globals because later Eval
// calls run as separate chunks and could not see its locals.
TEST_F(HttpLua, SignedPostWithADictionaryBuiltInLua) {
  Run(R"lua(
    GameHttpTool.Init(HOST, KEY)
    local d = ParamDictionary()
    d.b = 2
    d.a = "x y"          -- sent as it is, no escaping
    d["on"] = true
    d.b = 3              -- replaced in place: b stays first
    dict = d
    handle = GameHttpTool.GamePost("login", d, function(status, content) got = {status = status, content = content} end)
    assert(handle.ID == 1, handle.ID)
    -- The script's own dictionary went to the host: cmd and sig are in it now.
    assert(d.cmd == "login" and #d.sig == 64 and d.Count == 5)
    local keys = {}
    for k in pairs(d) do keys[#keys + 1] = k end
    order = table.concat(keys, ",")
  )lua");
  // GamePost adds cmd and then sig behind the script's three keys, which gives the count of 5
  // asserted in the chunk. The second write to b moved nothing.
  EXPECT_EQ(Eval<std::string>("order"), "b,a,on,cmd,sig");
  ASSERT_TRUE(StepUntilLua("got ~= nil"));
  EXPECT_EQ(Eval<int>("got.status"), 0);
  EXPECT_EQ(Eval<std::string>("got.content"), "welcome");

  // The signed text differs from the body in three ways: its pairs are sorted by key (a, b, cmd,
  // on), it has no sig pair, and the key follows the last pair without a separator.
  const std::string sig = ReferenceHmacHex(kSigningKey, std::string("a=x y&b=3&cmd=login&on=True") + kSigningKey);
  RecordedRequest got = OnlyRequest();
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/login");
  EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_TRUE(got.Chunked());
  // The body keeps the dictionary's own order, so a receiver has to sort the pairs again before it
  // can check sig. The space in "x y" goes out unescaped despite the form content type.
  EXPECT_EQ(got.body, "b=3&a=x y&on=True&cmd=login&sig=" + sig);
  // The host holds the very dictionary the script holds.
  auto shared = M().GetGlobal<std::shared_ptr<ParamDictionary>>("dict");
  // Two checks in one: the global must hold a dictionary, and the pointer to it must not be null.
  ASSERT_TRUE(shared && *shared);
  ASSERT_NE((*shared)->Find("sig"), nullptr);
  EXPECT_EQ(ParamText(*(*shared)->Find("sig")), sig);
}

// Kind and text are checked apart because the text alone loses the kind: 3 and 3.0 are both sent
// as "3", yet read back as an integer and a float.
TEST_F(HttpLua, ValuesKeepTheirLuaKindAndTheirTextForm) {
  // value: a Lua expression; kind: math.type or type of the value read back; text: sent
  struct Row {
    const char* value;
    const char* kind;
    const char* text;
  };
  // Lua's / and ^ operators give floats even for integer operands, hence the kind of 2^53. The
  // smallest integer is written as math.mininteger because Lua reads the digits
  // 9223372036854775808 as a float before the minus sign applies.
  const Row rows[] = {
      {"3", "integer", "3"},
      {"3.0", "float", "3"},
      {"-0.0", "float", "-0"},
      {"0.5", "float", "0.5"},
      {"1 / 3", "float", "0.3333333333333333"},
      {"2^53", "float", "9007199254740992"},
      {"1e16", "float", "1e+16"},
      {"math.huge", "float", "inf"},
      {"math.maxinteger", "integer", "9223372036854775807"},
      {"math.mininteger", "integer", "-9223372036854775808"},
      {"true", "boolean", "True"},
      {"false", "boolean", "False"},
      {"'007'", "string", "007"},
      {"'3.0'", "string", "3.0"},
  };
  std::string build = "d = ParamDictionary()\n";
  std::string body;
  for (size_t i = 0; i < std::size(rows); ++i) {
    build += fmt::format("d.k{} = {}\n", i, rows[i].value);
    // Builds the expected body beside the script, with "&" before each pair but the first:
    // k0=3&k1=3&k2=-0 and so on. Insertion order makes the row index the position in the body.
    body += fmt::format("{}k{}={}", i ? "&" : "", i, rows[i].text);
  }
  // math.type gives nil for a value that is not a number, so booleans and strings fall through to
  // type.
  Run(build + "function kind(v) return math.type(v) or type(v) end");
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(Eval<std::string>(fmt::format("kind(d.k{})", i)), rows[i].kind) << rows[i].value;
  }
  // HttpSender.Post sends the dictionary as it stands, without the cmd and sig that GamePost adds,
  // so one comparison of the body covers all rows.
  Run(R"lua(HttpSender.Post(HOST .. "/echo", d, function(status) done = status end))lua");
  ASSERT_TRUE(StepUntilLua("done ~= nil"));
  EXPECT_EQ(OnlyRequest().body, body);
}

// A call takes its time-out when it is made. Four calls wait on the same gated route, so only
// their time-outs can tell them apart.
TEST_F(HttpLua, DefaultTimeoutSetFromLuaAppliesToLaterPostsOnly) {
  // While the gate is closed the server holds back the reply to /slow, so no call can finish
  // before its time-out by being answered.
  testsupport::Gate& late = server_.NewGate();
  server_.Route("/slow", Reply{.body = "late", .gate = &late});
  Run(R"lua(
    assert(HttpSender.DefaultTimeout == 10)
    results = {}
    local function record(name) return function(status) results[name] = status end end
    before = HttpSender.Post(HOST .. "/slow", nil, record("before"))
    HttpSender.DefaultTimeout = 1
    later = HttpSender.Post(HOST .. "/slow", nil, record("later"))
    own = HttpSender.PostTimeout(HOST .. "/slow", nil, 7, record("own"))
    game = GameHttpTool.GamePost("slow", nil, record("game"))
    assert(HttpSender.DefaultTimeout == 1)
  )lua");
  // The script's write must reach the C++ static itself, not a copy kept on the Lua side.
  EXPECT_EQ(HttpSender::DefaultTimeout, 1);
  // handle: a global of the chunk; timeout: the seconds it runs with
  const std::pair<const char*, int> handles[] = {{"before", 10}, {"later", 1}, {"own", 7}, {"game", 1}};
  // The calls made after the change run with 1, including GamePost, which takes no time-out of its
  // own. PostTimeout keeps its explicit 7, and the call made before the change keeps 10. Both the
  // handle and its underlying request must agree.
  for (auto [name, timeout] : handles) {
    auto h = M().GetGlobal<std::shared_ptr<HttpHandle>>(name);
    ASSERT_TRUE(h && *h) << name;
    EXPECT_EQ((*h)->Timeout(), timeout) << name;
    EXPECT_EQ((*h)->Request()->Timeout(), timeout) << name;
  }
  // The shorter time-out ends the later calls while the earlier ones still wait.
  ASSERT_TRUE(StepUntilLua("results.later ~= nil and results.game ~= nil"));
  // A time-out is reported as status 1, the same status as an error reply from the server.
  EXPECT_EQ(Eval<int>("results.later"), 1);
  EXPECT_EQ(Eval<int>("results.game"), 1);
  // No value means that the callback has not written its entry yet, so these two calls are still
  // open.
  EXPECT_FALSE(Maybe<int>("results.before").has_value());
  EXPECT_FALSE(Maybe<int>("results.own").has_value());
  // The gate has to open before the seven seconds of "own" are up, or that call would also end
  // with status 1.
  late.Open();
  ASSERT_TRUE(StepUntilLua("results.before ~= nil and results.own ~= nil"));
  EXPECT_EQ(Eval<int>("results.before"), 0);
  EXPECT_EQ(Eval<int>("results.own"), 0);
}

// The statuses are -1 when no call could be made, 0 for a good reply and 1 for a failed one. Each
// row runs the same chunk with other globals.
TEST_F(HttpLua, TheThreeStatusesReachTheLuaCallback) {
  // The error reply has a body on purpose: the callback must still get an empty content with
  // status 1.
  server_.Route("/boom", Reply{.status = 500, .body = "{\"error\":1}"});
  // host: given to Init; cmd: the call; status, content: what the callback hears; at
  // once: heard before GamePost returned, without a handle
  struct Row {
    std::string host;
    const char* cmd;
    int status;
    const char* content;
    bool atOnce;
  };
  // An empty host fails inside GamePost, so the callback runs before the call returns and no
  // handle comes back. No route is set for "missing", and that ends in status 1 just like the 500
  // reply.
  const Row rows[] = {
      {"", "login", -1, "", true},
      {server_.Url(), "login", 0, "welcome", false},
      {server_.Url(), "boom", 1, "", false},
      {server_.Url(), "missing", 1, "", false},
  };
  for (const Row& row : rows) {
    M().SetGlobal<std::string>("host", row.host);
    M().SetGlobal<std::string>("cmd", row.cmd);
    // The counters are reset in each pass, since globals survive from row to row. The atOnce flag
    // is worked out right after GamePost returns and before the engine steps again, so a reply
    // that needs a step cannot make it true.
    Run(R"lua(
      GameHttpTool.Init(host, KEY)
      calls, st, ct = 0, nil, nil
      handle = GameHttpTool.GamePost(cmd, nil, function(status, content)
        calls, st, ct = calls + 1, status, content
        assert(math.type(status) == "integer" and type(content) == "string")
      end)
      atOnce = calls == 1 and handle == nil
    )lua");
    ASSERT_TRUE(StepUntilLua("calls > 0")) << row.cmd;
    // The extra steps give a wrongly repeated callback the chance to show up in the count.
    Step(2);
    EXPECT_EQ(Eval<int>("calls"), 1) << row.cmd;
    EXPECT_EQ(Eval<int>("st"), row.status) << row.cmd;
    EXPECT_EQ(Eval<std::string>("ct"), row.content) << row.cmd;
    EXPECT_EQ(Eval<bool>("atOnce"), row.atOnce) << row.cmd;
  }
}

// An error in the callback must neither escape nor leave the handle in the running list, whether
// the callback runs on a later step or inside GamePost itself.
TEST_F(HttpLua, LuaCallbackThatFailsIsLoggedAndTheHandleStillLeaves) {
  // host: given to Init (empty: the callback runs inside GamePost)
  const std::string hosts[] = {server_.Url(), ""};
  for (const std::string& host : hosts) {
    // Without clearing, the second pass could be satisfied by the lines that the first one logged.
    log_.Clear();
    M().SetGlobal<std::string>("host", host);
    Run(R"lua(
      GameHttpTool.Init(host, KEY)
      reached = nil
      GameHttpTool.GamePost("login", nil, function(status) reached = status; error("callback broke") end)
    )lua");
    ASSERT_TRUE(StepUntilLua("reached ~= nil")) << host;
    // The callback sets reached before it raises its error, so the handle may still be listed at
    // that moment and its leaving is waited for separately.
    ASSERT_TRUE(testsupport::StepUntil(E(), [] { return HttpSender::RunningHandles().empty(); })) << host;
    EXPECT_TRUE(log_.Contains("HTTP callback of")) << host;
    EXPECT_TRUE(log_.Contains("callback broke")) << host;
    EXPECT_TRUE(log_.Contains("stack traceback")) << host;
  }
  // The sender still serves calls.
  Run(R"lua(GameHttpTool.Init(HOST, KEY); GameHttpTool.GamePost("login", nil, function(s, c) after = c end))lua");
  ASSERT_TRUE(StepUntilLua("after ~= nil"));
  EXPECT_EQ(Eval<std::string>("after"), "welcome");
}

// Replaces the static, then calls it from C++ and from Lua; both must pass through the
// replacement. The replacement goes on through hotfix.original, because a plain GamePost call
// would enter the replacement again.
TEST_F(HttpLua, HotfixOfTheStaticGamePostReachesHostAndScriptCallers) {
  Run(R"lua(
    hotfix.set("GameHttpTool", "GamePost", function(cmd, param, callback)
      param = param or ParamDictionary()
      param.ver = 7
      return hotfix.original("GameHttpTool", "GamePost", cmd, param, callback)
    end)
  )lua");
  // -100 is none of the statuses -1, 0 and 1, so any change of it shows that the callback ran.
  int status = -100;
  std::string content;
  // The null dictionary arrives in the replacement as nil, which is why the replacement creates
  // one before it sets ver.
  auto handle = GameHttpTool::GamePost("login", nullptr, [&](int s, const std::string& c) {
    status = s;
    content = c;
  });
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->ID(), 1);
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return status != -100; }));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(content, "welcome");
  // ver is set before the original adds cmd and sig, so it leads the body. In the signed text it
  // comes after cmd, as that text is sorted.
  EXPECT_EQ(OnlyRequest().body, "ver=7&cmd=login&sig=" + ReferenceHmacHex(kSigningKey, std::string("cmd=login&ver=7") + kSigningKey));

  // OnlyRequest expects exactly one record, so the earlier request has to go before the next call.
  server_.ClearRequests();
  Run(R"lua(
    local d = ParamDictionary()
    d.id = 5
    GameHttpTool.GamePost("login", d, function(s, c) heard = c end)
    assert(d.ver == 7)
  )lua");
  ASSERT_TRUE(StepUntilLua("heard ~= nil"));
  EXPECT_TRUE(OnlyRequest().body.starts_with("id=5&ver=7&cmd=login&sig="));

  server_.ClearRequests();
  Run(R"lua(hotfix.clear("GameHttpTool", "GamePost"))lua");
  status = -100;
  GameHttpTool::GamePost("login", nullptr, [&](int s, const std::string&) { status = s; });
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return status != -100; }));
  // With the replacement cleared, ver is gone from both the body and the signed text.
  EXPECT_EQ(OnlyRequest().body, "cmd=login&sig=" + ReferenceHmacHex(kSigningKey, std::string("cmd=login") + kSigningKey));
}

// The OnComplete replacement changes the content and hands it on to the original, which calls the
// script's callback. The constructor's replacement only records its arguments and does not call
// its original.
TEST_F(HttpLua, HotfixOfAHandleMethodAndOfItsConstructor) {
  Run(R"lua(
    hotfix.set("HttpHandle", "OnComplete", function(self, status, content)
      completedId = self.ID
      hotfix.original("HttpHandle", "OnComplete", self, status, "patched " .. content)
    end)
    hotfix.set("HttpHandle", "ctor", function(self, id, method, url, param, timeout, callback)
      made = {id = id, method = method, url = url, timeout = timeout, count = param.Count, fn = type(callback)}
    end)
    GameHttpTool.GamePost("login", nil, function(status, content) heard = content end)
  )lua");
  ASSERT_TRUE(StepUntilLua("heard ~= nil"));
  EXPECT_EQ(Eval<std::string>("heard"), "patched welcome");
  EXPECT_EQ(Eval<int>("completedId"), 1);
  // The constructor's replacement saw the arguments; the handle it left still ran.
  EXPECT_EQ(Eval<int>("made.id"), 1);
  EXPECT_EQ(Eval<std::string>("made.method"), "POST");
  EXPECT_EQ(Eval<std::string>("made.url"), server_.Url("/login"));
  EXPECT_EQ(Eval<int>("made.timeout"), 10);
  // The script passed nil, so the two entries come from GamePost, which had completed the
  // dictionary before the handle was constructed.
  EXPECT_EQ(Eval<int>("made.count"), 2) << "cmd and sig";
  EXPECT_EQ(Eval<std::string>("made.fn"), "function");
  EXPECT_TRUE(HttpSender::RunningHandles().empty());

  // heard is reset so that the wait below cannot be met by the first call's value. made is kept on
  // purpose, to show that nothing writes it again.
  Run(R"lua(
    hotfix.clear("HttpHandle", "OnComplete")
    hotfix.clear("HttpHandle", "ctor")
    heard = nil
    GameHttpTool.GamePost("login", nil, function(status, content) heard = content end)
  )lua");
  ASSERT_TRUE(StepUntilLua("heard ~= nil"));
  EXPECT_EQ(Eval<std::string>("heard"), "welcome");
  EXPECT_EQ(Eval<int>("made.id"), 1) << "the cleared constructor replacement no longer runs";
}

// An assignment such as d.level = 3 goes through Set, so the replacement sees it like a direct
// call and stores LEVEL. Once it is cleared, d.level = 4 adds a third key beside LEVEL and VIP,
// hence the count of 3. The dictionary is a global so that the replacement can compare self with
// it.
TEST_F(HttpLua, HotfixOfTheDictionarysSetCoversWritesThroughTheMapView) {
  Run(R"lua(
    hotfix.set("ParamDictionary", "Set", function(self, key, value)
      assert(self == d, "self is the dictionary, as a map")
      hotfix.original("ParamDictionary", "Set", self, key:upper(), value)
    end)
    d = ParamDictionary()
    d.level = 3
    d:Set("vip", true)
    assert(d.LEVEL == 3 and d.VIP == true and d.level == nil, "keys went through the replacement")
    hotfix.clear("ParamDictionary", "Set")
    d.level = 4
    assert(d.level == 4 and d.Count == 3)
  )lua");
}

// A handle runs once: the sender started it, so a script's Run ends at once, sends
// nothing more and leaves the call to answer once.
TEST_F(HttpLua, RunFromAScriptEndsAtOnceForARunningCall) {
  Run(R"lua(
    GameHttpTool.Init(HOST, KEY)
    calls = 0
    handle = GameHttpTool.GamePost("login", nil, function(status, content) calls, heard = calls + 1, content end)
    again = handle:Run()
    againDone = again.isDone
  )lua");
  EXPECT_TRUE(Eval<bool>("againDone"));
  ASSERT_TRUE(StepUntilLua("calls > 0"));
  // The first Run came while the call was open; this one comes after its answer and must end at
  // once as well.
  Run("afterwards = handle:Run().isDone");
  // A second request or callback would need further steps to appear, so a few are run before the
  // counts are checked.
  Step(3);
  EXPECT_TRUE(Eval<bool>("afterwards"));
  EXPECT_EQ(Eval<int>("calls"), 1);
  EXPECT_EQ(Eval<std::string>("heard"), "welcome");
  EXPECT_EQ(OnlyRequest().path, "/login");
}

TEST_F(HttpLua, ScriptSurfaceByItsLuaNames) {
  // The gate is not kept in a variable because nothing opens it: calls to /slow stay open until
  // they are aborted or removed.
  server_.Route("/slow", Reply{.body = "late", .gate = &server_.NewGate()});  // never answered
  Run(R"lua(
    for _, f in ipairs({GameHttpTool.Init, GameHttpTool.GamePost, GameHttpTool.GamePostTimeout,
                        HttpSender.Post, HttpSender.PostTimeout, HttpSender.Remove}) do
      assert(type(f) == "function")
    end
    assert(HttpSender.DefaultTimeout == 10)
    heard = 0
    slow = GameHttpTool.GamePostTimeout("slow", nil, 8, function() heard = heard + 1 end)
    -- A plain table is copied in; its pairs have Lua's order, so one pair here.
    HttpSender.Post(HOST .. "/echo", {only = 1}, function(status) echoed = status end)
  )lua");
  ASSERT_TRUE(StepUntilLua("echoed ~= nil"));
  // The answer from /echo does not prove that the request to /slow has arrived, so both are waited
  // for.
  ASSERT_TRUE(server_.WaitForRequests(2));
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The two calls run side by side and may be recorded in either order, so the body is picked by
  // path.
  EXPECT_EQ(requests[0].path == "/echo" ? requests[0].body : requests[1].body, "only=1");
  EXPECT_EQ(HttpSender::RunningHandles().size(), 1u);
  EXPECT_EQ(HttpSender::RunningHandles()[0]->Timeout(), 8);

  // Abort from the script: the callback never runs and the handle still leaves.
  Run("slow:Abort()");
  // An aborted handle leaves the list on a later step, so this waits, whereas Remove further down
  // takes effect without a step.
  ASSERT_TRUE(testsupport::StepUntil(E(), [] { return HttpSender::RunningHandles().empty(); }));
  Step(5);
  EXPECT_EQ(Eval<int>("heard"), 0);
  // Remove forgets a running call.
  Run(R"lua(
    other = HttpSender.Post(HOST .. "/slow", nil, nil)
    HttpSender.Remove(other)
  )lua");
  EXPECT_TRUE(HttpSender::RunningHandles().empty());

  // Values that a dictionary cannot hold, and how it says so.
  EXPECT_NE(Fails("ParamDictionary().x = {}").find("String, Int64, Double or Boolean expected, got table"),
            std::string::npos);
  // For a plain table the error names the key whose value cannot be converted, as the argument
  // alone would not show which entry is wrong.
  EXPECT_NE(Fails("HttpSender.Post(HOST, {x = print}, nil)").find("value of 'x'"), std::string::npos);
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
}

}  // namespace
