#pragma once
// The TCP connection: frames are a 4-byte little-endian signed payload length followed by
// the payload, both ways. Received payloads and the receive buffer come from the buffer
// pool; sent frames are written by a send thread and returned to the pool afterwards.

#include <atomic>
#include <thread>

#include "net/tcp/KrNetworkBase.h"
#include "net/tcp/KrSemaphore.h"
#include "net/tcp/MessageQueue.h"

namespace Networks {

class KrTcpNetwork : public KrNetworkBase {
  SCRIPT_CLASS(KrTcpNetwork)

 public:
  // maxReceiveBuffer bounds one frame: 4 + payload length.
  KrTcpNetwork(int maxBytesOnceSent, int maxReceiveBuffer);
  ~KrTcpNetwork() override;

  // Returns the queued sends to the pool, then closes.
  void Dispose() override;
  void StartAllThread() override;
  void StopAllThread() override;
  // Queues a complete frame (length prefix included) taken from the buffer pool; the
  // connection owns it from now on. Any thread.
  void SendMessage(CustomDataStruct::Bytes msgObj) override;

 protected:
  void DoConnect() override;
  void DoClose() override;
  void DoReceive(CustomDataStruct::StreamBuffer& streamBuffer, int& bufferCurLen) override;

  // Closes the socket quietly and joins every thread. A class that derives from this one
  // calls it first thing in its destructor, so that no thread calls its overrides while
  // it is being taken apart. It has no hotfix slot, nor does anything it runs: no
  // replacement may see an object that is being taken apart.
  void Shutdown();

  std::thread mSendThread;
  std::atomic<bool> mSendWork{false};
  KrSemaphore mSendSemaphore;
  MessageQueue mSendMsgQueue{10};

 private:
  void SendLoop();
  void StopSendThread();
  void FinishConnect(std::shared_ptr<TcpSocket> socket, std::string ip, int port, double timeoutSeconds);
  void JoinConnect();

  std::thread connectThread_;
};

// The connect time-out: the setting "tcp_connect_timeout_seconds" of the running engine,
// else 10 seconds.
double TcpConnectTimeoutSeconds();

}  // namespace Networks
