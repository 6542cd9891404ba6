#include "net/http/HttpSender.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

HttpSender& HttpSender::instance() {
  HttpSender* sender = _instance.Get();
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
  return instance().Start(std::move(url), std::move(param), DefaultTimeout, std::move(callback));
}

std::shared_ptr<HttpHandle> HttpSender::PostTimeout(std::string url, std::shared_ptr<ParamDictionary> param,
                                                    int timeout, HttpHandle::Callback callback) {
  return instance().Start(std::move(url), std::move(param), timeout, std::move(callback));
}

std::shared_ptr<HttpHandle> HttpSender::Start(std::string url, std::shared_ptr<ParamDictionary> param, int timeout,
                                              HttpHandle::Callback callback) {
  int id = ++_maxID;
  auto handle = std::make_shared<HttpHandle>(id, "POST", std::move(url), std::move(param), timeout, std::move(callback));
  Run(handle);
  return handle;
}

void HttpSender::Run(std::shared_ptr<HttpHandle> handle) {
  _handles.push_back(handle);
  StartCoroutine(handle->Run());
}

void HttpSender::Remove(const HttpHandle& handle) {
  HttpSender* sender = _instance.Get();
  if (!sender) return;
  auto& handles = sender->_handles;
  auto it = std::find_if(handles.begin(), handles.end(), [&](const auto& h) { return h.get() == &handle; });
  if (it != handles.end()) handles.erase(it);
}

std::vector<std::shared_ptr<HttpHandle>> HttpSender::RunningHandles() {
  HttpSender* sender = _instance.Get();
  return sender ? sender->_handles : std::vector<std::shared_ptr<HttpHandle>>{};
}
