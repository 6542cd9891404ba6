#pragma once
// The process-wide runner of HTTP calls: a component on a scene object of its own,
// "HttpSender", that survives scene loads. It gives each call the next request number
// (1 for the first call of a fresh sender), keeps every running handle alive until it
// completes, and drives each handle's request sequence as a per-frame task. When its
// object is destroyed the next call makes a new sender, numbering from 1 again; calls
// still running with the old one end without callbacks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"
#include "net/http/HttpHandle.h"
#include "net/http/ParamDictionary.h"

namespace net::http {

class HttpSender final : public engine::Component {
  SCRIPT_CLASS(HttpSender)

 public:
  HttpSender();

  // Seconds; applies to every later Post (not PostTimeout, not running calls).
  static inline int32_t DefaultTimeout = 10;

  static std::shared_ptr<HttpHandle> Post(std::string url, std::shared_ptr<ParamDictionary> param,
                                          HttpHandle::Callback callback);
  static std::shared_ptr<HttpHandle> PostTimeout(std::string url, std::shared_ptr<ParamDictionary> param, int timeout,
                                                 HttpHandle::Callback callback);
  // Forgets a handle; nothing when it is not running.
  static void Remove(const HttpHandle& handle);

  // The running handles of the current sender, oldest first (empty without one).
  static std::vector<std::shared_ptr<HttpHandle>> RunningHandles();

  std::string_view TypeName() const override { return "HttpSender"; }

 private:
  friend class HttpHandle;  // a script's HttpHandle.Run runs on the sender
  static HttpSender& instance();
  std::shared_ptr<HttpHandle> Start(std::string url, std::shared_ptr<ParamDictionary> param, int timeout,
                                    HttpHandle::Callback callback);
  void Run(std::shared_ptr<HttpHandle> handle);

  static inline engine::Ref<HttpSender> _instance;
  int32_t _maxID = 0;
  std::vector<std::shared_ptr<HttpHandle>> _handles;
};

}  // namespace net::http
