/*
 * Connects on a worker thread, then trades length-prefixed frames with the server through separate
 * send and receive loops. DoConnect publishes the socket and starts FinishConnect, whose
 * OnConnected call announces success; SendMessage feeds a queue and a semaphore that SendLoop
 * drains, while DoReceive cuts received bytes into queued messages. Failures in connecting or
 * sending become queued events with a result code. Closing keeps one order: close the socket, join
 * the connect worker, then stop the loops it may have started.
 */
#include "net/tcp/KrTcpNetwork.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/hotfix/AnyThread.h"
#include "net/NetLog.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/tcp/ESocketError.h"
#include "net/tcp/IPv6SupportMidleware.h"
#include "net/tcp/NetworkFailures.h"

namespace Networks {

using CustomDataStruct::Bytes;
using CustomDataStruct::StreamBuffer;
using CustomDataStruct::StreamBufferPool;

double TcpConnectTimeoutSeconds() {
  constexpr double kDefault = 10;
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return kDefault;
  double seconds = e->GetSettings().GetNumber("tcp_connect_timeout_seconds", kDefault);
  // Written as a negation so that NaN is refused along with 0 and negative values.
  if (!(seconds > 0)) throw std::invalid_argument("The setting \"tcp_connect_timeout_seconds\" must be above 0");
  return seconds;
}

KrTcpNetwork::KrTcpNetwork(int maxBytesOnceSent, int maxReceiveBuffer) : KrNetworkBase(maxBytesOnceSent, maxReceiveBuffer) {
  HOTFIX_ANY_THREAD_CTOR(maxBytesOnceSent, maxReceiveBuffer);
}

KrTcpNetwork::~KrTcpNetwork() { Shutdown(); }

void KrTcpNetwork::Shutdown() {
  // Quietly: no one is left to hear events.
  CloseSocketQuietly();
  // Joined directly, because JoinConnect has a hotfix check, and before the loops are stopped,
  // because a worker still running could start them again.
  if (connectThread_.joinable()) connectThread_.join();
  StopReceiveThread();
  StopSendThread();
}

void KrTcpNetwork::Dispose() {
  HOTFIX(Dispose);
  mSendMsgQueue.Dispose();
  Close();
}

void KrTcpNetwork::DoConnect() {
  HOTFIX(DoConnect);
  std::string newIp;
  AddressFamily family;
  net::tcp::IPv6SupportMidleware::getIPType(mIp, std::to_string(mPort), newIp, family);
  if (!newIp.empty()) mIp = newIp;
  // Read before the socket is made, so a bad setting throws while the old socket and worker are
  // still in place.
  double timeout = TcpConnectTimeoutSeconds();
  std::shared_ptr<TcpSocket> socket = TcpSocket::Create(family);
  SetClientSocket(socket);
  // Assigning to a std::thread that is still joinable terminates the process, so even a worker
  // that has already finished must be joined.
  JoinConnect();
  // Before the worker starts, so that a quick failure is not overwritten.
  mStatus = SOCKSTAT::CONNECTING;
  // The worker gets its own copies of host and port, so a later change to the members cannot race
  // with it.
  connectThread_ = std::thread([this, socket, ip = mIp, port = mPort, timeout] { FinishConnect(socket, ip, port, timeout); });
}

void KrTcpNetwork::FinishConnect(std::shared_ptr<TcpSocket> socket, std::string ip, int port, double timeoutSeconds) {
  HOTFIX_ANY_THREAD(FinishConnect, socket, ip, port, timeoutSeconds);
  try {
    socket->Connect(ip, port, timeoutSeconds);
    // The main thread may close the socket just as Connect succeeds; without this test a closed
    // socket would go on to OnConnected.
    if (socket->IsClosed()) throw ObjectDisposedFailure("Socket", "Cannot access a disposed object.");
    OnConnected();
  } catch (const ObjectDisposedFailure& e) {
    // ERROR_3 means the attempt was cut short by closing, ERROR_4 that it failed otherwise. This
    // handler must come first, since the type also derives from std::exception.
    ChangeStatus(SOCKSTAT::CONNECTING, SOCKSTAT::CLOSED);
    ReportSocketConnected(ESocketError::ERROR_3, e.what());
  } catch (const std::exception& e) {
    // Also after OnConnected set CONNECTED, should its threads fail to start.
    mStatus = SOCKSTAT::CLOSED;
    ReportSocketConnected(ESocketError::ERROR_4, e.what());
  }
}

void KrTcpNetwork::JoinConnect() {
  HOTFIX(JoinConnect);
  if (connectThread_.joinable()) connectThread_.join();
}

void KrTcpNetwork::DoClose() {
  HOTFIX(DoClose);
  // The socket is closed first so that a connect in progress gives up; its worker must be
  // done before the threads it may have started are stopped.
  if (auto socket = ClientSocket()) socket->Close();
  JoinConnect();
  KrNetworkBase::DoClose();
}

void KrTcpNetwork::StartAllThread() {
  HOTFIX_ANY_THREAD(StartAllThread);
  KrNetworkBase::StartAllThread();
  std::lock_guard lock(threadLock_);
  if (!mSendThread.joinable()) {
    // Set before the thread exists, because SendLoop leaves at once when it reads false.
    mSendWork = true;
    mSendThread = std::thread([this] { SendLoop(); });
  }
}

void KrTcpNetwork::StopAllThread() {
  HOTFIX(StopAllThread);
  KrNetworkBase::StopAllThread();
  StopSendThread();
}

void KrTcpNetwork::StopSendThread() {
  mSendMsgQueue.Dispose();
  std::lock_guard lock(threadLock_);
  if (mSendThread.joinable()) {
    // The flag drops before the wake-ups, so the loop sees it whichever wait ends. The signal
    // reaches the pause and a blocked Send, the semaphore unit an idle WaitResource; without that
    // unit the join could wait forever.
    mSendWork = false;
    stopSignal_.Signal();
    mSendSemaphore.ProduceResrouce();
    mSendThread.join();
  }
}

void KrTcpNetwork::SendMessage(Bytes msgObj) {
  HOTFIX_ANY_THREAD(SendMessage, msgObj);
  if (!msgObj) return;
  // Queued before the semaphore is raised: the other way round, the sender could spend the unit on
  // an empty queue and leave this message lying until the next one.
  mSendMsgQueue.Add(std::move(msgObj));
  mSendSemaphore.ProduceResrouce();
}

void KrTcpNetwork::SendLoop() {
  HOTFIX_ANY_THREAD(SendLoop);
  std::vector<Bytes> sending;
  sending.reserve(10);
  int failure = ESocketError::NORMAL;
  std::string failureMsg;
  auto returnAll = [&] {
    for (Bytes& b : sending) StreamBufferPool::RecycleBuffer(std::move(b));
    sending.clear();
  };
  try {
    while (mSendWork) {
      std::shared_ptr<TcpSocket> socket = ClientSocket();
      if (!socket || !socket->Connected()) {
        stopSignal_.Wait(std::chrono::milliseconds(10));
        continue;
      }
      mSendSemaphore.WaitResource();
      // A pass takes one unit but the whole queue. After three quick SendMessage calls the first
      // pass may take all three messages; the next two then find nothing and just use up the spare
      // units.
      if (mSendMsgQueue.Empty()) continue;
      mSendMsgQueue.MoveTo(sending);
      try {
        for (const Bytes& msg : sending) {
          if (!mSendWork) break;
          if (!socket->Send(msg->Data(), msg->Length(), stopSignal_)) break;  // being stopped
        }
      } catch (...) {
        // Hands the whole batch back to the pool, sent or not, before the outer handlers pick the
        // result code.
        returnAll();
        throw;
      }
      returnAll();
    }
  } catch (const ObjectDisposedFailure& e) {
    failure = ESocketError::ERROR_1;
    failureMsg = e.what();
  } catch (const std::exception& e) {
    failure = ESocketError::ERROR_2;
    failureMsg = e.what();
  }
  // CLOSED before the event, as in the receive loop.
  ChangeStatus(SOCKSTAT::CONNECTED, SOCKSTAT::CLOSED);
  if (failure != ESocketError::NORMAL) ReportSocketClosed(failure, std::move(failureMsg));
}

// Example: 11 bytes hold 03 00 00 00, three payload bytes and 05 00 00 00. The first frame is
// queued and start becomes 7; the second needs 9 bytes but only 4 are there, so those 4 move to
// the front and bufferCurLen becomes 4.
void KrTcpNetwork::DoReceive(StreamBuffer& streamBuffer, int& bufferCurLen) {
  HOTFIX_ANY_THREAD(DoReceive, streamBuffer, bufferCurLen);
  uint8_t* data = streamBuffer.GetBuffer()->Data();
  int start = 0;
  bool badLength = false;
  int32_t length = 0;
  try {
    while (bufferCurLen - start >= 4) {
      length = int32_t(uint32_t(data[start]) | uint32_t(data[start + 1]) << 8 | uint32_t(data[start + 2]) << 16 |
                       uint32_t(data[start + 3]) << 24);
      if (length <= 0) {
        // Only noted here, so that the good frames before it are still removed below. The throw
        // waits until after the try block, whose handler would merely log it.
        badLength = true;
        break;
      }
      // Summed in 64 bits, because 4 plus a length near 2147483647 would overflow an int.
      if (int64_t(bufferCurLen) - start < 4 + int64_t(length)) break;
      Bytes msg = StreamBufferPool::GetBuffer(length);
      std::memcpy(msg->Data(), data + start + 4, size_t(length));
      mReceiveMsgQueue.Add(std::move(msg));
      start += 4 + length;
    }
    if (start > 0) {
      streamBuffer.CopyFrom(*streamBuffer.GetBuffer(), start, 0, bufferCurLen - start);
      bufferCurLen -= start;
    }
  } catch (const std::exception& e) {
    net::LogError(fmt::format("Tcp receive package err : {0}\n {1}", e.what(), ""));
  }
  // Such a frame can never be cut; waiting for the buffer to fill would hang a connection
  // whose peer sends nothing more.
  if (badLength) throw std::runtime_error("Receive from server invalid package length:" + std::to_string(length));
}

}  // namespace Networks
