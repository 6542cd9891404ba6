#pragma once
// A TCP stream socket on POSIX. Close may be called from any thread at any time: it shuts
// the connection down, which ends a receive or send another thread is blocked in and
// cancels a connect in progress; the descriptor itself is released with the last owner, so
// it is never reused under a thread still holding the socket.

#include <atomic>
#include <memory>
#include <string>

#include "net/tcp/AddressFamily.h"
#include "net/tcp/StopSignal.h"

namespace Networks {

class TcpSocket {
 public:
  // Throws SocketFailure when no socket can be made.
  static std::shared_ptr<TcpSocket> Create(AddressFamily family);
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  AddressFamily Family() const { return family_; }

  // Resolves `host` and connects, waiting at most `timeoutSeconds`. Throws SocketFailure
  // ("Connection refused", "Connection timed out", a resolver text) or, when Close ends
  // the wait, ObjectDisposedFailure.
  void Connect(const std::string& host, int port, double timeoutSeconds);

  // Blocks until data arrives and returns the byte count; 0 when the peer closed;
  // kInterrupted when `stop` was signalled. Throws ObjectDisposedFailure once closed,
  // SocketFailure on a failed read.
  static constexpr int kInterrupted = -1000;
  int Receive(uint8_t* buffer, int length, const StopSignal& stop);

  // Writes all `length` bytes; false when `stop` was signalled first. Throws as Receive.
  bool Send(const uint8_t* bytes, int length, const StopSignal& stop);

  void Close();
  bool IsClosed() const { return closed_.load(); }
  // True from a successful connect until Close or a failed read or write.
  bool Connected() const { return connected_.load(); }

 private:
  TcpSocket(int fd, AddressFamily family);
  [[noreturn]] void Fail(int error);

  int fd_;
  AddressFamily family_;
  StopSignal closeSignal_;
  std::atomic<bool> closed_{false};
  std::atomic<bool> connected_{false};
};

}  // namespace Networks
