// The TCP connection driven from real Lua against a real server on 127.0.0.1: frames built
// with a pooled stream buffer and the named writes, both ways; the connection's events
// reaching Lua callbacks through UpdateNetwork on the main thread; pooled arrays keeping
// their identity; hotfix replacements of the connection's methods.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Threads.h"
#include "engine/hotfix/Slots.h"
#include "net/ScriptClasses.h"
#include "net/buffers/StreamBufferPool.h"
#include "support/ScriptFixture.h"
#include "support/TcpTestServer.h"
#include "support/WaitUntil.h"

using CustomDataStruct::StreamBufferPool;
using net::RegisterNetScriptClasses;
using testsupport::TcpTestPeer;
using testsupport::TcpTestServer;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(uint8_t(v));
  return out;
}

// A script with one connection `net`, callbacks that record what they hear in `heard` (as
// "connect <result> <msg>", "closed <result> <msg>", "message <length>") and whether they
// ran on the main thread, and a frame function that delivers.
constexpr const char* kScript = R"lua(
  X, Pool = CustomDataStruct.BinaryWriterExtensions, CustomDataStruct.StreamBufferPool
  Err = Networks.ESocketError
  heard, offMain, messages = {}, 0, {}
  local function note(text) heard[#heard + 1] = text; if not OnMainThread() then offMain = offMain + 1 end end
  net = Networks.KrTcpNetwork(1024, 1024)
  net.OnConnect = function(sender, result, msg)
    assert(sender == net, "the sender is the connection itself")
    note("connect " .. result .. " " .. msg)
  end
  net.OnClosed = function(sender, result, msg) note("closed " .. result .. " " .. msg) end
  net.ReceivePkgHandle = function(msg) messages[#messages + 1] = msg; note("message " .. msg.Length) end
  function Update() net:UpdateNetwork() end
  function Heard() return table.concat(heard, " | ") end
)lua";

class TcpLuaTest : public testsupport::ScriptTest {
 protected:
  TcpLuaTest() : ScriptTest(&RegisterNetScriptClasses) {
    StreamBufferPool::Clear();
    M().SetGlobal<std::function<bool()>>("OnMainThread", [] { return engine::IsMainThread(); });
    M().SetGlobal<int>("PORT", server_.Port());
    Run(kScript);
  }
  ~TcpLuaTest() override {
    Run("net:Dispose()");
    Stop();
    StreamBufferPool::Clear();
  }

  // Calls the script's frame function until `luaCondition` holds or the time runs out.
  ::testing::AssertionResult Frames(const std::string& luaCondition, double seconds = 10) {
    auto held = testsupport::WaitUntil(
        [&] {
          Run("Update()");
          return Eval<bool>(luaCondition);
        },
        seconds);
    if (!held) held << ": " << luaCondition;
    return held;
  }

  std::unique_ptr<TcpTestPeer> Open() {
    Run(R"lua(net:SetHostPort("127.0.0.1", PORT); net:Connect())lua");
    auto peer = server_.Accept();
    EXPECT_TRUE(Frames("#heard == 1")) << Eval<std::string>("Heard()");
    EXPECT_EQ(Eval<std::string>("Heard()"), "connect 0 Connect successfully");
    Run("heard = {}");
    return peer;
  }

  TcpTestServer server_;
};

TEST_F(TcpLuaTest, AScriptExchangesFramesBuiltWithAPooledStreamBuffer) {
  auto peer = Open();
  EXPECT_TRUE(Eval<bool>("net:IsConnect()"));

  // Out: the length goes in front once the payload is written.
  Run(R"lua(
    local s = Pool.GetStream(64, true, false)
    local w = s.binaryWriter
    X.WriteInt(w, 0)
    X.WriteInt(w, -2)
    X.WriteUShort(w, 513)
    X.WriteString(w, "tank")
    X.WriteBool(w, true)
    X.WriteDouble(w, 0.5)
    local length = s:Position()
    s:SetPosition(0)
    X.WriteInt(w, length - 4)
    sent = s:ToArray(0, length)
    Pool.RecycleStream(s)
    net:SendMessage(sent)
  )lua");
  EXPECT_EQ(peer->Receive(24), Bytes({20, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 2, 4, 't', 'a', 'n', 'k', 1, 0, 0, 0, 0, 0, 0,
                                      0xE0, 0x3F}));
  // The connection returned the sent frame to the pool: the script takes the same array.
  EXPECT_TRUE(Frames("Pool.bufferCount == 1"));
  EXPECT_TRUE(Eval<bool>("Pool.GetBuffer(24) == sent"));

  // In: two frames in one write, read in the callback with a stream buffer's reader.
  Run(R"lua(
    got = {}
    net.ReceivePkgHandle = function(msg)
      local r = Pool.GetStream(msg.Length, false, true)
      r:CopyFrom(msg, 0, 0, msg.Length)
      local reader = r.binaryReader
      if msg.Length == 7 then got[#got + 1] = reader:ReadInt32() .. " " .. reader:ReadString() end
      if msg.Length == 1 then got[#got + 1] = tostring(reader:ReadByte()) end
      Pool.RecycleStream(r)
      messages[#messages + 1] = msg
    end
  )lua");
  peer->Send(Bytes({7, 0, 0, 0, 42, 0, 0, 0, 2, 'o', 'k', 1, 0, 0, 0, 9}));
  ASSERT_TRUE(Frames("#messages == 2"));
  EXPECT_EQ(Eval<std::string>("table.concat(got, ', ')"), "42 ok, 9");
  EXPECT_EQ(Eval<std::string>("messages[1]:ToString()"), std::string(7, '\0'))
      << "a delivered array is zero-filled once the callback returned";
  EXPECT_EQ(Eval<int>("offMain"), 0);
}

TEST_F(TcpLuaTest, AReceiverKeepsAPooledCopyAndReturnsItItself) {
  auto peer = Open();
  Run(R"lua(
    net.ReceivePkgHandle = function(msg) kept = Pool.DeepCopy(msg); delivered = msg end
  )lua");
  peer->Send(Bytes({3, 0, 0, 0, 5, 6, 7}));
  ASSERT_TRUE(Frames("kept ~= nil"));
  Run(R"lua(
    assert(kept ~= delivered and kept:ToString() == "\5\6\7", "the copy keeps the bytes")
    assert(delivered:ToString() == "\0\0\0", "the delivered array went back to the pool")
    -- The delivered array is idle in the pool now; the copy joins it when returned.
    assert(Pool.bufferCount == 1)
    Pool.RecycleBuffer(kept)
    assert(Pool.bufferCount == 2 and kept:ToString() == "\0\0\0")
    local a, b = Pool.GetBuffer(3), Pool.GetBuffer(3)
    assert((a == delivered and b == kept), "the pool hands out the very arrays, oldest first")
  )lua");
}

TEST_F(TcpLuaTest, EveryEventReachesLuaOnTheMainThreadOnlyThroughUpdateNetwork) {
  // columns: case, what the server or script does once connected (null: connect to a
  // port nothing listens on), the events heard in order
  struct Case {
    const char* name;
    std::function<void(TcpTestPeer&, testsupport::ScriptRunner&)> act;
    std::string heard;
  };
  const std::vector<Case> cases = {
      {"refused", nullptr, "connect -4 Connection refused"},
      {"peer closes", [](TcpTestPeer& p, testsupport::ScriptRunner&) { p.Close(); },
       "closed -3 receive from server 0 bytes,closed it"},
      {"script closes", [](TcpTestPeer&, testsupport::ScriptRunner& t) { t.Run("net:Close()"); },
       "closed -3 Cannot access a disposed object. | closed -5 Disconnected!"},
      {"zero length frame", [](TcpTestPeer& p, testsupport::ScriptRunner&) { p.Send(Bytes({0, 0, 0, 0})); },
       "closed -4 Receive from server invalid package length:0"},
      // 1021 payload bytes announced: 1025 with the length, one more than the buffer.
      {"frame above the buffer",
       [](TcpTestPeer& p, testsupport::ScriptRunner&) {
         std::vector<uint8_t> bytes = Bytes({0xFD, 3, 0, 0});
         bytes.resize(1024, 7);
         p.Send(bytes);
       },
       "closed -4 Receive from sever no enough buff size:1024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run("heard = {}");
    std::unique_ptr<TcpTestPeer> peer;
    if (c.act) {
      peer = Open();
      c.act(*peer, *this);
    } else {
      Run("net:SetHostPort('127.0.0.1', " + std::to_string(testsupport::UnusedLoopbackPort()) + "); net:Connect()");
    }
    // Without UpdateNetwork nothing arrives, however long the connection runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Eval<int>("#heard"), 0);
    size_t count = size_t(std::count(c.heard.begin(), c.heard.end(), '|') + 1);
    EXPECT_TRUE(Frames("#heard >= " + std::to_string(count))) << Eval<std::string>("Heard()");
    EXPECT_EQ(Eval<std::string>("Heard()"), c.heard);
    EXPECT_FALSE(Eval<bool>("net:IsConnect()"));
    Run("net:Close(); Update()");
  }
  EXPECT_EQ(Eval<int>("offMain"), 0);
}

TEST_F(TcpLuaTest, HotfixReplacesTheConnectionsMethods) {
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
  // A static with out parameters, called inside Connect: the script picks the address.
  // A method of the connect worker's thread: its replacement never runs there.
  // An instance method: the replacement counts and passes on to the original.
  Run(R"lua(
    hotfix.set("IPv6SupportMidleware", "getIPType", function(ip, ports)
      asked = ip .. ":" .. ports
      return "127.0.0.1", Networks.AddressFamily.IPv4
    end)
    hotfix.set("KrNetworkBase", "ReportSocketConnected", function() replaced = true end)
    sends = 0
    hotfix.set("KrTcpNetwork", "SendMessage", function(self, frame)
      sends = sends + 1
      hotfix.original("KrTcpNetwork", "SendMessage", self, frame)
    end)
    net:SetHostPort("server.invalid", PORT)
    net:Connect()
  )lua");
  auto peer = server_.Accept();
  ASSERT_TRUE(Frames("#heard == 1"));
  EXPECT_EQ(Eval<std::string>("Heard()"), "connect 0 Connect successfully");
  EXPECT_EQ(Eval<std::string>("asked"), "server.invalid:" + std::to_string(server_.Port()));
  EXPECT_FALSE(Eval<bool>("replaced == true"));
  Run(R"lua(
    local s = Pool.GetStream(5, true, false)
    X.WriteInt(s.binaryWriter, 1)
    X.WriteByte(s.binaryWriter, 9)
    net:SendMessage(s:ToArray())
    Pool.RecycleStream(s)
  )lua");
  EXPECT_EQ(peer->Receive(5), Bytes({1, 0, 0, 0, 9}));
  EXPECT_EQ(Eval<int>("sends"), 1);
  // On the main thread the same replacement runs: a connect that fails before it starts
  // reports from Connect itself.
  E().MutableSettings().Set("tcp_connect_timeout_seconds", 0);
  Run("heard = {}; net:Connect()");
  EXPECT_TRUE(Frames("#heard == 2"));
  EXPECT_EQ(Eval<std::string>("Heard()"), "closed -3 Cannot access a disposed object. | closed -5 Disconnected!");
  EXPECT_TRUE(Eval<bool>("replaced == true"));
}

}  // namespace
