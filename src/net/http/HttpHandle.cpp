#include "net/http/HttpHandle.h"

#include <fmt/format.h>

#include <exception>

#include "net/http/HttpLog.h"
#include "net/http/HttpSender.h"

HttpHandle::HttpHandle(int id, std::string method, std::string url, std::shared_ptr<ParamDictionary> param,
                       int timeout, Callback callback)
    : _id(id),
      _uwr(std::make_unique<engine::WebRequest>(std::move(method), url)),
      _url(std::move(url)),
      _param(std::move(param)),
      _timeout(timeout),
      _callback(std::move(callback)) {}

HttpHandle::~HttpHandle() = default;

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
  if (!_uwr) return;
  _callback = nullptr;
  _uwr->Abort();
}

void HttpHandle::OnComplete(int status, const std::string& content) {
  // The text may live in the request that is released here.
  std::string text = content;
  _uwr.reset();
  Callback callback = std::exchange(_callback, nullptr);
  net::http::InvokeCallback(callback, status, text, _url);
  HttpSender::Remove(*this);
}

namespace net::http {
void InvokeCallback(const HttpHandle::Callback& callback, int status, const std::string& content,
                    std::string_view what) {
  if (!callback) return;
  try {
    callback(status, content);
  } catch (const std::exception& e) {
    LogHttp(engine::LogType::Error, fmt::format("HTTP callback of {} failed: {}", what, e.what()));
  } catch (...) {
    LogHttp(engine::LogType::Error, fmt::format("HTTP callback of {} failed", what));
  }
}
}  // namespace net::http
