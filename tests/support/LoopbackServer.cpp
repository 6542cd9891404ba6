/*
 * Runs an httplib server on a thread of its own and funnels every routed request through one
 * handler. A worker records the request, looks up its route in Answer, waits at the reply's gate,
 * sits out the delay, then sends the body whole or through a content provider. The test's calls
 * and the workers share the routes, requests, counters and stop flag under one mutex. A single
 * condition variable wakes gate holds, delays and WaitForRequests alike, so each waits on its own
 * predicate.
 */
#include "support/LoopbackServer.h"
#include "support/WaitUntil.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
// The server library listens with a backlog of 5, so a burst of concurrent connects
// overflows it and clients wait a second for their SYN to be retried. Listening again on
// the same socket with a longer backlog fixes that; the socket is found by its port.
void WidenBacklog(int port) {
  // With the error code overload, a folder that cannot be opened gives an empty walk instead of an
  // exception, and the backlog stays as it was.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = 0;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    int listening = 0;
    socklen_t len = sizeof listening;
    // Skips descriptors that are not listening sockets, so a client connection that happens to
    // involve the same port number is left alone.
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    sockaddr_in addr{};
    socklen_t addrLen = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &addrLen) != 0 || addr.sin_family != AF_INET) continue;
    if (ntohs(addr.sin_port) == port) ::listen(fd, SOMAXCONN);
  }
}
}  // namespace

std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (EqualsNoCase(n, name)) return v;
  }
  return {};
}

// Tells a header sent with an empty value from an absent one, which Header cannot.
bool RecordedRequest::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return EqualsNoCase(h.first, name); });
}

// The value must be exactly "chunked" in any case; a list such as "gzip, chunked" does not count.
bool RecordedRequest::Chunked() const {
  return EqualsNoCase(Header("Transfer-Encoding"), "chunked") && !HasHeader("Content-Length");
}

// Keeps httplib out of the header. `listenEnded` is set once the accept loop has returned, which
// lets the constructor tell a failed start from a slow one.
struct LoopbackServer::Impl {
  httplib::Server server;
  std::thread thread;
  std::atomic<bool> listenEnded{false};
};

// Returns only once the accept loop runs, so a test can connect at once. An answer keeps one of
// the 32 workers through its gate and delay; a further request is not recorded until a worker is
// free.
LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  httplib::Server& s = impl_->server;
  // One request per connection: a worker is free again as soon as it answered, so many
  // concurrent clients never wait on idle kept-alive connections, and stopping is quick.
  s.set_keep_alive_max_count(1);
  s.set_keep_alive_timeout(1);
  // Enough workers for many slow answers at once (the library owns the queue it gets).
  s.new_task_queue = [] { return new httplib::ThreadPool(32); };
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    // The query is cut from the raw target, so its percent escapes stay as sent.
    if (auto q = req.target.find('?'); q != std::string::npos) rec.query = req.target.substr(q + 1);
    for (const auto& [n, v] : req.headers) {
      // The server library adds these itself; they never came over the wire.
      if (n == "REMOTE_ADDR" || n == "REMOTE_PORT" || n == "LOCAL_ADDR" || n == "LOCAL_PORT") continue;
      rec.headers.emplace_back(n, v);
    }
    rec.body = req.body;
    {
      std::lock_guard lock(mutex_);
      maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
    }
    // Each way out of the handler below must call this once, or InFlight stays too high.
    auto leave = [this] {
      std::lock_guard lock(mutex_);
      --inFlight_;
    };
    Reply reply = Answer(rec);
    // An empty optional means go on with the reply; a value is the answer to send in its place.
    if (std::optional<Reply> refusal = reply.gate ? HoldAt(*reply.gate, rec.path) : std::nullopt) {
      res.status = refusal->status;
      res.set_content(refusal->body, "text/plain");
      leave();
      return;
    }
    if (reply.delaySeconds > 0 && !Sleep(reply.delaySeconds)) {
      res.status = 503;
      leave();
      return;
    }
    res.status = reply.status;
    const size_t total = reply.body.size();
    const size_t limit = std::min(reply.cutAfter, total);
    if (reply.pieces <= 1 && limit == total) {
      res.set_content(reply.body, reply.contentType.c_str());
      leave();
      return;
    }
    // Rounds up, so the last piece takes the remainder: 10 bytes in 3 pieces go out as 4, 4 and 2.
    // Rounding can also give fewer pieces than asked: 10 bytes in 6 pieces go out as five of 2.
    const size_t piece = std::max<size_t>(1, (total + size_t(std::max(1, reply.pieces)) - 1) / size_t(std::max(1, reply.pieces)));
    // The provider runs after this handler has returned, so it owns the body; `total` and `limit`
    // were taken before the move. The release callback counts the request out, whether the body
    // was completed or cut.
    res.set_content_provider(
        total, reply.contentType,
        [this, body = std::move(reply.body), limit, piece, pause = reply.pieceDelaySeconds](
            size_t offset, size_t, httplib::DataSink& sink) {
          if (offset >= limit) return false;  // closes the connection short of the length
          if (offset > 0 && pause > 0 && !Sleep(pause)) return false;
          size_t n = std::min(piece, limit - offset);
          return sink.write(body.data() + offset, n);
        },
        [leave](bool) { leave(); });
  };
  // The patterns match any path; the real lookup is in Answer, so routes can be added or replaced
  // while the server runs.
  s.Get(".*", handler);
  s.Post(".*", handler);
  s.Put(".*", handler);
  s.Delete(".*", handler);
  s.Patch(".*", handler);
  port_ = s.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the loopback server could not bind a port on 127.0.0.1");
  WidenBacklog(port_);
  impl_->thread = std::thread([this] {
    impl_->server.listen_after_bind();
    impl_->listenEnded = true;
  });
  // A stop before the accept loop runs would be missed and leave it running for good; the
  // loop either runs soon or ends at once when it cannot listen.
  while (!impl_->server.is_running()) {
    if (impl_->listenEnded) {
      // The destructor does not run when the constructor throws, and destroying a joinable thread
      // would end the process.
      impl_->thread.join();
      throw std::runtime_error("the loopback server could not listen on port " + std::to_string(port_));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

LoopbackServer::~LoopbackServer() { Stop(); }

// Held answers and delays are released before the join, which would otherwise wait for them. The
// flag is set under the lock so that no waiter can miss it between its check and its sleep. A
// second call finds nothing left to join.
void LoopbackServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string LoopbackServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackServer::Route(std::string path, Reply reply) {
  Route(std::move(path), [reply](const RecordedRequest&) { return reply; });
}

void LoopbackServer::Route(std::string path, std::vector<Reply> replies) {
  // Also keeps `replies.size() - 1` below from wrapping around.
  if (replies.empty()) replies.push_back(Reply{.status = 500, .body = "a route of no replies"});
  // The count belongs to the route, so it lives as long as the threads that answer.
  auto answered = std::make_shared<std::atomic<size_t>>(0);
  Route(std::move(path), [replies = std::move(replies), answered](const RecordedRequest&) {
    // Concurrent requests each draw a different count. With 3 replies the indexes run 0, 1, 2, 2
    // and so on.
    return replies[std::min((*answered)++, replies.size() - 1)];
  });
}

Gate& LoopbackServer::NewGate() {
  std::lock_guard lock(mutex_);
  // Held by pointer, so the returned reference stays valid when the vector grows. Gate's
  // constructor is private, which rules out make_unique.
  gates_.push_back(std::unique_ptr<Gate>(new Gate(*this)));
  return *gates_.back();
}

void Gate::Open() {
  {
    std::lock_guard lock(server_.mutex_);
    open_ = true;
  }
  server_.changed_.notify_all();
}

std::optional<Reply> LoopbackServer::HoldAt(const Gate& gate, const std::string& path) {
  std::unique_lock lock(mutex_);
  // Another server's gate is never released by this server's stop.
  if (&gate.server_ != this) return Reply{.status = 500, .body = "held at a gate of another server"};
  // The wait gives up the lock, so other requests are served meanwhile. A stop is tested first
  // below and wins over a gate that opened at the same time.
  const bool released = changed_.wait_for(lock, std::chrono::duration<double>(kLongestHoldSeconds),
                                          [&] { return gate.open_ || stopping_; });
  if (stopping_) return Reply{.status = 503, .body = "the server stopped"};
  if (released) return std::nullopt;
  std::fprintf(stderr, "loopback server: the answer for %s was held %g s at a gate nobody opened\n", path.c_str(),
               kLongestHoldSeconds);
  return Reply{.status = 504, .body = "held at a gate nobody opened"};
}

void LoopbackServer::Route(std::string path, Handler handler) {
  std::lock_guard lock(mutex_);
  for (auto& [p, h] : routes_) {
    if (p == path) {
      h = std::move(handler);
      return;
    }
  }
  routes_.emplace_back(std::move(path), std::move(handler));
}

// Records the request and wakes waiters before the handler runs, so WaitForRequests sees even a
// request whose answer is then held. The handler is copied and called without the lock, so it may
// take its time or call back into the server, and replacing its route meanwhile does not disturb
// it.
Reply LoopbackServer::Answer(const RecordedRequest& request) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    for (const auto& [p, h] : routes_) {
      if (p == request.path) handler = h;
    }
  }
  changed_.notify_all();
  if (!handler) return Reply{.status = 404, .body = "no route"};
  return handler(request);
}

// New requests and opening gates also signal `changed_`; the predicate sends the thread back to
// sleep for the rest of its time.
bool LoopbackServer::Sleep(double seconds) {
  std::unique_lock lock(mutex_);
  return !changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

::testing::AssertionResult LoopbackServer::WaitForRequests(size_t count, double seconds) const {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return requests_.size() >= count || stopping_; });
  // The wait also ends on a stop, so the count decides, not the reason for waking.
  if (requests_.size() >= count) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << requests_.size() << " of " << count << " requests arrived "
                                       << (stopping_ ? "before the server stopped" : "within " + SecondsText(seconds));
}

int LoopbackServer::InFlight() const {
  std::lock_guard lock(mutex_);
  return inFlight_;
}

int LoopbackServer::MaxInFlight() const {
  std::lock_guard lock(mutex_);
  return maxInFlight_;
}

void LoopbackServer::ResetMaxInFlight() {
  std::lock_guard lock(mutex_);
  // Starts from the requests still running, not from zero: with 3 in flight the new maximum is 3.
  maxInFlight_ = inFlight_;
}

void LoopbackServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

}  // namespace testsupport
