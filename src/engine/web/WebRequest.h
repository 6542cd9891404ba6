#pragma once
// One web request of the engine: a GET of text or bytes, a bundle download, or a POST
// with a body and headers, over http://, https:// or file://. It is configured, then
// sent; the engine's web requests (WebRequestSystem) advance it once per frame on the
// main thread, and it completes in a later frame, never inside Send.
//
// A sent request completes exactly once: IsDone turns true, then the completion callback
// runs (unless the request was aborted or destroyed first). A sequence can wait on it:
// `co_await *request;`. Destroying a request in flight aborts it silently: destruction
// is its disposal.
//
// Local files: a file:// URL is read only inside the package and data folders, and a
// download file is written only inside the data folder (scripts make requests too).
//
// Errors: a transport failure (no connection, time-out, cut connection, unreadable file),
// a location without a scheme (never guessed at as a host or a file), a local file
// outside those folders, a stalled transfer
// or a body past its cap (WebLimits: every request runs under the settings' connect
// time-out, stall rule and response cap), or an HTTP status of 400 and above makes
// Error() non-empty; the status and whatever body arrived stay readable.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/hotfix/Hotfix.h"

namespace engine {

class WebRequestSystem;

enum class WebRequestKind : uint8_t {
  Data,         // plain data: text or bytes
  AssetBundle,  // a bundle download: bytes that the asset layer opens as a bundle
};

class WebRequest {
  SCRIPT_CLASS(WebRequest)

 public:
  using Completed = std::function<void(WebRequest&)>;

  static std::unique_ptr<WebRequest> Get(std::string url);
  static std::unique_ptr<WebRequest> GetAssetBundle(std::string url);
  static std::unique_ptr<WebRequest> Post(std::string url, std::string body = {});

  // Any method; GET, POST, PUT, DELETE and HEAD are the ones that mean something here.
  WebRequest(std::string method, std::string url, WebRequestKind kind = WebRequestKind::Data);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // The file:// URL of a local file (absolute; characters outside the URL-safe set are
  // percent-encoded, so spaces and '#' survive).
  static std::string FileUrl(const std::filesystem::path& file);
  // A relative path made safe to put in a URL: every byte outside the unreserved set
  // ("A-Za-z0-9-._~") is percent-encoded, '/' is kept, so each segment reaches the server
  // as it is ("ui/c#.assetbundle" gives "ui/c%23.assetbundle").
  static std::string EscapePath(std::string_view path);
  // Whether `url` is an http:// or https:// URL (scheme in any case): the only kinds of
  // address taken from a server.
  static bool IsHttpUrl(std::string_view url);

  // ---- configuration, before Send ----

  // Whole-request time limit in seconds; 0 (the default) means none.
  void SetTimeout(int seconds) {
    HOTFIX(SetTimeout, seconds);
    timeout_ = seconds < 0 ? 0 : seconds;
  }
  int Timeout() const {
    HOTFIX(Timeout);
    return timeout_;
  }
  // The most bytes the response body may hold; past it the request fails with an error
  // saying so. 0 (the default) means the settings' cap for any response
  // (WebLimits::responseCapBytes).
  void SetMaxBytes(uint64_t bytes) {
    HOTFIX(SetMaxBytes, bytes);
    maxBytes_ = bytes;
  }
  uint64_t MaxBytes() const {
    HOTFIX(MaxBytes);
    return maxBytes_;
  }
  // Sets a request header, replacing one of the same name (names compare without regard
  // to case). False, and nothing set, for an empty name or a name or value holding a
  // line break or a name holding ':', which would forge further header lines.
  bool SetRequestHeader(std::string_view name, std::string_view value);
  const std::vector<std::pair<std::string, std::string>>& RequestHeaders() const { return headers_; }
  // The request body (POST, PUT). Without a Content-Type header none is sent.
  void SetBody(std::string body) {
    HOTFIX(SetBody, body);
    body_ = std::move(body);
  }
  const std::string& Body() const {
    HOTFIX(Body);
    return body_;
  }
  // Sends the body with chunked transfer encoding instead of a Content-Length.
  void SetChunkedTransfer(bool on) {
    HOTFIX(SetChunkedTransfer, on);
    chunked_ = on;
  }
  bool ChunkedTransfer() const {
    HOTFIX(ChunkedTransfer);
    return chunked_;
  }
  // Writes the response body to `file` instead of memory, through the atomic writer
  // (engine/storage/AtomicFile.h): it replaces the target only when the request succeeded,
  // so a failed download never leaves half a file, and it is on the disk when the request
  // completes (the flush runs on a worker, not in the frame). Missing folders are created.
  void SetDownloadFile(std::filesystem::path file) { downloadFile_ = std::move(file); }
  const std::filesystem::path& DownloadFile() const { return downloadFile_; }
  // Called once on the main thread when the request completes; not after Abort.
  void SetCompleted(Completed callback) {
    HOTFIX(SetCompleted, callback);
    completed_ = std::move(callback);
  }

  // Hands the request to the current engine's web requests. False when it was sent or
  // aborted before, or when no engine is running (the request is then done, with the
  // reason as its error, and no callback follows).
  bool Send();

  // Stops the request. A request in flight or not yet sent becomes done with the error
  // "Request aborted" and its completion callback is dropped; a completed request keeps
  // its result.
  void Abort();

  // ---- state and result ----

  const std::string& Method() const {
    HOTFIX(Method);
    return method_;
  }
  const std::string& Url() const {
    HOTFIX(Url);
    return url_;
  }
  WebRequestKind Kind() const {
    HOTFIX(Kind);
    return kind_;
  }
  bool IsSent() const {
    HOTFIX(IsSent);
    return sent_;
  }
  bool IsDone() const {
    HOTFIX(IsDone);
    return done_;
  }
  bool IsAborted() const {
    HOTFIX(IsAborted);
    return aborted_;
  }
  // Empty while running and after success.
  const std::string& Error() const {
    HOTFIX(Error);
    return error_;
  }
  bool HasError() const {
    HOTFIX(HasError);
    return !error_.empty();
  }
  // The HTTP status of the last response; 0 before one arrived and for file:// URLs.
  long ResponseCode() const {
    HOTFIX(ResponseCode);
    return responseCode_;
  }
  // 0 to 1: the received share of the announced length; 0 while the length is unknown;
  // 1 once the request succeeded.
  float DownloadProgress() const;
  uint64_t DownloadedBytes() const {
    HOTFIX(DownloadedBytes);
    return downloaded_;
  }
  // The response body held in memory (empty when it went to a download file).
  const std::string& Text() const {
    HOTFIX(Text);
    return data_;
  }
  std::span<const uint8_t> Bytes() const {
    return {reinterpret_cast<const uint8_t*>(data_.data()), data_.size()};
  }
  // Moves the body out, leaving the request's copy empty.
  std::string TakeData() {
    HOTFIX(TakeData);
    return std::exchange(data_, {});
  }

 private:
  friend class WebRequestSystem;
  struct Transfer;  // the transfer library's side, alive while in flight

  // For WebRequestSystem, on the main thread.
  void* EasyHandle() const;
  // Completes the request, or starts the flush of its download file (the system then
  // holds it among the requests whose file is being flushed).
  void Finish(int resultCode);
  void Detach(std::string_view reason);
  void ReleaseTransfer();

  Status Prepare();
  // A file:// URL inside the package or data folder, a download file inside the data
  // folder; a failure saying which otherwise.
  Status LocalFilesAllowed() const;
  // A finished download whose file is flushed on a worker: once DownloadFileFlushed,
  // the system calls FinishDownloadFile, which puts the file in place and completes.
  bool DownloadFileFlushed() const;
  void FinishDownloadFile();
  void FailSetup(std::string why);
  // Marks the request done and runs the callback; the request may be gone afterwards.
  void Complete();

  std::string method_;
  std::string url_;
  WebRequestKind kind_;
  int timeout_ = 0;
  uint64_t maxBytes_ = 0;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string body_;
  bool chunked_ = false;
  std::filesystem::path downloadFile_;
  Completed completed_;

  bool sent_ = false;
  bool done_ = false;
  bool aborted_ = false;
  std::string error_;
  long responseCode_ = 0;
  uint64_t downloaded_ = 0;
  uint64_t expected_ = 0;  // announced length, 0: unknown
  std::string data_;

  WebRequestSystem* system_ = nullptr;
  uint64_t serial_ = 0;
  bool joined_ = false;  // the transfer is part of the system's multi handle
  std::unique_ptr<Transfer> transfer_;
};

}  // namespace engine
