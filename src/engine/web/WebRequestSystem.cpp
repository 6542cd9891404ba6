/*
 * Drives sent requests through one libcurl multi handle and finds them by serial number, not by
 * pointer, so work queued for a request that has since gone is skipped. Requests enter active_ on
 * sending, and a failure to join waits in failures_ for the next frame. OnFrameStart first
 * completes downloads whose file is flushed, then the queued failures, then advances the transfers
 * and finishes those libcurl reports as done.
 */
#include "engine/web/WebRequestSystem.h"

#include <curl/curl.h>

#include <cassert>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"

namespace engine {

namespace {
CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }
}  // namespace

WebRequestSystem::WebRequestSystem(Engine&) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  assert(multi_ && "the transfer library could not make a multi handle");
}

WebRequestSystem::~WebRequestSystem() {
  // Requests are gathered in a local map and both members emptied before the first Detach, so
  // nothing it sets off can change the map being walked.
  auto active = std::move(active_);
  active_.clear();
  for (auto& [serial, request] : flushing_) active.emplace(serial, request);
  flushing_.clear();
  failures_.clear();
  for (auto& [serial, request] : active) {
    if (request->joined_) {
      // libcurl wants easy handles taken out before curl_multi_cleanup.
      curl_multi_remove_handle(Multi(multi_), request->EasyHandle());
      request->joined_ = false;
    }
    request->Detach("Request stopped: the engine shut down");
  }
  curl_multi_cleanup(Multi(multi_));
}

void WebRequestSystem::Add(WebRequest& request) {
  request.system_ = this;
  request.serial_ = nextSerial_++;
  active_.emplace(request.serial_, &request);
  CURLMcode code = curl_multi_add_handle(Multi(multi_), request.EasyHandle());
  if (code == CURLM_OK) {
    request.joined_ = true;
  } else {
    // The request stays in active_ with joined_ false, so nothing later removes a handle that was
    // never added.
    failures_.push_back({request.serial_, curl_multi_strerror(code)});
  }
}

void WebRequestSystem::FailNextFrame(WebRequest& request, std::string why) {
  request.system_ = this;
  request.serial_ = nextSerial_++;
  active_.emplace(request.serial_, &request);
  failures_.push_back({request.serial_, std::move(why)});
}

// A failure already queued for this request may stay in failures_: its serial is no longer in
// active_, and serials are not reused, so OnFrameStart passes over it.
void WebRequestSystem::Remove(WebRequest& request) {
  active_.erase(request.serial_);
  flushing_.erase(request.serial_);
  if (request.joined_) {
    curl_multi_remove_handle(Multi(multi_), request.EasyHandle());
    request.joined_ = false;
  }
}

void WebRequestSystem::OnFrameStart() {
  if (!flushing_.empty()) {
    // Collected first, as below: callbacks may start, abort or destroy other requests.
    std::vector<uint64_t> serials;
    for (const auto& [serial, request] : flushing_) serials.push_back(serial);
    for (uint64_t serial : serials) {
      auto it = flushing_.find(serial);
      if (it == flushing_.end()) continue;
      WebRequest* request = it->second;
      if (!request->DownloadFileFlushed()) continue;
      // Erased before finishing, because the callback may destroy the request.
      flushing_.erase(it);
      request->FinishDownloadFile();
    }
  }
  if (active_.empty()) return;

  if (!failures_.empty()) {
    // Failures queued while this loop runs land in the emptied list and wait for the next frame.
    auto failures = std::move(failures_);
    failures_.clear();
    for (auto& f : failures) {
      auto it = active_.find(f.serial);
      if (it == active_.end()) continue;
      WebRequest* request = it->second;
      active_.erase(it);
      if (request->joined_) {
        curl_multi_remove_handle(Multi(multi_), request->EasyHandle());
        request->joined_ = false;
      }
      request->FailSetup(std::move(f.why));
    }
  }

  int running = 0;
  CURLMcode code = curl_multi_perform(Multi(multi_), &running);
  if (code != CURLM_OK) Log::Errorf("web requests: {}", curl_multi_strerror(code));

  // Collected first: completion callbacks may start, abort or destroy other requests.
  struct Done {
    uint64_t serial;
    CURLcode result;
  };
  std::vector<Done> done;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    char* owner = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
    // Serial and result are copied out because the message does not survive
    // curl_multi_remove_handle, and the request itself may be gone by the time its turn comes.
    done.push_back({reinterpret_cast<WebRequest*>(owner)->serial_, msg->data.result});
  }
  for (const Done& d : done) {
    auto it = active_.find(d.serial);
    if (it == active_.end()) continue;
    WebRequest* request = it->second;
    active_.erase(it);
    curl_multi_remove_handle(Multi(multi_), request->EasyHandle());
    request->joined_ = false;
    // A download to a file completes in a later frame, once the file is flushed.
    request->Finish(int(d.result));
  }
}

}  // namespace engine
