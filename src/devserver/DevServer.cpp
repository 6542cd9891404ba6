#include "devserver/DevServer.h"

#include <sys/socket.h>

#include <chrono>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <httplib.h>

#include "engine/storage/AtomicFile.h"

namespace devserver {

namespace fs = std::filesystem;

namespace {

// The only address the server listens on.
constexpr const char* kLoopback = "127.0.0.1";

std::string ContentType(const fs::path& file) {
  return file.extension() == ".txt" ? "application/json" : "application/octet-stream";
}

}  // namespace

struct DevServer::Http {
  httplib::Server server;
};

DevServer::DevServer(ServeOptions options) : options_(std::move(options)), http_(std::make_unique<Http>()) {}

DevServer::~DevServer() { Stop(); }

std::string DevServer::BaseUrl() const { return fmt::format("http://{}:{}/", kLoopback, port_); }

std::string DevServer::Version() const {
  std::lock_guard lock(mutex_);
  return folder_ ? folder_->Version() : std::string();
}

bool DevServer::LastPackOk() const {
  std::lock_guard lock(mutex_);
  return lastPackOk_;
}

void DevServer::Print(const std::string& line) const {
  if (options_.print) options_.print(line);
}

engine::Status DevServer::Start() {
  httplib::Server& s = http_->server;
  // Without the library's SO_REUSEPORT a second server on a port in use fails to bind
  // instead of sharing the port with the first and answering half of the requests.
  s.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Connections kept alive hold a worker each; they are let go soon so that stopping
  // does not wait on idle clients.
  s.set_keep_alive_timeout(1);
  s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    std::optional<fs::path> file;
    {
      std::lock_guard lock(mutex_);
      if (folder_) file = folder_->FileFor(req.path);
    }
    engine::Result<std::string> bytes = file ? engine::ReadWholeFile(*file) : engine::Status::Fail("not served");
    if (!bytes) {
      res.status = 404;
      res.set_content("not served here\n", "text/plain");
      return;
    }
    res.set_content(*std::move(bytes), ContentType(*file).c_str());
  });
  if (options_.port == 0) {
    port_ = s.bind_to_any_port(kLoopback);
  } else if (options_.port > 0 && options_.port < 65536 && s.bind_to_port(kLoopback, options_.port)) {
    port_ = options_.port;
  }
  if (port_ <= 0) {
    return engine::Status::Fail(
        options_.port == 0 ? fmt::format("cannot listen on {}", kLoopback)
                           : fmt::format("cannot listen on {}:{} (is another server using the port? --port 0 picks a free one)",
                                         kLoopback, options_.port));
  }

  auto folder = std::make_unique<ServedFolder>(options_.servedDir, BaseUrl(), options_.netCheckSwitch);
  if (engine::Status loaded = folder->Load(); !loaded) return loaded;
  if (!folder->Version().empty()) Print(fmt::format("{} holds resource version {} from an earlier session", options_.servedDir.string(), folder->Version()));
  {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
  }
  listener_ = std::thread([this] { http_->server.listen_after_bind(); });
  // A stop before the accept loop runs would be missed and leave it running for good.
  while (!http_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Taken before the pack reads the files, so that a save during the pack is seen.
  packedSnapshot_ = ContentSnapshot::Take(options_.contentDir);
  Repack();
  return {};
}

Publication DevServer::Repack() {
  packer::PackRequest request{options_.contentDir, options_.servedDir, options_.luaKey};
  packer::PackResult packed = packer::Build(request);
  Publication p;
  {
    std::lock_guard lock(mutex_);
    p = folder_->Publish(std::move(packed), options_.contentDir);
    lastPackOk_ = p.Ok();
  }
  Report(p);
  return p;
}

void DevServer::Report(const Publication& p) {
  if (!p.Ok()) {
    Print(p.error);
    Print(p.version.empty() ? std::string("the served folder holds no good pack yet")
                            : fmt::format("the served folder keeps resource version {}, the last good pack", p.version));
    return;
  }
  std::string what = fmt::format("{} assets in {} bundles", p.assetCount, p.bundleCount);
  if (!p.changed) {
    Print(fmt::format("packed {}: unchanged, still resource version {}", what, p.version));
    return;
  }
  // The first output has every bundle new; later ones name what changed.
  std::string detail;
  if (!p.previousVersion.empty()) {
    if (!p.changedBundles.empty()) detail += fmt::format("; changed {}", fmt::join(p.changedBundles, ", "));
    if (!p.removedBundles.empty()) detail += fmt::format("; removed {}", fmt::join(p.removedBundles, ", "));
  }
  Print(fmt::format("packed {}: resource version {}{}{}", what, p.version,
                    p.previousVersion.empty() ? std::string(" (the content's own)") : fmt::format(" (was {})", p.previousVersion),
                    detail));
}

void DevServer::StartWatching() {
  if (watcher_.joinable()) return;
  watcher_ = std::thread([this] { Watch(); });
}

bool DevServer::Sleep(double seconds) {
  std::unique_lock lock(stopMutex_);
  return !stopChanged_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}

void DevServer::Watch() {
  ContentSnapshot& packed = packedSnapshot_;
  while (Sleep(options_.pollSeconds)) {
    ContentSnapshot now = ContentSnapshot::Take(options_.contentDir);
    if (now == packed) continue;
    // An editor saving several files, or a copy in progress: wait until the files stand
    // still, then pack them once.
    while (Sleep(options_.settleSeconds)) {
      ContentSnapshot again = ContentSnapshot::Take(options_.contentDir);
      if (again == now) break;
      now = std::move(again);
    }
    {
      std::lock_guard lock(stopMutex_);
      if (stopping_) return;
    }
    Print(Compare(packed, now).Describe());
    packed = std::move(now);
    Repack();
  }
}

void DevServer::Stop() {
  {
    std::lock_guard lock(stopMutex_);
    stopping_ = true;
  }
  stopChanged_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  http_->server.stop();
  if (listener_.joinable()) listener_.join();
}

}  // namespace devserver
