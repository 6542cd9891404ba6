#pragma once
// One HTTP call of the scripts: a request with its parameters, time-out and completion
// callback. HttpSender numbers it, keeps it alive while it runs and drives its Run
// sequence once per frame on the main thread; the callback runs inside that sequence.
//
// Callback (status, content): 0 with the response text when the request finished without
// a transport error and with an HTTP status below 400; 1 with empty text for any failure
// (no connection, time-out, abort, HTTP 400 and above). GameHttpTool adds -1 for "no
// server configured". From Lua the callback is a function(status, content).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Sequence.h"
#include "engine/reflect/Script.h"
#include "engine/web/WebRequest.h"
#include "net/http/ParamDictionary.h"

namespace net::http {

class HttpHandle : public std::enable_shared_from_this<HttpHandle> {
  SCRIPT_CLASS(HttpHandle)

 public:
  using Callback = std::function<void(int status, const std::string& content)>;

  // Stores the fields and creates the request for `url` with `method` at once. `param`
  // may be null or empty; `callback` may be empty.
  HttpHandle(int id, std::string method, std::string url, std::shared_ptr<ParamDictionary> param, int timeout,
             Callback callback);
  ~HttpHandle();
  HttpHandle(const HttpHandle&) = delete;
  HttpHandle& operator=(const HttpHandle&) = delete;

  int ID() const;

  // The request sequence: builds the body from the parameters in insertion order, sets
  // "Content-Type: application/x-www-form-urlencoded", sends with chunked transfer
  // encoding and the time-out, waits for the answer and completes. The handle stays
  // alive until the sequence ends. A handle runs once; a second Run ends at once.
  // Without a hotfix check: a sequence has no Lua form (HttpSender's Run, which starts it,
  // and OnComplete, which ends it, have slots). Scripts' Run starts it on the sender and
  // gets its waitable; that binding has the slot.
  engine::Sequence Run();

  // Drops the callback, then aborts the request; the sequence then ends through the
  // failure path and the caller hears nothing more. Nothing once completed.
  void Abort();

  // For inspection: the request, null once completed.
  const engine::WebRequest* Request() const;
  const std::string& Url() const;
  int Timeout() const;

 private:
  static engine::Sequence RunSequence(HttpHandle& handle, std::shared_ptr<HttpHandle> keepAlive);
  void OnComplete(int status, const std::string& content);

  int32_t _id;
  std::unique_ptr<engine::WebRequest> _uwr;
  std::string _url;
  std::shared_ptr<ParamDictionary> _param;
  int32_t _timeout = 10;
  Callback _callback;
};

// Runs a completion callback, if set; what it throws is logged with `what`, never
// passed on into the frame.
void InvokeCallback(const HttpHandle::Callback& callback, int status, const std::string& content,
                    std::string_view what);
}  // namespace net::http
