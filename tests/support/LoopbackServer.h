#pragma once
// A real HTTP server on 127.0.0.1 (a free port) inside the test process. It records
// every request it receives and answers each path with a scripted reply: a status and
// body, optionally after a delay, trickled in pieces, or cut off mid-body by closing the
// connection. Delays end early when the server stops, so teardown never waits on them.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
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

  // Answers every method on `path` with `reply`; unrouted paths get 404 "no route".
  void Route(std::string path, Reply reply);
  void Route(std::string path, Handler handler);

  std::vector<RecordedRequest> Requests() const;
  size_t RequestCount() const;
  // Waits (wall clock) until at least `count` requests arrived.
  bool WaitForRequests(size_t count, double seconds = 10) const;
  void ClearRequests();

  // Requests being answered at once, from their arrival to the last byte of the answer
  // (or the cut): now, and the most since the start or the last ResetMaxInFlight.
  int InFlight() const;
  int MaxInFlight() const;
  void ResetMaxInFlight();

  // Stops listening and ends running delays; the destructor does this too.
  void Stop();

 private:
  struct Impl;
  Reply Answer(const RecordedRequest& request);
  // Sleeps up to `seconds`; false when the server stopped meanwhile.
  bool Sleep(double seconds);

  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  int inFlight_ = 0;
  int maxInFlight_ = 0;
  std::vector<RecordedRequest> requests_;
  std::vector<std::pair<std::string, Handler>> routes_;
};

}  // namespace testsupport
