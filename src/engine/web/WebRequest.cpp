#include "engine/web/WebRequest.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <future>
#include <optional>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/ConfinedPath.h"
#include "engine/lua/Function.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/web/WebLimits.h"
#include "engine/web/WebRequestSystem.h"

namespace engine {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// "scheme://...": letters first, then letters, digits, '+', '-' or '.'. Without one the
// transfer library would guess a scheme and look the first path piece up as a host.
bool HasScheme(std::string_view url) {
  size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  return std::all_of(url.begin(), url.begin() + colon, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

std::string_view TrimLine(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  return s;
}

}  // namespace

struct WebRequest::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;                // the request body, kept while it is sent
  std::optional<AtomicFile> file;  // the download file, until it is committed
  std::future<Status> flush;       // the download file's flush to the disk, on a worker
  std::string writeFailure;
  uint64_t cap = 0;                // the most body bytes taken
  std::string reason;              // reason phrase of the last status line
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // A flush under way ends first; the file, never renamed, then goes with its writer.
    if (flush.valid()) flush.wait();
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  // ---- transfer callbacks; they run inside the system's per-frame step ----

  // At the first piece of a body: a length announced past the cap fails the request
  // before anything is kept. A body held in memory gets room for the announced length, so
  // it is copied once instead of at every doubling; a length beyond the reserve limit is
  // not trusted up front. False when the request fails.
  static bool FirstPiece(WebRequest& r) {
    constexpr curl_off_t kMostReserved = curl_off_t(64) << 20;
    Transfer& t = *r.transfer_;
    curl_off_t length = -1;
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length <= 0) return true;
    if (uint64_t(length) > t.cap) {
      t.writeFailure = fmt::format("the response announces {} bytes, over its size cap of {}", length, FormatByteCount(t.cap));
      return false;
    }
    if (!t.file) r.data_.reserve(size_t(std::min(length, kMostReserved)));
    return true;
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto& r = *static_cast<WebRequest*>(user);
    Transfer& t = *r.transfer_;
    size_t n = size * count;
    if (r.downloaded_ == 0 && !FirstPiece(r)) return 0;
    // An endless body (a server streaming for good, a device file) stops here instead
    // of growing until memory or the disk runs out.
    if (n > t.cap - r.downloaded_) {
      t.writeFailure = fmt::format("the response exceeds its size cap of {}", FormatByteCount(t.cap));
      return 0;
    }
    if (t.file) {
      if (Status s = t.file->Write(std::string_view(data, n)); !s) {
        t.writeFailure = fmt::format("cannot write {}: {}", r.downloadFile_.string(), s.Error());
        return 0;
      }
    } else {
      r.data_.append(data, n);
    }
    r.downloaded_ += n;
    return n;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& r = *static_cast<WebRequest*>(user);
    std::string_view line(data, size * count);
    // A new status line starts each response (redirects, interim answers).
    if (line.starts_with("HTTP/")) {
      line = TrimLine(line);
      size_t code = line.find(' ');
      size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
      r.transfer_->reason = reason == std::string_view::npos ? std::string() : std::string(line.substr(reason + 1));
    }
    return size * count;
  }

  static int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t) {
    auto& r = *static_cast<WebRequest*>(user);
    if (downloadTotal > 0) r.expected_ = uint64_t(downloadTotal);
    return 0;
  }
};

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_unique<WebRequest>("GET", std::move(url));
}

std::unique_ptr<WebRequest> WebRequest::GetAssetBundle(std::string url) {
  return std::make_unique<WebRequest>("GET", std::move(url), WebRequestKind::AssetBundle);
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
  auto r = std::make_unique<WebRequest>("POST", std::move(url));
  r->SetBody(std::move(body));
  return r;
}

WebRequest::WebRequest(std::string method, std::string url, WebRequestKind kind)
    : method_(method), url_(url), kind_(kind) {
  HOTFIX_CTOR(method, url, kind);
}

WebRequest::~WebRequest() {
  if (system_) system_->Remove(*this);
  ReleaseTransfer();
}

std::string WebRequest::FileUrl(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  return "file://" + EscapePath((ec ? file : absolute).generic_string());
}

std::string WebRequest::EscapePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (unsigned char c : path) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (safe || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(char(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool WebRequest::IsHttpUrl(std::string_view url) {
  size_t colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string_view scheme = url.substr(0, colon);
  return EqualsNoCase(scheme, "http") || EqualsNoCase(scheme, "https");
}

// Local files are the package's and the data folder's: a file:// URL reads only inside
// them and a download file lands only in the data folder, whoever asks (scripts make
// requests too).
Status WebRequest::LocalFilesAllowed() const {
  HOTFIX(LocalFilesAllowed);
  Engine* engine = Engine::TryCurrent();
  FileRoots roots;
  if (engine) roots = {.writable = {engine->GetSettings().PersistentDir()}, .readable = {engine->GetSettings().PackageDir()}};
  if (url_.size() >= 7 && EqualsNoCase(std::string_view(url_).substr(0, 7), "file://")) {
    std::string_view rest = std::string_view(url_).substr(7);
    if (rest.size() >= 9 && EqualsNoCase(rest.substr(0, 9), "localhost")) rest.remove_prefix(9);
    rest = rest.substr(0, rest.find_first_of("?#"));
    int length = 0;
    char* decoded = curl_easy_unescape(nullptr, rest.data(), int(rest.size()), &length);
    std::string path = decoded ? std::string(decoded, size_t(length)) : std::string();
    curl_free(decoded);
    if (!path.starts_with('/') || path.find('\0') != std::string::npos || ConfinePath(roots, path, false).empty()) {
      return Status::Fail(fmt::format("{}: outside the package and data folders", path.empty() ? url_ : path));
    }
  }
  if (!downloadFile_.empty() && ConfinePath(roots, std::filesystem::absolute(downloadFile_), true).empty()) {
    return Status::Fail(fmt::format("the download file {} lies outside the data folder", downloadFile_.string()));
  }
  return {};
}

bool WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  HOTFIX(SetRequestHeader, name, value);
  if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string_view::npos) {
    return false;
  }
  for (auto& [n, v] : headers_) {
    if (EqualsNoCase(n, name)) {
      v = value;
      return true;
    }
  }
  headers_.emplace_back(name, value);
  return true;
}

float WebRequest::DownloadProgress() const {
  HOTFIX(DownloadProgress);
  if (done_ && error_.empty()) return 1.0f;
  if (expected_ == 0) return 0.0f;
  return std::min(1.0f, float(double(downloaded_) / double(expected_)));
}

bool WebRequest::Send() {
  HOTFIX(Send);
  if (sent_ || done_) return false;
  sent_ = true;
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    done_ = true;
    error_ = "no engine is running";
    return false;
  }
  WebRequestSystem& system = engine->System<WebRequestSystem>();
  if (Status prepared = Prepare(); prepared) {
    system.Add(*this);
  } else {
    ReleaseTransfer();
    system.FailNextFrame(*this, prepared.Error());
  }
  return true;
}

Status WebRequest::Prepare() {
  HOTFIX(Prepare);
  if (!HasScheme(url_)) return Status::Fail("not a URL: a relative location names no server");
  if (Status allowed = LocalFilesAllowed(); !allowed) return allowed;
  transfer_ = std::make_unique<Transfer>();
  Transfer& t = *transfer_;
  t.easy = curl_easy_init();
  if (!t.easy) return Status::Fail("cannot create a transfer");
  CURL* h = t.easy;
  curl_easy_setopt(h, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(h, CURLOPT_PRIVATE, this);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.errorBuffer);
  // Only these schemes, and redirects never into a local file.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, long(timeout_));
  // However long the whole may take: a connection that does not open, or a transfer
  // that stalls (a server that accepts and never answers, or stops after its headers),
  // fails instead of waiting for good.
  const WebLimits limits = WebLimits::Current();
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(std::ceil(std::min(limits.connectTimeoutSeconds, 1e9) * 1000)));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, long(limits.stallBytesPerSecond));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(limits.stallSeconds));
  t.cap = maxBytes_ > 0 ? maxBytes_ : limits.responseCapBytes;
  // Bundles and data files are read in a few large pieces rather than many 16 KB ones.
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 256L * 1024L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);

  bool hasBody = !body_.empty() || chunked_ || method_ == "POST" || method_ == "PUT";
  if (method_ == "GET" && !hasBody) {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (method_ == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    if (hasBody) {
      t.body = body_;
      curl_easy_setopt(h, CURLOPT_POST, 1L);
      // With the chunked header below the same fields go out as chunks; a small body
      // then travels in one chunk together with the request head.
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, t.body.data());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size()));
    }
    if (method_ != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method_.c_str());
  }

  bool hasContentType = false;
  for (const auto& [name, value] : headers_) {
    if (EqualsNoCase(name, "Content-Type")) hasContentType = true;
    if (chunked_ && EqualsNoCase(name, "Transfer-Encoding")) continue;
    // "Name;" is how an empty value is asked for; "Name:" alone would remove the header.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    t.headers = curl_slist_append(t.headers, line.c_str());
  }
  if (hasBody) {
    // No 100-continue round trip, and no body type the caller did not ask for.
    t.headers = curl_slist_append(t.headers, "Expect:");
    if (!hasContentType) t.headers = curl_slist_append(t.headers, "Content-Type:");
    if (chunked_) t.headers = curl_slist_append(t.headers, "Transfer-Encoding: chunked");
  }
  if (t.headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, t.headers);

  if (!downloadFile_.empty()) {
    std::error_code ec;
    if (downloadFile_.has_parent_path()) std::filesystem::create_directories(downloadFile_.parent_path(), ec);
    if (ec) return Status::Fail(fmt::format("cannot create the folder of {}: {}", downloadFile_.string(), ec.message()));
    // Through the atomic writer: a failed download never leaves half a file, and two
    // downloads to one target do not mix.
    Result<AtomicFile> file = AtomicFile::Open(downloadFile_);
    if (!file) return Status::Fail(fmt::format("cannot write {}: {}", downloadFile_.string(), file.Error()));
    t.file.emplace(*std::move(file));
  }
  return {};
}

void* WebRequest::EasyHandle() const { return transfer_ ? transfer_->easy : nullptr; }

void WebRequest::Finish(int resultCode) {
  HOTFIX(Finish, resultCode);
  Transfer& t = *transfer_;
  auto code = static_cast<CURLcode>(resultCode);
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  responseCode_ = status;
  if (code != CURLE_OK) {
    if (!t.writeFailure.empty()) {
      error_ = t.writeFailure;
    } else {
      error_ = t.errorBuffer[0] ? std::string(TrimLine(t.errorBuffer)) : curl_easy_strerror(code);
    }
  } else if (status >= 400) {
    error_ = t.reason.empty() ? fmt::format("HTTP error {}", status) : fmt::format("HTTP error {} {}", status, t.reason);
  }
  if (t.file && error_.empty()) {
    assert(system_ && "only the system finishes a transfer");
    // Flushing the file to the disk takes a while: it runs on a worker, and the request
    // completes in the frame the system finds it flushed (FinishDownloadFile). Until
    // then an abort leaves the target as it was.
    t.flush = std::async(std::launch::async, [file = &*t.file] { return file->Flush(); });
    system_->flushing_.emplace(serial_, this);
    return;
  }
  t.file.reset();  // a failed download leaves the target as it was
  Complete();
}

bool WebRequest::DownloadFileFlushed() const {
  return transfer_ && transfer_->flush.valid() &&
         transfer_->flush.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void WebRequest::FinishDownloadFile() {
  HOTFIX(FinishDownloadFile);
  Transfer& t = *transfer_;
  Status s = t.flush.get();
  if (s) s = t.file->Commit();
  t.file.reset();
  if (!s) error_ = fmt::format("cannot write {}: {}", downloadFile_.string(), s.Error());
  Complete();
}

void WebRequest::FailSetup(std::string why) {
  HOTFIX(FailSetup, why);
  error_ = std::move(why);
  Complete();
}

void WebRequest::Complete() {
  HOTFIX(Complete);
  ReleaseTransfer();
  system_ = nullptr;
  done_ = true;
  // Taken out first: the callback may destroy this request.
  Completed callback = std::exchange(completed_, nullptr);
  if (callback) callback(*this);
}

void WebRequest::Abort() {
  HOTFIX(Abort);
  if (done_) return;
  if (system_) system_->Remove(*this);
  system_ = nullptr;
  ReleaseTransfer();
  sent_ = true;
  done_ = true;
  aborted_ = true;
  error_ = "Request aborted";
  completed_ = nullptr;
}

void WebRequest::Detach(std::string_view reason) {
  HOTFIX(Detach, reason);
  system_ = nullptr;
  ReleaseTransfer();
  done_ = true;
  error_ = reason;
  completed_ = nullptr;
}

void WebRequest::ReleaseTransfer() {
  HOTFIX(ReleaseTransfer);
  assert(!joined_ && "a transfer was freed while the multi handle still held it");
  transfer_.reset();
}

namespace {

// Requests that scripts make are theirs: shared with the Lua value that holds them. A
// request that scripts drop before it is done is aborted, as any destroyed request is.
std::shared_ptr<WebRequest> Shared(std::unique_ptr<WebRequest> r) { return std::shared_ptr<WebRequest>(std::move(r)); }

}  // namespace

void WebRequest::Bind(reflect::ClassBuilder<WebRequest>& c) {
  c.HotfixTypes<Completed>();  // SetCompleted is the host's, unbound
  c.Namespace("Engine").Doc(
      "One web request: configure, Send, then read the result once isDone (in a later frame, never inside Send). "
      "Keep a reference until it is done: a request that scripts drop is aborted.");
  c.Constructor([](std::string method, std::string url, std::optional<WebRequestKind> kind) {
     return std::make_shared<WebRequest>(std::move(method), std::move(url), kind.value_or(WebRequestKind::Data));
   }).Params({"method", "url", "kind"});
  c.Static("Get", [](std::string url) { return Shared(WebRequest::Get(std::move(url))); }).Params({"url"});
  c.Static("GetAssetBundle", [](std::string url) { return Shared(WebRequest::GetAssetBundle(std::move(url))); }).Params({"url"});
  c.Static("Post", [](std::string url, std::optional<std::string> body) {
     return Shared(WebRequest::Post(std::move(url), body.value_or(std::string{})));
   }).Params({"url", "body"});
  c.Static("FileUrl", [](std::string_view file) { return WebRequest::FileUrl(std::filesystem::path(file)); })
      .Params({"file"})
      .Doc("the file:// URL of a local file");

  c.Property("timeout", &WebRequest::Timeout, &WebRequest::SetTimeout).Doc("whole-request limit in seconds; 0: none");
  c.Property("maxBytes", &WebRequest::MaxBytes, &WebRequest::SetMaxBytes)
      .Doc("the most bytes the response may hold (past it the request fails); 0: the settings' web.response_cap_mb");
  c.Property("body", &WebRequest::Body, &WebRequest::SetBody);
  c.Property("chunkedTransfer", &WebRequest::ChunkedTransfer, &WebRequest::SetChunkedTransfer);
  c.Property(
       "downloadFile", [](const WebRequest& r) { return r.DownloadFile().string(); },
       [](WebRequest& r, std::string_view file) { r.SetDownloadFile(std::filesystem::path(file)); })
      .Doc("write the body to this file (replaced only on success) instead of memory");
  c.Method("SetRequestHeader", &WebRequest::SetRequestHeader)
      .Params({"name", "value"})
      .Doc("false, nothing set, for an empty name or one with ':' or a line break, or a value with a line break");
  c.Method("SetCompleted", [](WebRequest& r, lua::Function fn) {
     if (!fn) {
       r.SetCompleted(nullptr);
       return;
     }
     // A failing callback is logged like a failing chunk; it never reaches the engine's frame.
     r.SetCompleted([fn = std::move(fn)](WebRequest& done) {
       auto result = fn.TryCall<void>(&done);
       if (!result.Ok()) lua::LogScriptError(*result.error);
     });
   }).Params({"callback"}).Doc("called once with the request when it completes (not after Abort); nil removes it");
  c.Method("Send", &WebRequest::Send).Doc("false when sent or aborted before, or when no engine runs");
  c.Method("Abort", &WebRequest::Abort).Doc("done with the error \"Request aborted\", no callback");
  c.Method("TakeData", &WebRequest::TakeData).Doc("moves the body out, leaving the request's copy empty");

  c.Property("method", &WebRequest::Method);
  c.Property("url", &WebRequest::Url);
  c.Property("kind", &WebRequest::Kind);
  c.Property("isSent", &WebRequest::IsSent);
  c.Property("isDone", &WebRequest::IsDone);
  c.Property("isAborted", &WebRequest::IsAborted);
  c.Property("error", &WebRequest::Error).Doc("empty while running and after success");
  c.Property("hasError", &WebRequest::HasError);
  c.Property("responseCode", [](const WebRequest& r) { return int64_t(r.ResponseCode()); }).Doc("0 before a response and for files");
  c.Property("downloadProgress", &WebRequest::DownloadProgress).Doc("0..1; 1 once it succeeded");
  c.Property("downloadedBytes", &WebRequest::DownloadedBytes);
  c.Property("text", &WebRequest::Text).Doc("the body held in memory");
  c.Property("bytes", [](const WebRequest& r) {
     std::span<const uint8_t> b = r.Bytes();
     return std::vector<uint8_t>(b.begin(), b.end());
   }).Doc("a copy of the body held in memory, as bytes");
}

}  // namespace engine
