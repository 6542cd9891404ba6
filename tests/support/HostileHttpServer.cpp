/*
 * Runs a loopback HTTP server whose handler scripts each answer, including stalled and endless
 * ones. One thread accepts connections and gives each its own thread, which reads the request
 * head, records the path and calls the handler; the handler replies through HostileConnection.
 * Waits are short polls or sleep on a condition variable, so Stop can end them and join the
 * threads. A separate helper fills a listening queue so that later connects get no answer.
 */
#include "support/HostileHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPollMs = 20;  // how soon a waiting thread sees the server stop

// Port 0 asks the system for a free port.
sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HostileConnection::DecodedPath() const {
  std::string out;
  for (size_t i = 0; i < path_.size(); ++i) {
    // An escape is decoded only when two hex digits follow: "%2F" gives 2 * 16 + 15 = 47, a slash,
    // while "%zz" or a cut-off "%4" stays as it is.
    if (path_[i] == '%' && i + 2 < path_.size() && HexDigit(path_[i + 1]) >= 0 && HexDigit(path_[i + 2]) >= 0) {
      out.push_back(char(HexDigit(path_[i + 1]) * 16 + HexDigit(path_[i + 2])));
      i += 2;
    } else {
      out.push_back(path_[i]);
    }
  }
  return out;
}

// Returns true only once every byte is handed to the socket; false means the server is stopping or
// the connection failed.
bool HostileConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (server_.Stopping()) return false;
    pollfd p{fd_, POLLOUT, 0};
    int ready = ::poll(&p, 1, kPollMs);
    if (ready < 0 && errno != EINTR) return false;
    // A timeout or an interrupted poll goes round again, which is where a stop is noticed while
    // the client is not reading.
    if (ready <= 0) continue;
    if (p.revents & (POLLERR | POLLHUP)) return false;
    // MSG_NOSIGNAL makes a closed connection an error instead of a signal that would end the test
    // process. MSG_DONTWAIT sends what fits now, and the loop sends the rest.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// Each extra header must end with its own "\r\n", because the blank line that closes the head
// follows directly.
bool HostileConnection::Answer(int status, std::string_view body, std::string_view headers) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " Scripted\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\nConnection: close\r\n" + std::string(headers) + "\r\n";
  return Send(head) && Send(body);
}

// With 100 announced and 10 sent, the client waits for 90 bytes that do not come. `sent` is capped
// at the body's length.
void HostileConnection::AnswerThenStall(std::string_view body, size_t announced, size_t sent) {
  std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(announced) + "\r\nConnection: close\r\n\r\n";
  if (Send(head) && Send(body.substr(0, std::min(sent, body.size())))) Hold();
}

bool HostileConnection::Redirect(std::string_view location) {
  return Answer(302, "", "Location: " + std::string(location) + "\r\n");
}

void HostileConnection::Hold(double seconds) { server_.Sleep(seconds); }

uint64_t HostileConnection::Endless(size_t piece, double seconds) {
  if (!Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n")) return 0;
  char size[32];
  // Chunk sizes are written in hex, so a piece of 4096 starts with "1000". The piece must not be
  // 0, since an empty chunk marks the end of a chunked body.
  std::snprintf(size, sizeof size, "%zx\r\n", piece);
  std::string chunk = size + std::string(piece, 'z') + "\r\n";
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  uint64_t sent = 0;
  // No closing chunk follows the loop, so the client never sees a complete body.
  while (Clock::now() < end && Send(chunk)) {
    sent += piece;
    server_.endlessBytes_ += piece;
  }
  return sent;
}

HostileHttpServer::HostileHttpServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Loopback(0);
  [[maybe_unused]] bool ok = listenFd_ >= 0 && ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                             ::listen(listenFd_, 64) == 0;
  assert(ok && "the hostile server could not listen");
  socklen_t size = sizeof a;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &size);
  // The port the system chose is known only after bind, so it is read back from the socket.
  port_ = ntohs(a.sin_port);
  // Started last, because the loop uses the listening socket set up above.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

HostileHttpServer::~HostileHttpServer() { Stop(); }

std::string HostileHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> HostileHttpServer::Paths() const {
  std::lock_guard lock(mutex_);
  return paths_;
}

void HostileHttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // A repeated call, such as the destructor's after an explicit Stop, ends here.
    if (stopping_ && !acceptor_.joinable()) return;
    // Set under the mutex so that a thread in Sleep cannot check the flag, miss the notify and
    // wait out its full time.
    stopping_ = true;
  }
  stopped_.notify_all();
  // Joined before the list is taken, so no connection can be added afterwards.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  // Joined without the lock: Serve and Sleep take the same mutex, and holding it here would
  // deadlock.
  for (std::thread& t : connections) t.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

// Returns true when the whole time passed and false when a stop cut it short.
bool HostileHttpServer::Sleep(double seconds) {
  std::unique_lock lock(mutex_);
  return !stopped_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_.load(); });
}

void HostileHttpServer::AcceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { Serve(fd); });
  }
}

void HostileHttpServer::Serve(int fd) {
  // The request head, within a few seconds and 64 KB.
  std::string head;
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 64 * 1024 && Clock::now() < end && !stopping_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    char buffer[4096];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // The client closed or the read failed; what has arrived so far is still parsed.
    if (n <= 0) break;
    head.append(buffer, size_t(n));
  }
  HostileConnection c(*this, fd);
  // "GET /path?query HTTP/1.1"
  size_t start = head.find(' ');
  // A missing first space carries over to `stop`, so the single check below covers both spaces.
  size_t stop = start == std::string::npos ? start : head.find(' ', start + 1);
  if (stop != std::string::npos) {
    // "GET /a%20b?x=1 HTTP/1.1" is kept as "/a%20b": the query is cut and the escapes stay for
    // DecodedPath.
    c.path_ = head.substr(start + 1, stop - start - 1);
    if (size_t q = c.path_.find('?'); q != std::string::npos) c.path_.resize(q);
    {
      std::lock_guard lock(mutex_);
      // Recorded before the handler runs, so Paths() lists a request even while its answer is
      // being held.
      paths_.push_back(c.path_);
    }
    // Runs on this connection's own thread, so handlers of several connections can run at the same
    // time and must guard what they share.
    handler_(c);
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

ConnectNeverCompletes::ConnectNeverCompletes() {
  // The one connection the full queue holds.
  filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Loopback(server_.Port());
  // Sends nothing and stays open until the destructor, which keeps the place in the queue taken.
  [[maybe_unused]] int rc = ::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  assert(rc == 0 && "the first connection to a backlog of 0 is queued");
}

ConnectNeverCompletes::~ConnectNeverCompletes() { ::close(filler_); }

std::string ConnectNeverCompletes::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(server_.Port()) + std::string(path);
}

}  // namespace testsupport
