#include "engine/web/WebRequest.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/web/WebRequestSystem.h"

namespace engine {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string_view TrimLine(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  return s;
}

}  // namespace

struct WebRequest::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;                // the request body, kept while it is sent
  std::FILE* file = nullptr;       // download file under its temporary name
  std::filesystem::path partFile;
  std::string writeFailure;
  std::string reason;              // reason phrase of the last status line
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (file) std::fclose(file);
    if (!partFile.empty()) {
      std::error_code ec;
      std::filesystem::remove(partFile, ec);
    }
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  // ---- transfer callbacks; they run inside the system's per-frame step ----

  // Takes room for the announced length at the first piece of a body held in memory, so
  // the body is copied once instead of at every doubling; a length beyond the cap is not
  // trusted up front.
  static void ReserveAnnounced(WebRequest& r) {
    constexpr curl_off_t kMostReserved = curl_off_t(64) << 20;
    curl_off_t length = -1;
    if (curl_easy_getinfo(r.transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0) {
      r.data_.reserve(size_t(std::min(length, kMostReserved)));
    }
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto& r = *static_cast<WebRequest*>(user);
    Transfer& t = *r.transfer_;
    size_t n = size * count;
    if (t.file) {
      if (std::fwrite(data, 1, n, t.file) != n) {
        t.writeFailure = fmt::format("cannot write {}: {}", r.downloadFile_.string(), std::strerror(errno));
        return 0;
      }
    } else {
      if (r.data_.empty()) ReserveAnnounced(r);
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
    : method_(std::move(method)), url_(std::move(url)), kind_(kind) {}

WebRequest::~WebRequest() {
  if (system_) system_->Remove(*this);
  ReleaseTransfer();
}

std::string WebRequest::FileUrl(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  std::string path = (ec ? file : absolute).generic_string();
  std::string url = "file://";
  url.reserve(url.size() + path.size());
  for (unsigned char c : path) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (safe || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url.push_back(char(c));
    } else {
      url += fmt::format("%{:02X}", c);
    }
  }
  return url;
}

bool WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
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
  if (done_ && error_.empty()) return 1.0f;
  if (expected_ == 0) return 0.0f;
  return std::min(1.0f, float(double(downloaded_) / double(expected_)));
}

bool WebRequest::Send() {
  if (sent_ || done_) return false;
  sent_ = true;
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    done_ = true;
    error_ = "no engine is running";
    return false;
  }
  WebRequestSystem& system = engine->System<WebRequestSystem>();
  std::string why;
  if (Prepare(why)) {
    system.Add(*this);
  } else {
    ReleaseTransfer();
    system.FailNextFrame(*this, std::move(why));
  }
  return true;
}

bool WebRequest::Prepare(std::string& whyNot) {
  transfer_ = std::make_unique<Transfer>();
  Transfer& t = *transfer_;
  t.easy = curl_easy_init();
  if (!t.easy) {
    whyNot = "cannot create a transfer";
    return false;
  }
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
    if (ec) {
      whyNot = fmt::format("cannot create the folder of {}: {}", downloadFile_.string(), ec.message());
      return false;
    }
    // A name of its own per request, so two downloads to one target do not mix.
    t.partFile = downloadFile_;
    t.partFile += fmt::format(".{}.part", static_cast<const void*>(this));
    t.file = std::fopen(t.partFile.c_str(), "wb");
    if (!t.file) {
      whyNot = fmt::format("cannot write {}: {}", downloadFile_.string(), std::strerror(errno));
      t.partFile.clear();
      return false;
    }
  }
  return true;
}

void* WebRequest::EasyHandle() const { return transfer_ ? transfer_->easy : nullptr; }

void WebRequest::Finish(int resultCode) {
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
  if (t.file) {
    bool closed = std::fclose(t.file) == 0;
    t.file = nullptr;
    if (!closed && error_.empty()) error_ = fmt::format("cannot write {}: {}", downloadFile_.string(), std::strerror(errno));
    if (error_.empty()) {
      std::error_code ec;
      std::filesystem::rename(t.partFile, downloadFile_, ec);
      if (ec) {
        error_ = fmt::format("cannot write {}: {}", downloadFile_.string(), ec.message());
      } else {
        t.partFile.clear();
      }
    }
  }
  Complete();
}

void WebRequest::FailSetup(std::string why) {
  error_ = std::move(why);
  Complete();
}

void WebRequest::Complete() {
  ReleaseTransfer();
  system_ = nullptr;
  done_ = true;
  // Taken out first: the callback may destroy this request.
  Completed callback = std::exchange(completed_, nullptr);
  if (callback) callback(*this);
}

void WebRequest::Abort() {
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
  system_ = nullptr;
  ReleaseTransfer();
  done_ = true;
  error_ = reason;
  completed_ = nullptr;
}

void WebRequest::ReleaseTransfer() {
  assert(!joined_ && "a transfer was freed while the multi handle still held it");
  transfer_.reset();
}

}  // namespace engine
