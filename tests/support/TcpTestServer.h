#pragma once
// A TCP server on 127.0.0.1 inside the test process. The test drives each accepted
// connection itself: sends bytes whole, split or delayed, reads what the client sent, and
// closes in order or with a reset. Every wait is bounded and says, when it runs out, what
// it was waiting for.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace testsupport {

class TcpTestPeer {
 public:
  explicit TcpTestPeer(int fd);
  ~TcpTestPeer();
  TcpTestPeer(const TcpTestPeer&) = delete;
  TcpTestPeer& operator=(const TcpTestPeer&) = delete;

  void Send(std::span<const uint8_t> bytes);
  // Sends in pieces of `chunk` bytes with `pause` after each but the last.
  void SendSplit(std::span<const uint8_t> bytes, size_t chunk, std::chrono::milliseconds pause);
  // Reads exactly `count` bytes. Fewer when the client closes or the time runs out: that
  // is a test failure saying which.
  std::vector<uint8_t> Receive(size_t count, double timeoutSeconds = 10);
  // Success when the client closed its side within the time (pending bytes are discarded).
  ::testing::AssertionResult WaitClientClosed(double timeoutSeconds = 10);
  void Close();
  // Closes with a reset instead of an orderly end.
  void Reset();

 private:
  int fd_;
};

class TcpTestServer {
 public:
  // A backlog of 0 with one connection left unaccepted makes further connects hang.
  explicit TcpTestServer(int backlog = 16);
  ~TcpTestServer();
  TcpTestServer(const TcpTestServer&) = delete;
  TcpTestServer& operator=(const TcpTestServer&) = delete;

  int Port() const { return port_; }
  // The next connection; throws (ending the test with the reason) when none came within
  // the time.
  std::unique_ptr<TcpTestPeer> Accept(double timeoutSeconds = 10);

 private:
  int fd_;
  int port_;
};

// A loopback port nothing listens on: connecting to it is refused.
int UnusedLoopbackPort();

}  // namespace testsupport
