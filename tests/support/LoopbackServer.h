#pragma once
// A real HTTP server on 127.0.0.1 (a free port) inside the test process. It records
// every request it receives and answers each path with a scripted reply: a status and
// body, optionally held at a gate until the test opens it, after a delay, trickled in
// pieces, or cut off mid-body by closing the connection.
//
// The server's threads answer while the test body runs and after it has returned (until
// the server stops), so everything a route uses is the server's own: a route is a reply,
// a list of replies for successive requests, or a handler that computes the reply from
// the request and what it owns (captured by value or shared). A route never waits itself
// and never refers to the test body's locals; whatever an answer waits on (a gate, a
// delay, the pauses between pieces) the server owns, bounds, and ends when it stops, so
// stopping never waits on a held answer.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

struct RecordedRequest {
  std::string method;
  std::string path;  // without the query
  std::string query; // "a=1&b=2", empty when none
  std::vector<std::pair<std::string, std::string>> headers;  // sorted by name
  std::string body;  // after transfer decoding

  // The value of the first header of that name (any case), or "" when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The body arrived with chunked transfer encoding (and so without a Content-Length).
  bool Chunked() const;
};

class LoopbackServer;

// Holds answers until the test opens it. A server makes and owns its gates (NewGate), so
// a gate lives as long as the threads that wait at it; stopping the server releases them.
// Once open, a gate stays open.
class Gate {
 public:
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

  void Open();

 private:
  friend class LoopbackServer;
  explicit Gate(LoopbackServer& server) : server_(server) {}
  LoopbackServer& server_;
  bool open_ = false;  // under the server's lock
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  double delaySeconds = 0;  // before the answer starts
  // The body goes out in this many pieces with `pieceDelaySeconds` between them, under a
  // Content-Length for the whole body.
  int pieces = 1;
  double pieceDelaySeconds = 0;
  // When set, the connection closes after this many body bytes, short of the announced
  // Content-Length.
  size_t cutAfter = std::numeric_limits<size_t>::max();
  // When set (a gate of the answering server), the answer waits until the gate opens,
  // before any delay. An answer the server stops is 503; one held for longer than
  // LoopbackServer::kLongestHoldSeconds is 504 and says so on the server's stderr.
  Gate* gate = nullptr;
};

class LoopbackServer {
 public:
  using Handler = std::function<Reply(const RecordedRequest&)>;

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "") const;

  // The longest a gate holds an answer: a test that never opens it fails, it does not hang.
  static constexpr double kLongestHoldSeconds = 20;

  // Answers every method on `path` with `reply`; unrouted paths get 404 "no route". A
  // later route for the same path replaces the earlier one.
  void Route(std::string path, Reply reply);
  // The first request on `path` gets the first reply, the second the second, and so on;
  // the last reply answers every request after it.
  void Route(std::string path, std::vector<Reply> replies);
  // `handler` runs on a server thread for every request on `path`: it computes the reply
  // from the request and from what it owns; it must not wait (hold the reply at a gate).
  void Route(std::string path, Handler handler);

  // A new closed gate, the server's own: valid as long as the server.
  Gate& NewGate();

  std::vector<RecordedRequest> Requests() const;
  size_t RequestCount() const;
  // Waits (wall clock) until at least `count` requests arrived; the failure says how
  // many came.
  ::testing::AssertionResult WaitForRequests(size_t count, double seconds = 10) const;
  void ClearRequests();

  // Requests being answered at once, from their arrival to the last byte of the answer
  // (or the cut): now, and the most since the start or the last ResetMaxInFlight.
  int InFlight() const;
  int MaxInFlight() const;
  void ResetMaxInFlight();

  // Stops listening, releases every held answer and ends running delays, then waits for
  // the server's threads; the destructor does this too.
  void Stop();

 private:
  friend class Gate;
  struct Impl;
  Reply Answer(const RecordedRequest& request);
  // Sleeps up to `seconds`; false when the server stopped meanwhile.
  bool Sleep(double seconds);
  // Waits until `gate` opens; the answer to send instead when it did not.
  std::optional<Reply> HoldAt(const Gate& gate, const std::string& path);

  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  int inFlight_ = 0;
  int maxInFlight_ = 0;
  std::vector<RecordedRequest> requests_;
  std::vector<std::pair<std::string, Handler>> routes_;
  std::vector<std::unique_ptr<Gate>> gates_;
};

}  // namespace testsupport
