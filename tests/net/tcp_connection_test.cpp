// The TCP connection against a real server on 127.0.0.1 in the test process.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HostLog.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/tcp/IPv6SupportMidleware.h"
#include "net/tcp/KrTcpNetwork.h"
#include "support/EngineFixture.h"
#include "support/TcpTestServer.h"
#include "support/WaitUntil.h"

using net::tcp::IPv6SupportMidleware;
using services::Logger;

using namespace Networks;
using CustomDataStruct::Bytes;
using CustomDataStruct::StreamBufferPool;
using std::chrono::milliseconds;
using testsupport::TcpTestPeer;
using testsupport::TcpTestServer;
using testsupport::WaitUntil;

namespace {

// Sees the queues and threads the main thread cannot see through the public surface.
class ProbedTcpNetwork : public KrTcpNetwork {
 public:
  using KrTcpNetwork::KrTcpNetwork;
  // The order matters: a receive loop still held in DoReceive would never finish, and Shutdown
  // could not join it. The threads must also end here, before this class's flags and override are
  // gone.
  ~ProbedTcpNetwork() override {
    holdReceive = false;
    Shutdown();
  }
  // While set, the receive loop waits inside its next DoReceive.
  std::atomic<bool> holdReceive{false};
  // Set by the receive thread once it is waiting, and not cleared again. Tests poll it to learn
  // that the loop is parked.
  std::atomic<bool> receiveHeld{false};
  // The hold takes effect on entry only. A call already blocked in the base version stays there
  // until bytes arrive or the socket ends.
  void DoReceive(CustomDataStruct::StreamBuffer& buffer, int& bufferCurLen) override {
    while (holdReceive) {
      receiveHeld = true;
      std::this_thread::sleep_for(milliseconds(1));
    }
    KrTcpNetwork::DoReceive(buffer, bufferCurLen);
  }
  bool HasQueuedMessages() { return !mReceiveMsgQueue.Empty(); }
  int QueuedMessages() { return mReceiveMsgQueue.Count(); }
  int QueuedSends() { return mSendMsgQueue.Count(); }
  // Network threads add events while the test looks, so the list is read under its lock.
  size_t QueuedEvents() {
    std::lock_guard lock(mNetworkEvtLock);
    return mNetworkEvtList.size();
  }
  // A thread that has finished but was not joined still counts as running. False therefore means
  // that both were joined or never started.
  bool ThreadsRunning() {
    std::lock_guard lock(threadLock_);
    return mReceiveThread.joinable() || mSendThread.joinable();
  }
};

// One callback as the test saw it. An empty `what` serves the case tables as "no event expected".
struct Heard {
  std::string what;  // "connect", "closed" or "message"
  int result = 0;
  std::string msg;
  std::vector<uint8_t> bytes;
  bool operator==(const Heard&) const = default;
};

// Prints the number of bytes instead of the bytes, which keeps failure messages short for large
// payloads.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
  return os << h.what << "(" << h.result << ", \"" << h.msg << "\", " << h.bytes.size() << " bytes)";
}

Heard Connected() { return {"connect", 0, "Connect successfully", {}}; }
Heard Closed(int result, std::string msg) { return {"closed", result, std::move(msg), {}}; }
const char* const kLocalClose = "Cannot access a disposed object.";

// Byte i is seed * 31 + i * 7, cut to eight bits. Seed 1 starts 31, 38, 45 and seed 2 starts at
// 62, so mixed-up or shifted frames do not compare equal.
std::vector<uint8_t> Payload(int length, int seed = 1) {
  std::vector<uint8_t> p(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) p[size_t(i)] = uint8_t(seed * 31 + i * 7);
  return p;
}

// Four bytes, lowest first: 300 gives 2C 01 00 00 and -7 gives F9 FF FF FF. Negative and zero
// lengths are allowed here so that tests can send bad headers.
std::vector<uint8_t> Header(int32_t length) {
  return {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(uint32_t(length) >> 24)};
}

// The length in front covers the payload only, so 40 payload bytes make a frame of 44.
std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> f = Header(int32_t(payload.size()));
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The network returns sent arrays to the pool, which hands them out by exact size, so the array is
// taken there at header plus payload length.
Bytes PooledFrame(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> f = Frame(payload);
  Bytes b = StreamBufferPool::GetBuffer(int(f.size()));
  std::copy(f.begin(), f.end(), b->Data());
  return b;
}

class TcpConnectionTest : public testsupport::EngineTest {
 protected:
  TcpConnectionTest() { StreamBufferPool::Clear(); }
  ~TcpConnectionTest() override {
    // The network goes first because its threads may still take or return arrays; clearing before
    // that could leave some in the pool for the next test.
    net_.reset();
    StreamBufferPool::Clear();
  }

  // Replaces any earlier network, whose destructor stops its threads, and then forgets what was
  // heard. The callbacks run inside UpdateNetwork on the test's thread, so they can append to
  // `heard_` without a lock.
  ProbedTcpNetwork& MakeNet(int receiveBuffer = 1024) {
    net_ = std::make_unique<ProbedTcpNetwork>(1024, receiveBuffer);
    heard_.clear();
    net_->OnConnect = [this](KrNetworkBase* sender, int result, const std::string& msg) {
      EXPECT_EQ(sender, net_.get());
      heard_.push_back({"connect", result, msg, {}});
    };
    net_->OnClosed = [this](KrNetworkBase*, int result, const std::string& msg) { heard_.push_back({"closed", result, msg, {}}); };
    net_->ReceivePkgHandle = [this](const Bytes& msg) {
      // Copies the contents, because the array is zeroed and reused once the callback returns.
      heard_.push_back({"message", 0, "", std::vector<uint8_t>(msg->Data(), msg->Data() + msg->Length())});
    };
    return *net_;
  }

  // Needs MakeNet first. Connect returns before the outcome is known; success or failure arrives
  // later as an OnConnect event.
  void StartConnect(int port) {
    net_->SetHostPort("127.0.0.1", port);
    net_->Connect();
  }

  // Connects, accepts and delivers the OnConnect event.
  std::unique_ptr<TcpTestPeer> Open(int receiveBuffer = 1024) {
    MakeNet(receiveBuffer);
    StartConnect(server_.Port());
    auto peer = server_.Accept();
    // A fatal assertion cannot be used in a function that returns a value, so a failure here is
    // recorded and the test goes on.
    EXPECT_TRUE(Pump([&] { return !heard_.empty(); }));
    EXPECT_EQ(heard_, std::vector<Heard>{Connected()});
    // Drops the connect event, so a test's own counts and indexes start at zero.
    heard_.clear();
    return peer;
  }

  // Calls UpdateNetwork as a frame loop would until `done` or the time runs out.
  ::testing::AssertionResult Pump(const std::function<bool()>& done, double seconds = 10) {
    return WaitUntil(
        [&] {
          // Delivery comes before the check, so `done` sees what was queued up to this round.
          net_->UpdateNetwork();
          return done();
        },
        seconds);
  }
  ::testing::AssertionResult PumpUntilHeard(size_t count) {
    auto heard = Pump([&] { return heard_.size() >= count; });
    // Adds how many events did arrive to the timeout message.
    if (!heard) heard << ": heard " << heard_.size() << " of " << count << " events";
    return heard;
  }
  // Delivers for a while, to show that nothing (more) comes.
  void PumpFor(milliseconds time) {
    auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
      net_->UpdateNetwork();
      std::this_thread::sleep_for(milliseconds(1));
    }
  }

  TcpTestServer server_;
  std::unique_ptr<ProbedTcpNetwork> net_;
  std::vector<Heard> heard_;
};

TEST_F(TcpConnectionTest, ExchangesFramesBothWays) {
  auto peer = Open();
  EXPECT_TRUE(net_->IsConnect());
  EXPECT_EQ(net_->Status(), SOCKSTAT::CONNECTED);

  peer->Send(Frame(Payload(40)));
  ASSERT_TRUE(PumpUntilHeard(1));
  EXPECT_EQ(heard_[0].bytes, Payload(40));

  Bytes frame = PooledFrame(Payload(25, 2));
  net_->SendMessage(frame);
  // 29 is the 4-byte header plus 25. The peer may have the bytes before the send thread has given
  // the array back, so the check that follows has to poll.
  EXPECT_EQ(peer->Receive(29), Frame(Payload(25, 2)));
  // The connection returns a written frame to the pool.
  ASSERT_TRUE(WaitUntil([&] { return StreamBufferPool::GetBuffer(29).get() == frame.get(); }));
}

// The rows put the cuts at awkward places. Pieces of 3 split both 4-byte headers, the second of
// which starts at byte 9. With a 64-byte buffer, 60 + 4 just fits and 61 + 4 does not. A bad
// length ends the connection, but good frames ahead of it are still delivered.
TEST_F(TcpConnectionTest, CutsFramesHoweverTheBytesArrive) {
  // columns: case, receive buffer, bytes sent, piece size (0 = whole), pause between
  // pieces, payload lengths delivered, the closing event (result 0 = none)
  struct Case {
    const char* name;
    int receiveBuffer;
    std::vector<uint8_t> bytes;
    size_t piece;
    int pauseMs;
    std::vector<int> delivered;
    Heard closing;
  } cases[] = {
      {"two frames in one read", 1024, Join({Frame(Payload(10, 1)), Frame(Payload(20, 2))}), 0, 0, {10, 20}, {}},
      {"one frame over two reads", 1024, Frame(Payload(100, 1)), 52, 30, {100}, {}},
      {"one byte at a time", 1024, Frame(Payload(30, 1)), 1, 3, {30}, {}},
      {"lengths split across reads", 1024, Join({Frame(Payload(5, 1)), Frame(Payload(6, 2))}), 3, 5, {5, 6}, {}},
      {"a frame of exactly the buffer", 64, Frame(Payload(60, 1)), 0, 0, {60}, {}},
      {"a frame one byte over the buffer", 64, Frame(Payload(61, 1)), 0, 0, {},
       Closed(-4, "Receive from sever no enough buff size:64")},
      {"a zero length", 1024, Header(0), 0, 0, {}, Closed(-4, "Receive from server invalid package length:0")},
      {"a negative length", 1024, Join({Header(-7), Payload(8)}), 0, 0, {},
       Closed(-4, "Receive from server invalid package length:-7")},
      {"good frames before a bad length", 1024, Join({Frame(Payload(3, 1)), Header(0)}), 0, 0, {3},
       Closed(-4, "Receive from server invalid package length:0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto peer = Open(c.receiveBuffer);
    // Piece size 0 is replaced by the full length, so everything goes out in one send.
    peer->SendSplit(c.bytes, c.piece ? c.piece : c.bytes.size(), milliseconds(c.pauseMs));
    size_t expected = c.delivered.size() + (c.closing.what.empty() ? 0 : 1);
    ASSERT_TRUE(PumpUntilHeard(expected));
    // Keeps delivering after the expected events, so that a surplus one would show up in the
    // comparison.
    PumpFor(milliseconds(20));
    std::vector<Heard> want;
    // The seed is the frame's place in the row, counted from 1, matching the payloads in the
    // table.
    for (size_t i = 0; i < c.delivered.size(); ++i) want.push_back({"message", 0, "", Payload(c.delivered[i], int(i) + 1)});
    if (!c.closing.what.empty()) want.push_back(c.closing);
    EXPECT_EQ(heard_, want);
    EXPECT_EQ(net_->IsConnect(), c.closing.what.empty());
  }
}

TEST_F(TcpConnectionTest, ASecondFrameWaitsForItsLastByte) {
  auto peer = Open();
  std::vector<uint8_t> bytes = Join({Frame(Payload(10, 1)), Frame(Payload(10, 2))});
  // Sends 27 of 28 bytes: the first 14-byte frame whole and 13 bytes of the second.
  peer->Send(std::span(bytes).first(bytes.size() - 1));
  ASSERT_TRUE(PumpUntilHeard(1));
  PumpFor(milliseconds(50));
  EXPECT_EQ(heard_.size(), 1u);
  peer->Send(std::span(bytes).last(1));
  ASSERT_TRUE(PumpUntilHeard(2));
  EXPECT_EQ(heard_[1].bytes, Payload(10, 2));
}

TEST_F(TcpConnectionTest, ThePeerClosing) {
  auto peer = Open();
  peer->Close();
  ASSERT_TRUE(PumpUntilHeard(1));
  EXPECT_EQ(heard_, std::vector<Heard>{Closed(-3, "receive from server 0 bytes,closed it")});
  EXPECT_FALSE(net_->IsConnect());
  EXPECT_EQ(net_->Status(), SOCKSTAT::CLOSED);
  // Close afterwards still ends the object's connection and says so.
  net_->Close();
  ASSERT_TRUE(PumpUntilHeard(2));
  // The peer's closing was already reported with -3; Close adds its own event with -5.
  EXPECT_EQ(heard_[1], Closed(-5, "Disconnected!"));
  EXPECT_FALSE(net_->ThreadsRunning());
}

TEST_F(TcpConnectionTest, CloseOnALiveConnection) {
  auto peer = Open();
  net_->Close();
  // Checked with no wait, so Close itself must have joined the threads before returning.
  EXPECT_FALSE(net_->ThreadsRunning());
  EXPECT_FALSE(net_->IsConnect());
  ASSERT_TRUE(PumpUntilHeard(2));
  // The receive loop reports the end of its socket first, then Close reports the disconnect.
  EXPECT_EQ(heard_, (std::vector<Heard>{Closed(-3, kLocalClose), Closed(-5, "Disconnected!")}));
  EXPECT_TRUE(peer->WaitClientClosed());
  EXPECT_EQ(net_->ClientSocket(), nullptr);
}

TEST_F(TcpConnectionTest, CloseRightAfterTheConnectIsAnnouncedStillHearsTheReceiveLoop) {
  // The receive thread may not have reached its first read yet.
  MakeNet();
  StartConnect(server_.Port());
  auto peer = server_.Accept();
  // Polls the flag without calling UpdateNetwork, so the connect event is still queued when Close
  // runs. It must survive and come out first.
  ASSERT_TRUE(WaitUntil([&] { return net_->IsConnect(); }));
  net_->Close();
  ASSERT_TRUE(PumpUntilHeard(3));
  EXPECT_EQ(heard_, (std::vector<Heard>{Connected(), Closed(-3, kLocalClose), Closed(-5, "Disconnected!")}));
}

TEST_F(TcpConnectionTest, CloseOnANeverConnectedObjectDoesNothing) {
  MakeNet();
  net_->Close();
  net_->Dispose();
  // Gives a stray event time to appear. Not even "Disconnected!" is announced for an object that
  // never connected.
  PumpFor(milliseconds(20));
  EXPECT_TRUE(heard_.empty());
  EXPECT_EQ(net_->Status(), SOCKSTAT::CLOSED);
}

TEST_F(TcpConnectionTest, ConnectOnAConnectedObjectClosesItFirst) {
  auto first = Open();
  StartConnect(server_.Port());
  auto second = server_.Accept();
  ASSERT_TRUE(PumpUntilHeard(3));
  // Both closing events of the old connection must come before the new connect event, or a
  // listener would take them for the new connection's end.
  EXPECT_EQ(heard_, (std::vector<Heard>{Closed(-3, kLocalClose), Closed(-5, "Disconnected!"), Connected()}));
  EXPECT_TRUE(first->WaitClientClosed());
  second->Send(Frame(Payload(7)));
  ASSERT_TRUE(PumpUntilHeard(4));
  EXPECT_EQ(heard_[3].bytes, Payload(7));
}

TEST_F(TcpConnectionTest, MessagesAreDeliveredBeforeEventsInOneFrame) {
  MakeNet();
  StartConnect(server_.Port());
  auto peer = server_.Accept();
  peer->Send(Frame(Payload(5)));
  // Waits without delivering until a message and the connect event are both queued, so a single
  // update has to choose their order.
  ASSERT_TRUE(WaitUntil([&] { return net_->HasQueuedMessages() && net_->QueuedEvents() == 1; }));
  net_->UpdateNetwork();
  // The message comes out first although the connection was established before it.
  EXPECT_EQ(heard_, (std::vector<Heard>{{"message", 0, "", Payload(5)}, Connected()}));
}

TEST_F(TcpConnectionTest, NothingIsDeliveredWithoutUpdateNetwork) {
  MakeNet();
  StartConnect(server_.Port());
  auto peer = server_.Accept();
  peer->Send(Join({Frame(Payload(3, 1)), Frame(Payload(4, 2))}));
  peer->Close();
  // The receive loop has queued both messages and its event and ended.
  ASSERT_TRUE(WaitUntil([&] { return net_->QueuedEvents() >= 2 && net_->Status() == SOCKSTAT::CLOSED; }))
      << net_->QueuedEvents() << " events, state " << int(net_->Status());
  // Leaves time for a delivery from another thread to show itself.
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_TRUE(heard_.empty());
  net_->UpdateNetwork();
  EXPECT_EQ(heard_, (std::vector<Heard>{{"message", 0, "", Payload(3, 1)},
                                        {"message", 0, "", Payload(4, 2)},
                                        Connected(),
                                        Closed(-3, "receive from server 0 bytes,closed it")}));
}

TEST_F(TcpConnectionTest, ADeliveredArrayIsZeroFilledAndReusedAfterTheCallback) {
  auto peer = Open();
  Bytes kept;
  net_->ReceivePkgHandle = [&](const Bytes& msg) {
    EXPECT_EQ((*msg)[0], Payload(12)[0]);
    // Keeps a handle beyond the callback to watch what happens to the array. A handler that needs
    // the data later must copy it instead.
    kept = msg;
  };
  peer->Send(Frame(Payload(12)));
  // `kept` is looked at after UpdateNetwork has returned, so the array has been cleared and
  // recycled by then.
  ASSERT_TRUE(Pump([&] { return kept != nullptr; }));
  for (int i = 0; i < kept->Length(); ++i) EXPECT_EQ((*kept)[i], 0) << i;
  EXPECT_EQ(StreamBufferPool::GetBuffer(12).get(), kept.get());
}

TEST_F(TcpConnectionTest, AFailingHandlerIsLoggedAndStopsTheBatch) {
  // Clears earlier log state, so the message found below comes from this test.
  Logger::ResetState();
  auto peer = Open();
  int calls = 0;
  net_->ReceivePkgHandle = [&](const Bytes&) {
    ++calls;
    throw std::runtime_error("boom");
  };
  peer->Send(Join({Frame(Payload(9, 1)), Frame(Payload(9, 2))}));
  // Both frames must be queued before the update; otherwise the second could arrive in a later
  // batch and be handled there.
  ASSERT_TRUE(WaitUntil([&] { return net_->QueuedMessages() == 2; }));  // one batch
  net_->UpdateNetwork();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(nettest::HostLogged("Got the fucking exception :boom"));
  EXPECT_EQ(StreamBufferPool::bufferCount(), 2);  // both arrays went back
  // A second update shows that the message skipped after the exception is dropped, not kept for
  // later.
  net_->UpdateNetwork();
  EXPECT_EQ(calls, 1);
}

TEST_F(TcpConnectionTest, ARefusedConnect) {
  MakeNet();
  StartConnect(testsupport::UnusedLoopbackPort());
  ASSERT_TRUE(PumpUntilHeard(1));
  // A failed attempt is reported through OnConnect with a negative result and the system's text;
  // no closed event follows.
  EXPECT_EQ(heard_, (std::vector<Heard>{{"connect", -4, "Connection refused", {}}}));
  EXPECT_EQ(net_->Status(), SOCKSTAT::CLOSED);
  EXPECT_FALSE(net_->IsConnect());
}

TEST_F(TcpConnectionTest, AConnectThatGetsNoAnswerTimesOut) {
  // A short limit, set before the network is made and connects.
  E().MutableSettings().Set("tcp_connect_timeout_seconds", 0.3);
  TcpTestServer full(0);
  ProbedTcpNetwork filler(64, 64);  // takes the only place in the accept queue
  filler.SetHostPort("127.0.0.1", full.Port());
  filler.Connect();
  // Nobody accepts this connection, so it stays in the queue and the next attempt gets no answer.
  ASSERT_TRUE(WaitUntil([&] { return filler.IsConnect(); }));

  MakeNet();
  auto start = std::chrono::steady_clock::now();
  StartConnect(full.Port());
  // The attempt is still pending when Connect returns, so the caller was not blocked.
  EXPECT_EQ(net_->Status(), SOCKSTAT::CONNECTING);
  ASSERT_TRUE(PumpUntilHeard(1));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(heard_, (std::vector<Heard>{{"connect", -4, "Connection timed out", {}}}));
  // The lower bound sits just under the 0.3 second limit; the upper one is loose for slow machines
  // but below Pump's 10 seconds.
  EXPECT_GE(took, 0.29);
  EXPECT_LT(took, 5.0);
  EXPECT_EQ(net_->Status(), SOCKSTAT::CLOSED);
}

TEST_F(TcpConnectionTest, CloseWhileConnectingCancelsTheAttempt) {
  TcpTestServer full(0);
  ProbedTcpNetwork filler(64, 64);
  filler.SetHostPort("127.0.0.1", full.Port());
  filler.Connect();
  ASSERT_TRUE(WaitUntil([&] { return filler.IsConnect(); }));

  MakeNet();
  StartConnect(full.Port());
  // The full accept queue keeps the attempt pending, so Close interrupts it instead of closing an
  // open connection.
  net_->Close();
  EXPECT_FALSE(net_->ThreadsRunning());
  ASSERT_TRUE(PumpUntilHeard(2));
  // The cancelled attempt answers through OnConnect with -3, and only Close's own -5 arrives as a
  // closed event.
  EXPECT_EQ(heard_, (std::vector<Heard>{{"connect", -3, kLocalClose, {}}, Closed(-5, "Disconnected!")}));
  EXPECT_EQ(net_->Status(), SOCKSTAT::CLOSED);
}

TEST_F(TcpConnectionTest, StopAllThreadJoinsThreadsBlockedOnALiveSocket) {
  auto peer = Open();
  net_->StopAllThread();
  EXPECT_FALSE(net_->ThreadsRunning());
  EXPECT_FALSE(net_->IsConnect());
  PumpFor(milliseconds(20));
  // Unlike Close, StopAllThread ends the connection without announcing anything.
  EXPECT_TRUE(heard_.empty());
}

TEST_F(TcpConnectionTest, SendsFromSeveralThreadsArriveWhole) {
  auto peer = Open();
  constexpr int kThreads = 3, kFrames = 200, kLength = 50;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < kFrames; ++i) {
        // The payload is filled with the thread's number and its second byte replaced by the
        // frame's number. 200 frames stay below 256, so that number does not wrap.
        std::vector<uint8_t> payload(kLength, uint8_t(t));
        payload[1] = uint8_t(i);
        net_->SendMessage(PooledFrame(payload));
      }
    });
  }
  for (auto& s : senders) s.join();
  std::vector<int> next(kThreads, 0);
  for (int n = 0; n < kThreads * kFrames; ++n) {
    std::vector<uint8_t> f = peer->Receive(4 + kLength);
    ASSERT_EQ(f.size(), size_t(4 + kLength));
    // The low byte of the length. If two frames were interleaved, later reads would no longer
    // start at a header and this would fail.
    ASSERT_EQ(f[0], kLength);
    // Index 4 is the first payload byte, the thread; index 5 is that thread's frame number.
    int t = f[4];
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(f[5], uint8_t(next[size_t(t)]++)) << "frames of one thread keep their order";
    EXPECT_EQ(f[4 + kLength - 1], uint8_t(t));
  }
}

TEST_F(TcpConnectionTest, ASendAfterThePeerWentAwayEndsTheSendLoop) {
  auto peer = Open();
  // Keep the receive loop from noticing the reset first.
  net_->holdReceive = true;
  // A header without its payload wakes a receive that is already blocked, yet completes no frame.
  // The loop then comes round to DoReceive again and is held there.
  peer->Send(Header(5));
  ASSERT_TRUE(WaitUntil([&] { return net_->receiveHeld.load(); }));
  peer->Reset();
  // The first writes may still be taken by the system; one fails soon after.
  ASSERT_TRUE(Pump([&] {
    // Sends one more frame each round until a write fails and its closed event is heard.
    net_->SendMessage(PooledFrame(Payload(10)));
    return !heard_.empty();
  }));
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0].what, "closed");
  // A failed send is reported with -2, where the receive loop uses -3.
  EXPECT_EQ(heard_[0].result, -2);
  // Which of the two errors a write meets depends on the system and the timing.
  EXPECT_TRUE(heard_[0].msg == "Connection reset by peer" || heard_[0].msg == "Broken pipe") << heard_[0].msg;
  EXPECT_FALSE(net_->IsConnect());
  net_->holdReceive = false;
}

TEST_F(TcpConnectionTest, DisposeReturnsQueuedSendsAndCloses) {
  MakeNet();
  Bytes frame = PooledFrame(Payload(6));
  net_->SendMessage(frame);  // no send thread yet: it stays queued
  net_->Dispose();
  // The frame is 4 + 6 bytes long; getting the same array back shows that Dispose returned the
  // unsent frame to the pool.
  EXPECT_EQ(StreamBufferPool::GetBuffer(10).get(), frame.get());

  // Open builds a new network, so the second half does not reuse the disposed one.
  auto peer = Open();
  net_->Dispose();
  EXPECT_EQ(net_->ClientSocket(), nullptr);
  EXPECT_FALSE(net_->ThreadsRunning());
  EXPECT_TRUE(peer->WaitClientClosed());
}

TEST_F(TcpConnectionTest, CloseAndStopAllThreadEndASendThePeerDoesNotRead) {
  // columns: stop with Close (else StopAllThread)
  for (bool withClose : {true, false}) {
    SCOPED_TRACE(withClose ? "Close" : "StopAllThread");
    auto peer = Open();
    // 64 frames of 256 KiB make 16 MiB that the peer never reads.
    std::vector<uint8_t> big(256 * 1024, 7);
    for (int i = 0; i < 64; ++i) net_->SendMessage(PooledFrame(big));  // far more than the socket buffers hold
    // Give the send thread time to block in a write; on a loaded machine it may not have
    // got that far, and stopping must end the threads either way.
    std::this_thread::sleep_for(milliseconds(50));
    if (withClose) {
      net_->Close();
    } else {
      net_->StopAllThread();
    }
    EXPECT_FALSE(net_->ThreadsRunning());
    // In the first round this is a second Close, in the other it follows StopAllThread; neither
    // may hang.
    net_->Close();
  }
}

TEST(IPv6SupportMidleware, AnswersIPv4WithTheHostAsGiven) {
  // Both outputs start with wrong values, so a call that left them unchanged would fail the
  // checks.
  std::string ip = "x";
  AddressFamily family = AddressFamily::IPv6;
  IPv6SupportMidleware::getIPType("127.0.0.1", "8080", ip, family);
  EXPECT_EQ(ip, "127.0.0.1");
  EXPECT_EQ(family, AddressFamily::IPv4);
}

TEST(KrSemaphore, WaitsUntilTheCountIsThere) {
  KrSemaphore semaphore;
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    semaphore.WaitResource(2);
    done = true;
  });
  semaphore.ProduceResrouce();
  // Time for the waiter to slip through on a single resource. If it has not even started yet, the
  // check below still holds.
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_FALSE(done);
  semaphore.ProduceResrouce();
  EXPECT_TRUE(WaitUntil([&] { return done.load(); })) << "the waiter did not take the second resource";
  if (!done) semaphore.ProduceResrouce(1000);  // a semaphore that lost count: free the waiter so the test ends
  waiter.join();
}

TEST(MessageQueue, DisposeReturnsPendingArraysOnceAndTheQueueKeepsWorking) {
  StreamBufferPool::Clear();
  MessageQueue queue(10);
  queue.Add(StreamBufferPool::GetBuffer(8));
  queue.Add(StreamBufferPool::GetBuffer(8));
  queue.Dispose();
  // Both queued arrays are back in the pool.
  EXPECT_EQ(StreamBufferPool::bufferCount(), 2);
  EXPECT_TRUE(queue.Empty());
  // Takes one of the two idle arrays, leaving one in the pool and one in the queue.
  queue.Add(StreamBufferPool::GetBuffer(8));
  queue.Dispose();  // second time: nothing
  // Still 1: the second Dispose did not hand back the queued array, and MoveTo can still fetch it.
  EXPECT_EQ(StreamBufferPool::bufferCount(), 1);
  std::vector<Bytes> out;
  queue.MoveTo(out);
  EXPECT_EQ(out.size(), 1u);
  EXPECT_TRUE(queue.Empty());
  StreamBufferPool::Clear();
}

}  // namespace
