/*
 * Runs HTTP POST calls as coroutines of one component. Post and PostTimeout go through instance(),
 * which finds or makes the component, to Start, which numbers the call and makes its handle, and
 * on to Run, which lists the handle and starts its sequence. When the sequence ends, the handle's
 * OnComplete calls Remove to leave the list. The counter and the list are members of the
 * component, so a new component begins with neither the old numbers nor the old handles.
 */
#include "net/http/HttpSender.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace net::http {

HttpSender::HttpSender() { HOTFIX_CTOR(); }

HttpSender& HttpSender::instance() {
  HOTFIX_STATIC(instance);
  HttpSender* sender = _instance.Get();
  // The object is tested as well as the component, so a call made while either is being destroyed
  // gets a new sender. The order of the tests matters: GetGameObject is reached only once the
  // pointer is known not to be null.
  if (engine::IsNullOrDestroying(sender) || engine::IsNullOrDestroying(&sender->GetGameObject())) {
    engine::GameObject& go = engine::GameObject::Create("HttpSender");
    sender = &go.AddComponent<HttpSender>();
    _instance = sender;
    engine::Engine::Current().KeepOnSceneLoad(go);
  }
  return *sender;
}

std::shared_ptr<HttpHandle> HttpSender::Post(std::string url, std::shared_ptr<ParamDictionary> param,
                                             HttpHandle::Callback callback) {
  // This check stands before the moves below, so that a replacement receives the arguments intact.
  HOTFIX_STATIC(Post, url, param, callback);
  return instance().Start(std::move(url), std::move(param), DefaultTimeout, std::move(callback));
}

std::shared_ptr<HttpHandle> HttpSender::PostTimeout(std::string url, std::shared_ptr<ParamDictionary> param,
                                                    int timeout, HttpHandle::Callback callback) {
  HOTFIX_STATIC(PostTimeout, url, param, timeout, callback);
  return instance().Start(std::move(url), std::move(param), timeout, std::move(callback));
}

std::shared_ptr<HttpHandle> HttpSender::Start(std::string url, std::shared_ptr<ParamDictionary> param, int timeout,
                                              HttpHandle::Callback callback) {
  HOTFIX(Start, url, param, timeout, callback);
  int id = ++_maxID;
  auto handle = std::make_shared<HttpHandle>(id, "POST", std::move(url), std::move(param), timeout, std::move(callback));
  Run(handle);
  return handle;
}

void HttpSender::Run(std::shared_ptr<HttpHandle> handle) {
  HOTFIX(Run, handle);
  // The handle is listed before its sequence starts. Should the sequence complete inside
  // StartCoroutine, Remove must already find the entry; one added afterwards would stay in the
  // list.
  _handles.push_back(handle);
  StartCoroutine(handle->Run());
}

void HttpSender::Remove(const HttpHandle& handle) {
  HOTFIX_STATIC(Remove, handle);
  // Reads the reference directly, since instance() could create a sender merely to remove
  // something from it. A handle that is not in the current list is ignored.
  HttpSender* sender = _instance.Get();
  if (!sender) return;
  auto& handles = sender->_handles;
  auto it = std::find_if(handles.begin(), handles.end(), [&](const auto& h) { return h.get() == &handle; });
  // This may drop the last reference outside the sequence while the handle's own OnComplete is
  // still running. The keepAlive argument of RunSequence holds the object until then.
  if (it != handles.end()) handles.erase(it);
}

std::vector<std::shared_ptr<HttpHandle>> HttpSender::RunningHandles() {
  HOTFIX_STATIC(RunningHandles);
  HttpSender* sender = _instance.Get();
  // The list is copied, so calls may complete and leave it while the caller walks the result, and
  // the copied pointers keep those handles alive.
  return sender ? sender->_handles : std::vector<std::shared_ptr<HttpHandle>>{};
}

void HttpSender::Bind(engine::reflect::ClassBuilder<HttpSender>& c) {
  c.Base<engine::Component>().Doc(
      "The runner of HTTP calls: a component on a scene object of its own, \"HttpSender\", that survives scene "
      "loads and is made on first use. It numbers the calls (from 1 for a fresh sender) and drives each one once "
      "per frame on the main thread until it ends. Posts send the dictionary's pairs in insertion order as the "
      "body, without escaping (see ParamDictionary), with \"Content-Type: application/x-www-form-urlencoded\".");
  c.Static("Post", &HttpSender::Post)
      .Params({"url", "param", "callback"})
      .Doc("a POST with the time-out DefaultTimeout has at this moment; param (a ParamDictionary) and callback may be nil");
  c.Static("PostTimeout", &HttpSender::PostTimeout)
      .Params({"url", "param", "timeout", "callback"})
      .Doc("a POST with its own time-out in seconds");
  c.Static("Remove", &HttpSender::Remove).Params({"handle"}).Doc("forgets a running call; nothing when it is not running");
  c.StaticField("DefaultTimeout", &HttpSender::DefaultTimeout)
      .Doc("seconds, 10 at start; a new value applies to every later Post, not to PostTimeout or running calls");
}

}  // namespace net::http
