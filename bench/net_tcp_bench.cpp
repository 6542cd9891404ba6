// The TCP connection over loopback against plain blocking sockets moving the same bytes in
// the same run, the allocations of steady traffic, and the buffer pool's rate.
//
//   BM_TcpFrames/<payload>          a second thread sends frames through KrTcpNetwork, an
//                                   echo server sends them back, and the main thread
//                                   delivers them with UpdateNetwork in a tight loop
//   BM_PlainSocketFrames/<payload>  the same frames over the same kind of echo server with
//                                   blocking sockets: send() from a second thread, recv()
//                                   on the main thread
//   counter allocs_10k_frames       allocations in all threads while 10,000 frames went
//                                   round through KrTcpNetwork after 20,000 of warm-up
//                                   (the pool is cleared first: its limit of 500 idle
//                                   arrays counts every size)
//   BM_LuaTcpFrames/<payload>       the same round trip driven from Lua: the script builds
//                                   each frame in a pooled stream buffer with the named
//                                   writes, sends it and calls UpdateNetwork, its
//                                   ReceivePkgHandle counts; against BM_TcpFrames
//   counters lua_allocs_10k_frames  host allocations (operator new, all threads) and
//   and lua_kb_10k_frames           the Lua heap's growth while 10,000 frames went round
//                                   after 20,000 of warm-up, with the collector stopped
//   BM_BufferPoolGetReturn          GetBuffer(256) + RecycleBuffer, from 1 and 4 threads
//   BM_NewArrayBaseline             a new 256-byte array made and dropped, 1 and 4 threads
//
// Both frame benchmarks keep at most a window of frames in flight, so the rates are the
// steady rates of the two paths, not of queues filling up.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CountingAllocator.h"
#include "RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/lua/Machine.h"
#include "net/ScriptClasses.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/tcp/KrTcpNetwork.h"

using CustomDataStruct::Bytes;
using CustomDataStruct::StreamBufferPool;
using net::RegisterNetScriptClasses;

namespace {

constexpr int kReceiveBuffer = 256 * 1024;

void NoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

bool SendAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t k = send(fd, p, n, MSG_NOSIGNAL);
    if (k <= 0) return false;
    p += k;
    n -= size_t(k);
  }
  return true;
}

// Accepts one connection and sends back everything it receives until the client closes.
class EchoServer {
 public:
  EchoServer() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 1) != 0) {
      throw std::runtime_error("echo server");
    }
    socklen_t size = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      int c = accept(listen_, nullptr, nullptr);
      NoDelay(c);
      std::vector<uint8_t> buffer(kReceiveBuffer);
      for (;;) {
        ssize_t n = recv(c, buffer.data(), buffer.size(), 0);
        if (n <= 0 || !SendAll(c, buffer.data(), size_t(n))) break;
      }
      close(c);
    });
  }
  ~EchoServer() {
    thread_.join();
    close(listen_);
  }
  int Port() const { return port_; }

 private:
  int listen_;
  int port_;
  std::thread thread_;
};

// Lets the sender run ahead of delivery by at most `window` frames and at most up to
// `allowed` frames in all.
struct Flow {
  std::atomic<int64_t> allowed{0};
  std::atomic<int64_t> received{0};
  std::atomic<bool> stop{false};
  int64_t window;

  // Sender side: blocks until one more frame may go; false when stopping.
  bool MaySend(int64_t sent) {
    for (;;) {
      if (stop) return false;
      int64_t a = allowed.load();
      if (sent >= a) {
        allowed.wait(a);
        continue;
      }
      int64_t r = received.load();
      if (sent - r >= window) {
        received.wait(r);
        continue;
      }
      return true;
    }
  }
  void Received(int64_t frames) {
    received.fetch_add(frames);
    received.notify_all();
  }
  void Allow(int64_t more) {
    allowed.fetch_add(more);
    allowed.notify_all();
  }
  // A wait only returns once its value changed, so both values move.
  void Stop() {
    stop = true;
    Allow(int64_t(1) << 40);
    Received(int64_t(1) << 40);
  }
};

// At most 100 frames in flight: each holds two pooled arrays at most, which keeps the idle
// arrays under the pool's limit of 500 (over all sizes), as steady traffic must.
int64_t Window(int payload) { return std::clamp<int64_t>((512 * 1024) / (payload + 4), 16, 100); }
int64_t Batch(int payload) { return std::max<int64_t>(16, (4 * 1024 * 1024) / (payload + 4)); }

std::vector<uint8_t> MakeFrame(int payload) {
  std::vector<uint8_t> f(size_t(payload) + 4);
  uint32_t n = uint32_t(payload);
  std::memcpy(f.data(), &n, 4);
  for (int i = 0; i < payload; ++i) f[size_t(i) + 4] = uint8_t(i);
  return f;
}

void BM_TcpFrames(benchmark::State& state) {
  engine::Log::SetConsoleEcho(false);
  StreamBufferPool::Clear();  // nothing left over from another frame size
  const int payload = int(state.range(0));
  const std::vector<uint8_t> frame = MakeFrame(payload);
  EchoServer echo;
  Flow flow;
  flow.window = Window(payload);

  Networks::KrTcpNetwork net(kReceiveBuffer, kReceiveBuffer);
  std::atomic<bool> connected{false};
  net.OnConnect = [&](Networks::KrNetworkBase*, int result, const std::string&) { connected = result == 0; };
  int64_t badFrames = 0;
  net.ReceivePkgHandle = [&](const Bytes& msg) {
    if (msg->Length() != payload || (*msg)[payload - 1] != frame.back()) ++badFrames;
    flow.Received(1);
  };
  net.SetHostPort("127.0.0.1", echo.Port());
  net.Connect();
  while (!connected) net.UpdateNetwork();

  std::thread sender([&] {
    for (int64_t sent = 0; flow.MaySend(sent); ++sent) {
      Bytes b = StreamBufferPool::GetBuffer(int(frame.size()));
      std::memcpy(b->Data(), frame.data(), frame.size());
      net.SendMessage(std::move(b));
    }
  });
  auto deliverUpTo = [&](int64_t frames) {
    flow.Allow(frames - flow.allowed.load());
    while (flow.received.load() < frames) net.UpdateNetwork();
  };

  // Warm-up: long enough for the pool to grow to the most arrays the window ever holds.
  deliverUpTo(20000);
  int64_t before = benchsupport::AllocationCount();
  deliverUpTo(30000);
  state.counters["allocs_10k_frames"] = double(benchsupport::AllocationCount() - before);

  const int64_t batch = Batch(payload);
  for (auto _ : state) deliverUpTo(flow.received.load() + batch);
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetBytesProcessed(state.iterations() * batch * int64_t(frame.size()));
  if (badFrames) state.SkipWithError("a frame arrived damaged");

  flow.Stop();
  sender.join();
  net.Dispose();
}
BENCHMARK(BM_TcpFrames)->Arg(64)->Arg(1024)->Arg(65536)->UseRealTime()->Unit(benchmark::kMillisecond);

// Builds frames of PAYLOAD bytes in Lua and keeps at most WINDOW of them in flight.
constexpr const char* kLuaPump = R"lua(
  local X, Pool = CustomDataStruct.BinaryWriterExtensions, CustomDataStruct.StreamBufferPool
  received, connected = 0, false
  net = Networks.KrTcpNetwork(RECEIVE_BUFFER, RECEIVE_BUFFER)
  net.OnConnect = function(_, result) connected = result == 0 end
  net.ReceivePkgHandle = function(msg) received = received + 1 end
  local size = PAYLOAD + 4
  function Pump(n)
    local target, sent = received + n, 0
    while received < target do
      if sent < n and sent - (n - (target - received)) < WINDOW then
        local s = Pool.GetStream(size, true, false)
        local w = s.binaryWriter
        X.WriteInt(w, PAYLOAD)
        X.WriteInt(w, sent)
        s:SetPosition(size - 1)
        X.WriteByte(w, 7)
        net:SendMessage(s:ToArray())
        Pool.RecycleStream(s)
        sent = sent + 1
      end
      net:UpdateNetwork()
    end
  end
)lua";

void BM_LuaTcpFrames(benchmark::State& state) {
  engine::Log::SetConsoleEcho(false);
  StreamBufferPool::Clear();
  const int payload = int(state.range(0));
  RegisterNetScriptClasses();
  EchoServer echo;
  {
    engine::lua::Machine lua;
    lua.SetGlobal<int>("PAYLOAD", payload);
    lua.SetGlobal<int>("RECEIVE_BUFFER", kReceiveBuffer);
    lua.SetGlobal<int>("WINDOW", int(Window(payload)));
    lua.SetGlobal<int>("PORT", echo.Port());
    auto run = [&](const std::string& code) {
      auto r = lua.DoString(code);
      if (!r.Ok()) state.SkipWithError(r.error->message.c_str());
      return r.Ok();
    };
    if (!run(kLuaPump) || !run(R"lua(
          net:SetHostPort("127.0.0.1", PORT); net:Connect()
          while not connected do net:UpdateNetwork() end
        )lua")) {
      return;
    }
    lua_State* L = lua.State();
    run("Pump(20000); collectgarbage(); collectgarbage('stop')");
    int kbBefore = lua_gc(L, LUA_GCCOUNT);
    int64_t before = benchsupport::AllocationCount();
    run("Pump(10000)");
    state.counters["lua_allocs_10k_frames"] = double(benchsupport::AllocationCount() - before);
    state.counters["lua_kb_10k_frames"] = double(lua_gc(L, LUA_GCCOUNT) - kbBefore);
    run("collectgarbage('restart')");

    const int64_t batch = Batch(payload);
    const std::string pump = "Pump(" + std::to_string(batch) + ")";
    for (auto _ : state) run(pump);
    state.SetItemsProcessed(state.iterations() * batch);
    state.SetBytesProcessed(state.iterations() * batch * int64_t(payload + 4));
    run("net:Dispose()");
  }
}
BENCHMARK(BM_LuaTcpFrames)->Arg(64)->Arg(1024)->Arg(65536)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainSocketFrames(benchmark::State& state) {
  const int payload = int(state.range(0));
  const std::vector<uint8_t> frame = MakeFrame(payload);
  EchoServer echo;
  Flow flow;
  flow.window = Window(payload);

  int fd = socket(AF_INET, SOCK_STREAM, 0);
  NoDelay(fd);
  sockaddr_in a = Loopback(echo.Port());
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    state.SkipWithError("connect");
    return;
  }
  std::thread sender([&] {
    for (int64_t sent = 0; flow.MaySend(sent); ++sent) SendAll(fd, frame.data(), frame.size());
  });
  std::vector<uint8_t> buffer(kReceiveBuffer);
  int64_t bytes = 0;
  auto receiveUpTo = [&](int64_t frames) {
    flow.Allow(frames - flow.allowed.load());
    while (flow.received.load() < frames) {
      ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
      if (n <= 0) return;
      bytes += n;
      int64_t whole = bytes / int64_t(frame.size());
      if (whole > flow.received.load()) flow.Received(whole - flow.received.load());
    }
  };
  receiveUpTo(2000);
  const int64_t batch = Batch(payload);
  for (auto _ : state) receiveUpTo(flow.received.load() + batch);
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetBytesProcessed(state.iterations() * batch * int64_t(frame.size()));

  flow.Stop();
  sender.join();
  shutdown(fd, SHUT_RDWR);
  close(fd);
}
BENCHMARK(BM_PlainSocketFrames)->Arg(64)->Arg(1024)->Arg(65536)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BufferPoolGetReturn(benchmark::State& state) {
  for (auto _ : state) {
    Bytes b = StreamBufferPool::GetBuffer(256);
    benchmark::DoNotOptimize(b->Data());
    StreamBufferPool::RecycleBuffer(std::move(b));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BufferPoolGetReturn)->Threads(1)->Threads(4)->UseRealTime();

void BM_NewArrayBaseline(benchmark::State& state) {
  for (auto _ : state) {
    Bytes b = CustomDataStruct::NewBytes(256);
    benchmark::DoNotOptimize(b->Data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewArrayBaseline)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::RatioReporter reporter;
  reporter.AddPair("BM_TcpFrames", "BM_PlainSocketFrames");
  reporter.AddPair("BM_LuaTcpFrames", "BM_TcpFrames");
  reporter.AddPair("BM_BufferPoolGetReturn", "BM_NewArrayBaseline");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
