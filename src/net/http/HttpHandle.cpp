#include "net/http/HttpHandle.h"

#include <fmt/format.h>

#include <exception>

#include "engine/hotfix/Hotfix.h"
#include "engine/lua/Function.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/RunningSequence.h"
#include "net/http/HttpLog.h"
#include "net/http/HttpSender.h"

namespace net::http {

// Everything the handle needs happens in the initialisers, so that a constructor
// replacement, which runs instead of the body, still leaves a handle that runs; they copy,
// so that the replacement sees the arguments as given.
HttpHandle::HttpHandle(int id, std::string method, std::string url, std::shared_ptr<ParamDictionary> param,
                       int timeout, Callback callback)
    : _id(id),
      _uwr(std::make_unique<engine::WebRequest>(method, url)),
      _url(url),
      _param(param),
      _timeout(timeout),
      _callback(callback) {
  HOTFIX_CTOR(id, method, url, param, timeout, callback);
}

HttpHandle::~HttpHandle() = default;

int HttpHandle::ID() const {
  HOTFIX(ID);
  return _id;
}

const engine::WebRequest* HttpHandle::Request() const {
  HOTFIX(Request);
  return _uwr.get();
}

const std::string& HttpHandle::Url() const {
  HOTFIX(Url);
  return _url;
}

int HttpHandle::Timeout() const {
  HOTFIX(Timeout);
  return _timeout;
}

engine::Sequence HttpHandle::Run() { return RunSequence(*this, weak_from_this().lock()); }

engine::Sequence HttpHandle::RunSequence(HttpHandle& self, std::shared_ptr<HttpHandle> keepAlive) {
  (void)keepAlive;  // held by the sequence so that completing may drop the sender's reference
  // A handle runs once: a second Run finds its request sent, or already released.
  if (!self._uwr || self._uwr->IsSent()) co_return;
  engine::WebRequest& request = *self._uwr;
  if (self._param && !self._param->Empty()) {
    std::string body;
    for (const auto& [key, value] : *self._param) {
      body += key;
      body += '=';
      AppendParamText(body, value);
      body += '&';
    }
    body.pop_back();
    request.SetBody(std::move(body));
  }
  request.SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
  request.SetChunkedTransfer(true);
  request.SetTimeout(self._timeout);
  request.Send();
  co_await request;

  if (request.HasError()) {
    if (!request.IsAborted()) {
      net::http::LogHttp(engine::LogType::Warning,
                         fmt::format("HTTP {} {} failed: {}", request.Method(), self._url, request.Error()));
    }
    self.OnComplete(1, "");
  } else {
    self.OnComplete(0, request.Text());
  }
}

void HttpHandle::Abort() {
  HOTFIX(Abort);
  if (!_uwr) return;
  _callback = nullptr;
  _uwr->Abort();
}

void HttpHandle::OnComplete(int status, const std::string& content) {
  HOTFIX(OnComplete, status, content);
  // The text may live in the request that is released here.
  std::string text = content;
  _uwr.reset();
  Callback callback = std::exchange(_callback, nullptr);
  net::http::InvokeCallback(callback, status, text, _url);
  HttpSender::Remove(*this);
}

void InvokeCallback(const HttpHandle::Callback& callback, int status, const std::string& content,
                    std::string_view what) {
  if (!callback) return;
  try {
    callback(status, content);
  } catch (const engine::lua::ScriptError& e) {
    // A Lua callback: its message with the Lua traceback.
    LogHttp(engine::LogType::Error, fmt::format("HTTP callback of {} failed: {}\n {}", what, e.Message(), e.Traceback()));
  } catch (const std::exception& e) {
    LogHttp(engine::LogType::Error, fmt::format("HTTP callback of {} failed: {}", what, e.what()));
  } catch (...) {
    LogHttp(engine::LogType::Error, fmt::format("HTTP callback of {} failed", what));
  }
}

void HttpHandle::Bind(engine::reflect::ClassBuilder<HttpHandle>& c) {
  c.Doc(
      "One HTTP call, as GameHttpTool.GamePost and HttpSender.Post answer it; it runs by itself. Its callback "
      "(HttpHandle.Callback) is a function(status, content): status 0 with the response text when the server "
      "answered with an HTTP status below 400; 1 with empty text for any failure (no connection, time-out, HTTP "
      "400 and above, whatever the body); -1 with empty text, at once and without a handle, when GameHttpTool has "
      "no server. The callback runs on the main thread; an error in it is logged and the call still ends.");
  c.Property("ID", &HttpHandle::ID).Doc("the request number: 1 for the first call of a fresh sender, then one more per call");
  // Scripts have no form of a host sequence: their Run starts it where HttpSender runs
  // calls and hands back its waitable.
  c.Method("Run", [](HttpHandle& self) {
     return engine::RunningSequence{HttpSender::instance().StartCoroutine(self.Run())};
   }).Doc("runs the call's request and gives what to wait on; a call runs once, and HttpSender started it, so this "
           "ends at once");
  c.Method("Abort", &HttpHandle::Abort)
      .Doc("drops the callback and stops the request: the caller hears nothing more; nothing once the call ended");
}

}  // namespace net::http
