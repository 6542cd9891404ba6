#pragma once
// One long-lived connection to a game server, driven from the main thread. A receive
// thread cuts incoming bytes into messages and queues them; connection events are queued
// too. Nothing reaches the callbacks until the main thread calls UpdateNetwork (once per
// frame), which hands over the queued messages first and then the events.
//
// Threads: the main thread (every call below and every callback), a worker that finishes
// an asynchronous connect and runs OnConnected, and the loops the implementation starts.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/buffers/ByteArray.h"
#include "net/buffers/StreamBuffer.h"
#include "net/tcp/KrNetworkEvt.h"
#include "net/tcp/MessageQueue.h"
#include "net/tcp/SOCKSTAT.h"
#include "net/tcp/StopSignal.h"
#include "net/tcp/TcpSocket.h"

#include "engine/reflect/Script.h"

namespace Networks {

using ReceivePkgHandler = std::function<void(const CustomDataStruct::Bytes& msg)>;

class KrNetworkBase {
  SCRIPT_CLASS(KrNetworkBase)

 public:
  KrNetworkBase(int maxBytesOnceSent, int maxReceiveBuffer);
  virtual ~KrNetworkBase();
  KrNetworkBase(const KrNetworkBase&) = delete;
  KrNetworkBase& operator=(const KrNetworkBase&) = delete;

  // The outcome of a connection attempt, and the end of a connection: (sender, result, msg).
  KrNetworkEvtHandleField OnConnect;
  KrNetworkEvtHandleField OnClosed;
  // One received message: an array holding exactly the payload. It goes back to the pool
  // after the call; a handler that keeps the bytes copies them.
  ReceivePkgHandler ReceivePkgHandle;

  std::shared_ptr<TcpSocket> ClientSocket() const;
  void SetHostPort(std::string ip, int port);
  // Closes any previous connection, then starts connecting; the outcome arrives as an
  // OnConnect event.
  void Connect();
  bool IsConnect() const;
  SOCKSTAT Status() const;

  virtual void Dispose();

 protected:
  virtual void DoConnect() = 0;
  // Runs on the connect worker once the socket is connected.
  virtual void OnConnected();

 public:
  virtual void StartAllThread();
  // Stops and joins the threads; a receive blocked in a read is woken.
  virtual void StopAllThread();

 protected:
  virtual void DoClose();

 public:
  // Ends the connection: OnClosed -5 "Disconnected!" (after the receive loop's own event
  // when the connection was live). Does nothing when there is no socket.
  virtual void Close();

 protected:
  // Cuts the complete frames at the front of the buffer into messages and moves the rest
  // to the front; bufferCurLen is the fill count before and after.
  virtual void DoReceive(CustomDataStruct::StreamBuffer& streamBuffer, int& bufferCurLen) = 0;

 public:
  // Main thread, once per frame.
  virtual void UpdateNetwork();
  virtual void SendMessage(CustomDataStruct::Bytes msgObj);

 protected:
  void ReportSocketConnected(int result, std::string msg);
  void ReportSocketClosed(int result, std::string msg);
  void AddNetworkEvt(KrNetworkEvt evt);
  void SetClientSocket(std::shared_ptr<TcpSocket> socket);
  // Moves the state from `from` to `to`; false when it was not `from`.
  bool ChangeStatus(SOCKSTAT from, SOCKSTAT to);
  // StopAllThread's work without its hotfix check, for the destructors: no replacement
  // may see an object that is being taken apart.
  void StopReceiveThread();
  void CloseSocketQuietly();

  std::vector<KrNetworkEvt> mNetworkEvtList;
  std::mutex mNetworkEvtLock;
  int mMaxBytesOnceSent;
  int mMaxReceiveBuffer;
  std::string mIp;
  int mPort = 0;
  std::atomic<SOCKSTAT> mStatus{SOCKSTAT::CLOSED};
  std::thread mReceiveThread;
  std::atomic<bool> mReceiveWork{false};
  std::vector<CustomDataStruct::Bytes> mTempMsgList;
  MessageQueue mReceiveMsgQueue{10};

  // Guards starting and stopping the threads (the connect worker starts them, the main
  // thread stops them). Never held together with another lock of the connection.
  std::mutex threadLock_;
  // Signalled while the threads are being stopped; wakes their blocking socket waits.
  StopSignal stopSignal_;

 private:
  void ReceiveLoop();

  mutable std::mutex socketLock_;
  std::shared_ptr<TcpSocket> mClientSocket;
  std::vector<KrNetworkEvt> deliveredEvtList_;
  bool delivering_ = false;
};

}  // namespace Networks
