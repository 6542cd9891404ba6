#include "net/tcp/KrNetworkBase.h"

#include <cassert>
#include <chrono>
#include <exception>

#include "engine/hotfix/AnyThread.h"
#include "net/NetLog.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/tcp/ESocketError.h"
#include "net/tcp/NetworkFailures.h"

namespace Networks {

using CustomDataStruct::Bytes;
using CustomDataStruct::StreamBuffer;
using CustomDataStruct::StreamBufferPool;

KrNetworkBase::KrNetworkBase(int maxBytesOnceSent, int maxReceiveBuffer)
    : mMaxBytesOnceSent(maxBytesOnceSent), mMaxReceiveBuffer(maxReceiveBuffer) {
  HOTFIX_ANY_THREAD_CTOR(maxBytesOnceSent, maxReceiveBuffer);
}

KrNetworkBase::~KrNetworkBase() {
  // The implementation stops its threads in its own destructor, while it still exists.
  assert(!mReceiveThread.joinable());
}

std::shared_ptr<TcpSocket> KrNetworkBase::ClientSocket() const {
  HOTFIX_ANY_THREAD(ClientSocket);
  std::lock_guard lock(socketLock_);
  return mClientSocket;
}

void KrNetworkBase::SetClientSocket(std::shared_ptr<TcpSocket> socket) {
  HOTFIX_ANY_THREAD(SetClientSocket, socket);
  std::lock_guard lock(socketLock_);
  mClientSocket = std::move(socket);
}

bool KrNetworkBase::ChangeStatus(SOCKSTAT from, SOCKSTAT to) {
  HOTFIX_ANY_THREAD(ChangeStatus, from, to);
  return mStatus.compare_exchange_strong(from, to);
}

bool KrNetworkBase::IsConnect() const {
  HOTFIX_ANY_THREAD(IsConnect);
  return mStatus.load() == SOCKSTAT::CONNECTED;
}

SOCKSTAT KrNetworkBase::Status() const {
  HOTFIX_ANY_THREAD(Status);
  return mStatus.load();
}

void KrNetworkBase::SetHostPort(std::string ip, int port) {
  HOTFIX(SetHostPort, ip, port);
  mIp = std::move(ip);
  mPort = port;
}

void KrNetworkBase::Connect() {
  HOTFIX(Connect);
  try {
    Close();
    DoConnect();
  } catch (const ObjectDisposedFailure& e) {
    mStatus = SOCKSTAT::CLOSED;
    ReportSocketConnected(ESocketError::ERROR_3, e.what());
  } catch (const std::exception& e) {
    mStatus = SOCKSTAT::CLOSED;
    ReportSocketConnected(ESocketError::ERROR_4, e.what());
  }
}

void KrNetworkBase::OnConnected() {
  HOTFIX_ANY_THREAD(OnConnected);
  // CONNECTED and its event come before the threads start: a receive loop that ends at
  // once (the peer closed straight away) must find CONNECTED to set CLOSED, and its event
  // must follow the connect's. A Close that came meanwhile has set CLOSED: keep it.
  if (!ChangeStatus(SOCKSTAT::CONNECTING, SOCKSTAT::CONNECTED)) {
    ReportSocketConnected(ESocketError::ERROR_3, "Cannot access a disposed object.");
    return;
  }
  ReportSocketConnected(ESocketError::NORMAL, "Connect successfully");
  StartAllThread();
}

void KrNetworkBase::StartAllThread() {
  HOTFIX_ANY_THREAD(StartAllThread);
  std::lock_guard lock(threadLock_);
  if (!mReceiveThread.joinable()) {
    stopSignal_.Reset();
    mReceiveWork = true;
    mReceiveThread = std::thread([this] { ReceiveLoop(); });
  }
}

void KrNetworkBase::StopAllThread() {
  HOTFIX(StopAllThread);
  StopReceiveThread();
}

void KrNetworkBase::StopReceiveThread() {
  mReceiveMsgQueue.Dispose();
  std::lock_guard lock(threadLock_);
  if (mReceiveThread.joinable()) {
    mReceiveWork = false;
    stopSignal_.Signal();
    mReceiveThread.join();
  }
}

void KrNetworkBase::CloseSocketQuietly() {
  std::shared_ptr<TcpSocket> socket;
  {
    std::lock_guard lock(socketLock_);
    socket = mClientSocket;
  }
  if (socket) socket->Close();
}

void KrNetworkBase::DoClose() {
  HOTFIX(DoClose);
  std::shared_ptr<TcpSocket> socket = ClientSocket();
  if (!socket) return;
  socket->Close();
  if (socket->Connected()) throw std::logic_error("Should close socket first!");
  StopAllThread();
  // Forgotten only once the threads are joined, so that a loop that was between two reads
  // still finds its socket closed and reports it.
  SetClientSocket(nullptr);
}

void KrNetworkBase::Close() {
  HOTFIX(Close);
  if (!ClientSocket()) return;
  try {
    mStatus = SOCKSTAT::CLOSED;
    DoClose();
    ReportSocketClosed(ESocketError::ERROR_5, "Disconnected!");
  } catch (const std::exception& e) {
    ReportSocketClosed(ESocketError::ERROR_4, e.what());
  }
}

void KrNetworkBase::ReceiveLoop() {
  HOTFIX_ANY_THREAD(ReceiveLoop);
  std::shared_ptr<StreamBuffer> buffer;
  int bufferCurLen = 0;
  int failure = ESocketError::NORMAL;
  std::string failureMsg;
  try {
    buffer = StreamBufferPool::GetStream(mMaxReceiveBuffer, false, true);
    uint8_t* data = buffer->GetBuffer()->Data();
    const int size = buffer->size();
    for (;;) {
      std::shared_ptr<TcpSocket> socket = ClientSocket();
      // A socket closed under the loop is reported even when the loop is being stopped as
      // well: closing a live connection always yields this loop's event before Close's.
      if (socket && socket->IsClosed()) throw ObjectDisposedFailure("Socket", "Cannot access a disposed object.");
      if (!mReceiveWork) break;
      if (!socket || !socket->Connected()) {
        stopSignal_.Wait(std::chrono::milliseconds(10));
        continue;
      }
      int readLen = socket->Receive(data + bufferCurLen, size - bufferCurLen, stopSignal_);
      if (readLen == TcpSocket::kInterrupted) continue;
      if (readLen == 0) throw ObjectDisposedFailure("DisposeEX", "receive from server 0 bytes,closed it");
      if (readLen < 0) throw std::runtime_error("Unknow exception, readLen < 0" + std::to_string(readLen));
      bufferCurLen += readLen;
      DoReceive(*buffer, bufferCurLen);
      if (bufferCurLen == size) {
        throw std::runtime_error("Receive from sever no enough buff size:" + std::to_string(bufferCurLen));
      }
    }
  } catch (const ObjectDisposedFailure& e) {
    failure = ESocketError::ERROR_3;
    failureMsg = e.what();
  } catch (const std::exception& e) {
    failure = ESocketError::ERROR_4;
    failureMsg = e.what();
  }
  if (buffer) StreamBufferPool::RecycleStream(std::move(buffer));
  // CLOSED before the event is queued, so that a callback that hears of the end never
  // finds the connection still connected.
  ChangeStatus(SOCKSTAT::CONNECTED, SOCKSTAT::CLOSED);
  if (failure != ESocketError::NORMAL) ReportSocketClosed(failure, std::move(failureMsg));
}

void KrNetworkBase::ReportSocketConnected(int result, std::string msg) {
  HOTFIX_ANY_THREAD(ReportSocketConnected, result, msg);
  if (KrNetworkEvtHandle handle = OnConnect.Get()) AddNetworkEvt({this, result, std::move(msg), std::move(handle)});
}

void KrNetworkBase::ReportSocketClosed(int result, std::string msg) {
  HOTFIX_ANY_THREAD(ReportSocketClosed, result, msg);
  if (KrNetworkEvtHandle handle = OnClosed.Get()) AddNetworkEvt({this, result, std::move(msg), std::move(handle)});
}

void KrNetworkBase::AddNetworkEvt(KrNetworkEvt evt) {
  HOTFIX_ANY_THREAD(AddNetworkEvt, evt);
  std::lock_guard lock(mNetworkEvtLock);
  mNetworkEvtList.push_back(std::move(evt));
}

void KrNetworkBase::UpdateNetwork() {
  HOTFIX(UpdateNetwork);
  // A callback that calls UpdateNetwork again gets nothing: this call is still delivering.
  if (delivering_) return;
  delivering_ = true;
  if (!mReceiveMsgQueue.Empty()) {
    mReceiveMsgQueue.MoveTo(mTempMsgList);
    try {
      for (const Bytes& msg : mTempMsgList) {
        if (ReceivePkgHandle) ReceivePkgHandle(msg);
      }
    } catch (const std::exception& e) {
      net::LogError(std::string("Got the fucking exception :") + e.what());
    } catch (...) {
      net::LogError("Got the fucking exception :unknown failure");
    }
    for (Bytes& msg : mTempMsgList) StreamBufferPool::RecycleBuffer(std::move(msg));
    mTempMsgList.clear();
  }
  {
    std::lock_guard lock(mNetworkEvtLock);
    deliveredEvtList_.swap(mNetworkEvtList);
  }
  try {
    for (const KrNetworkEvt& evt : deliveredEvtList_) evt.evtHandle(evt.sender, evt.result, evt.msg);
  } catch (const std::exception& e) {
    net::LogError(std::string("Got the fucking exception :") + e.what());
  } catch (...) {
    net::LogError("Got the fucking exception :unknown failure");
  }
  deliveredEvtList_.clear();
  delivering_ = false;
}

void KrNetworkBase::SendMessage([[maybe_unused]] Bytes msgObj) { HOTFIX_ANY_THREAD(SendMessage, msgObj); }

void KrNetworkBase::Dispose() {
  HOTFIX(Dispose);
  Close();
}

}  // namespace Networks
