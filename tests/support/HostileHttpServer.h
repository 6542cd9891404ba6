#pragma once
// A loopback HTTP server that misbehaves on purpose, for tests of what a client does when
// the other end is broken or hostile. Each connection's request head is read, then the
// test's handler answers it as it likes, in raw bytes: a normal answer, nothing at all,
// headers and then silence, a body that never ends, a redirect. One request per
// connection. Every wait of a handler ends when the server stops, so teardown never
// hangs on one.
//
// For a port where connecting itself never completes, see ConnectNeverCompletes.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/TcpTestServer.h"

namespace testsupport {

class HostileHttpServer;

class HostileConnection {
 public:
  // The request's path as sent (still percent-encoded), without the query.
  const std::string& Path() const { return path_; }
  // The path with percent escapes decoded, as a static server maps it to a file.
  std::string DecodedPath() const;

  // Sends all of `bytes`; false when the client has gone or the server stops.
  bool Send(std::string_view bytes);
  // A whole answer: the status line, a Content-Length, `headers` (lines ending in
  // "\r\n"), the body.
  bool Answer(int status, std::string_view body, std::string_view headers = {});
  // An answer announcing `announced` body bytes that sends the first `sent` of `body`
  // and then nothing more until the server stops.
  void AnswerThenStall(std::string_view body, size_t announced, size_t sent);
  // A redirect to `location`.
  bool Redirect(std::string_view location);
  // Sends nothing until the server stops (or `seconds` pass).
  void Hold(double seconds = 120);
  // A chunked body of `piece`-byte chunks that never ends: until the client goes, the
  // server stops or `seconds` pass. The body bytes sent.
  uint64_t Endless(size_t piece = 64 * 1024, double seconds = 120);

 private:
  friend class HostileHttpServer;
  HostileConnection(HostileHttpServer& server, int fd) : server_(server), fd_(fd) {}

  HostileHttpServer& server_;
  int fd_;
  std::string path_;
};

class HostileHttpServer {
 public:
  using Handler = std::function<void(HostileConnection&)>;

  explicit HostileHttpServer(Handler handler);
  ~HostileHttpServer();
  HostileHttpServer(const HostileHttpServer&) = delete;
  HostileHttpServer& operator=(const HostileHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "") const;
  // The raw paths of the requests read so far, in arrival order.
  std::vector<std::string> Paths() const;
  // Body bytes that the handlers sent through Endless, all connections together.
  uint64_t EndlessBytes() const { return endlessBytes_; }

  // Stops listening, ends every handler's wait and joins them; the destructor does this.
  void Stop();

 private:
  friend class HostileConnection;
  void AcceptLoop();
  void Serve(int fd);
  bool Stopping() const { return stopping_; }
  // Sleeps up to `seconds`; false when the server stopped meanwhile.
  bool Sleep(double seconds);

  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> endlessBytes_{0};
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  std::vector<std::string> paths_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A loopback port whose connections never complete: its listener's queue is full (a
// backlog of 0 and one connection left unaccepted), so a client's connect waits until
// its own time-out.
class ConnectNeverCompletes {
 public:
  ConnectNeverCompletes();
  ~ConnectNeverCompletes();
  ConnectNeverCompletes(const ConnectNeverCompletes&) = delete;
  ConnectNeverCompletes& operator=(const ConnectNeverCompletes&) = delete;

  int Port() const { return server_.Port(); }
  std::string Url(std::string_view path = "") const;

 private:
  TcpTestServer server_{0};
  int filler_ = -1;
};

}  // namespace testsupport
