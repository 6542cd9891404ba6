/*
 * Gives tests a bare TCP listener on loopback and, through Accept, peers that send, receive, close
 * or reset as the test directs. Waits poll against one deadline fixed at the start, so interrupted
 * or partial reads never extend it. Failures to set up, accept or send throw; a short Receive adds
 * a test failure, and WaitClientClosed returns its result.
 */
#include "support/TcpTestServer.h"
#include "support/WaitUntil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace testsupport {

namespace {

// Reads errno, so call it straight after the call that failed.
[[noreturn]] void Fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

sockaddr_in LoopbackAddress(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int64_t MillisLeft(std::chrono::steady_clock::time_point end) {
  // Clamped at zero because poll takes a negative time-out as no limit.
  return std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
}

}  // namespace

// Takes ownership of `fd`. Nagle's algorithm is turned off so that small sends go out at once
// instead of being merged.
TcpTestPeer::TcpTestPeer(int fd) : fd_(fd) {
  int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

TcpTestPeer::~TcpTestPeer() {
  if (fd_ >= 0) close(fd_);
}

void TcpTestPeer::Send(std::span<const uint8_t> bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // connection into an error instead of a SIGPIPE that would end the test process.
    ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("test peer send");
    sent += size_t(n);
  }
}

// Pauses between chunks only: 10 bytes with a chunk of 4 go out as 4, 4 and 2 with two pauses.
// `chunk` must be at least 1, or the loop never advances.
void TcpTestPeer::SendSplit(std::span<const uint8_t> bytes, size_t chunk, std::chrono::milliseconds pause) {
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    if (at > 0) std::this_thread::sleep_for(pause);
    Send(bytes.subspan(at, std::min(chunk, bytes.size() - at)));
  }
}

std::vector<uint8_t> TcpTestPeer::Receive(size_t count, double timeoutSeconds) {
  auto end = After(timeoutSeconds);
  std::vector<uint8_t> out(count);
  size_t got = 0;
  const char* shortBecause = nullptr;
  while (got < count) {
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, int(MillisLeft(end)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      shortBecause = "nothing more came within the time";
      break;
    }
    ssize_t n = recv(fd_, out.data() + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      shortBecause = n == 0 ? "the client closed the connection" : "the connection failed";
      break;
    }
    got += size_t(n);
  }
  if (shortBecause) {
    ADD_FAILURE() << "the test peer received " << got << " of " << count << " bytes: " << shortBecause << " ("
                  << SecondsText(timeoutSeconds) << ")";
  }
  // After a failure the caller gets just the bytes that came, so check the size before indexing.
  out.resize(got);
  return out;
}

::testing::AssertionResult TcpTestPeer::WaitClientClosed(double timeoutSeconds) {
  auto end = After(timeoutSeconds);
  uint8_t sink[4096];
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, int(MillisLeft(end)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      return ::testing::AssertionFailure() << "the client kept its side open for " << SecondsText(timeoutSeconds);
    }
    ssize_t n = recv(fd_, sink, sizeof sink, 0);
    // Data still arriving is read and dropped. An orderly close and a connection error such as a
    // reset both count as closed.
    if (n == 0 || (n < 0 && errno != EINTR)) return ::testing::AssertionSuccess();
  }
}

void TcpTestPeer::Close() {
  if (fd_ >= 0) close(fd_);
  // Keeps the destructor or a second Close from closing a descriptor number that may be in use
  // again.
  fd_ = -1;
}

void TcpTestPeer::Reset() {
  // Lingering for zero seconds makes the close send a reset and drop unsent data, in place of the
  // normal shutdown.
  linger l{1, 0};
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  Close();
}

TcpTestServer::TcpTestServer(int backlog) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) Fail("test server socket");
  sockaddr_in a = LoopbackAddress(0);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Fail("test server bind");
  if (listen(fd_, backlog) != 0) Fail("test server listen");
  socklen_t size = sizeof a;
  // Binding to port 0 let the kernel choose, so the real port is read back here.
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
  port_ = ntohs(a.sin_port);
}

TcpTestServer::~TcpTestServer() { close(fd_); }

std::unique_ptr<TcpTestPeer> TcpTestServer::Accept(double timeoutSeconds) {
  auto end = After(timeoutSeconds);
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, int(MillisLeft(end)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) Fail("test server poll");
    if (ready == 0) {
      throw std::runtime_error("no client connected to the test server on port " + std::to_string(port_) + " within " +
                               SecondsText(timeoutSeconds));
    }
    int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return std::make_unique<TcpTestPeer>(fd);
    // A client that gave up before being accepted is no error; the loop waits for the next one
    // within the same deadline.
    if (errno != EINTR && errno != ECONNABORTED) Fail("test server accept");
  }
}

// The socket never listens and is closed again, so a connect to the port is refused for as long as
// nothing else takes it.
int UnusedLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = LoopbackAddress(0);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t size = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  close(fd);
  return ntohs(a.sin_port);
}

}  // namespace testsupport
