#pragma once
// The development server behind `ironvale serve`: packs a content folder into a served
// folder (see ServedFolder) and answers on 127.0.0.1 as both the download server
// (release/ and test/ with the URL list) and the resource server (AssetBundles/). While
// it watches, it looks at the content's files a few times a second and, once they have
// stood still for a moment (an editor saving several files makes one repack), packs
// again and serves the new output under a higher resource version; a pack that fails is
// reported and the last good output stays served.
//
// It listens on loopback only: a development server never answers other machines.
// Requests are answered on the HTTP library's worker threads, watching runs on a thread
// of its own; Repack may be called from one thread at a time.

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "devserver/ContentSnapshot.h"
#include "devserver/ServedFolder.h"

namespace devserver {

struct ServeOptions {
  std::filesystem::path contentDir;
  std::filesystem::path servedDir;
  std::string luaKey;
  int port = 0;                // 0: a free port
  std::string netCheckSwitch;  // handed to the scripts through the URL list
  double pollSeconds = 0.25;   // how often watching looks at the content
  double settleSeconds = 0.3;  // how long the content stands still before a repack
  // Receives every line the server reports (the packs, what changed, errors). Called
  // from the thread that packs; the server adds no prefix.
  std::function<void(const std::string&)> print;
};

class DevServer {
 public:
  explicit DevServer(ServeOptions options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Listens, takes in the served folder's earlier output, packs and publishes the
  // content and starts answering. A failure when it cannot serve at all (the port is
  // taken, the served folder cannot be made); a pack that fails does not stop it (see
  // LastPackOk).
  engine::Status Start();
  // Watching on a thread of its own, until Stop.
  void StartWatching();
  // Stops watching and answering; the destructor does this too.
  void Stop();

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>/".
  std::string BaseUrl() const;
  // The served resource version; "" while nothing is served.
  std::string Version() const;
  bool LastPackOk() const;

  // Packs the content now and publishes a good output; prints what happened.
  Publication Repack();

 private:
  struct Http;
  void Print(const std::string& line) const;
  void Report(const Publication& p);
  void Watch();
  // Waits up to `seconds`; false when stopping.
  bool Sleep(double seconds);

  ServeOptions options_;
  std::unique_ptr<Http> http_;
  int port_ = 0;
  mutable std::mutex mutex_;  // guards folder_ and lastPackOk_
  std::unique_ptr<ServedFolder> folder_;
  bool lastPackOk_ = false;
  ContentSnapshot packedSnapshot_;  // the content as the last pack saw it (watching only)
  std::mutex stopMutex_;
  std::condition_variable stopChanged_;
  bool stopping_ = false;
  std::thread listener_, watcher_;
};

}  // namespace devserver
