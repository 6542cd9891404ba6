/*
 * Opens a non-blocking TCP socket and wraps it in blocking calls that another thread can end.
 * Connect, Receive and Send try the system call first and, when it would block, poll the socket
 * together with a wake descriptor: Connect watches closeSignal_, the other two the caller's stop
 * signal. Close sets closed_ before it shuts the connection down, so a thread woken by the
 * shutdown finds the flag set and throws ObjectDisposedFailure.
 */
#include "net/tcp/TcpSocket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "net/tcp/NetworkFailures.h"

namespace Networks {

namespace {

const char* const kDisposedText = "Cannot access a disposed object.";

// Waits for `events` on fd or for `wake`; returns 1 for fd, 0 for wake, -1 for the time-out.
int WaitFor(int fd, short events, int wakeFd, int timeoutMs) {
  pollfd p[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
  for (;;) {
    int n = poll(p, 2, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 1;  // let the socket call report the error
    if (n == 0) return -1;
    // The wake descriptor is looked at first, so a stop wins when both are ready.
    if (p[1].revents) return 0;
    return 1;
  }
}

}  // namespace

std::shared_ptr<TcpSocket> TcpSocket::Create(AddressFamily family) {
  int fd = socket(family == AddressFamily::IPv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
  if (fd < 0) {
    int error = errno;
    throw SocketFailure(error, std::strerror(error));
  }
  // Frames are small and latency matters more than packing them.
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return std::shared_ptr<TcpSocket>(new TcpSocket(fd, family));
}

TcpSocket::TcpSocket(int fd, AddressFamily family) : fd_(fd), family_(family) {}

TcpSocket::~TcpSocket() { close(fd_); }

// A failure on a socket already closed is taken as the effect of Close and reported as disposal,
// not with the errno text.
void TcpSocket::Fail(int error) {
  connected_ = false;
  if (closed_) throw ObjectDisposedFailure("Socket", kDisposedText);
  throw SocketFailure(error, std::strerror(error));
}

void TcpSocket::Connect(const std::string& host, int port, double timeoutSeconds) {
  if (closed_) throw ObjectDisposedFailure("Socket", kDisposedText);
  addrinfo hints{};
  hints.ai_family = family_ == AddressFamily::IPv6 ? AF_INET6 : AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    std::string text = rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc);
    throw SocketFailure(rc, text + " (" + host + ")");
  }
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(found, freeaddrinfo);

  if (connect(fd_, found->ai_addr, found->ai_addrlen) == 0) {
    connected_ = true;
    return;
  }
  if (errno != EINPROGRESS && errno != EINTR) Fail(errno);
  // Rounded up: 0.0004 seconds becomes 1 ms, not 0, which would make poll return at once.
  int timeoutMs = int(std::ceil(timeoutSeconds * 1000));
  int woke = WaitFor(fd_, POLLOUT, closeSignal_.Fd(), timeoutMs);
  if (woke == 0 || closed_) throw ObjectDisposedFailure("Socket", kDisposedText);
  if (woke < 0) Fail(ETIMEDOUT);
  int error = 0;
  socklen_t size = sizeof error;
  // A refused connection ends the wait as well; SO_ERROR tells the outcome, 0 for success.
  getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
  if (error != 0) Fail(error);
  connected_ = true;
}

int TcpSocket::Receive(uint8_t* buffer, int length, const StopSignal& stop) {
  for (;;) {
    if (closed_) throw ObjectDisposedFailure("Socket", kDisposedText);
    ssize_t n = recv(fd_, buffer, size_t(length), 0);
    if (n > 0) return int(n);
    if (n == 0) {
      // The shutdown in Close makes recv return 0 just as a peer's close does; closed_ tells the
      // two apart.
      if (closed_) throw ObjectDisposedFailure("Socket", kDisposedText);
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) Fail(errno);
    if (WaitFor(fd_, POLLIN, stop.Fd(), -1) == 0) return kInterrupted;
  }
}

bool TcpSocket::Send(const uint8_t* bytes, int length, const StopSignal& stop) {
  // The kernel may take only a part: of 10 bytes perhaps 4, and the next call sends 6 from offset
  // 4. After a stop some bytes may already be out, so false does not mean that nothing was sent.
  int sent = 0;
  while (sent < length) {
    if (closed_) throw ObjectDisposedFailure("Socket", kDisposedText);
    // No SIGPIPE: a peer that went away is a failed send, not the end of the process.
    ssize_t n = send(fd_, bytes + sent, size_t(length - sent), MSG_NOSIGNAL);
    if (n >= 0) {
      sent += int(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) Fail(errno);
    if (WaitFor(fd_, POLLOUT, stop.Fd(), -1) == 0) return false;
  }
  return true;
}

void TcpSocket::Close() {
  // Only the first caller goes on, so the shutdown and the signal happen once.
  if (closed_.exchange(true)) return;
  connected_ = false;
  shutdown(fd_, SHUT_RDWR);
  closeSignal_.Signal();
}

}  // namespace Networks
