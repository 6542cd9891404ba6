#include "net/http/GameHttpTool.h"

#include "engine/core/Engine.h"
#include "net/http/HttpLog.h"
#include "net/http/HttpSender.h"
#include "net/http/HttpSignature.h"

namespace {
constexpr const char* kBaseUrlKey = "game_http_base_url";
constexpr const char* kGameKeyKey = "game_http_key";
constexpr const char* kLocaleKey = "http_sign_locale";
constexpr const char* kDefaultLocale = "en-US";

// A setting of the wrong type is logged and read as `fallback`, so a bad settings file
// turns into a clear message rather than a failure inside a call.
std::string SettingText(const char* key, const char* fallback) {
  try {
    return engine::Engine::Current().GetSettings().GetString(key, fallback);
  } catch (const engine::SettingsError& e) {
    net::http::LogHttp(engine::LogType::Error, e.what());
    return fallback;
  }
}
}  // namespace

void GameHttpTool::Init(std::string host, std::string gameKey) {
  _initialised = true;
  _host = std::move(host);
  SetKey(std::move(gameKey));
}

void GameHttpTool::Reset() {
  _initialised = false;
  _host.clear();
  _gameKey.clear();
  _hmac.reset();
  _collator.reset();
}

void GameHttpTool::SetKey(std::string gameKey) {
  _gameKey = std::move(gameKey);
  _hmac = std::make_unique<net::http::HmacSha256>(_gameKey);
}

void GameHttpTool::UseConfiguredDefaults() {
  if (_initialised) return;
  _host = SettingText(kBaseUrlKey, "");
  std::string key = SettingText(kGameKeyKey, "");
  if (!_hmac || key != _gameKey) SetKey(std::move(key));
}

const net::http::KeyCollator& GameHttpTool::KeyOrder() {
  std::string tag = SettingText(kLocaleKey, kDefaultLocale);
  if (!_collator || _collator->LocaleTag() != tag) _collator = std::make_unique<net::http::KeyCollator>(tag);
  return *_collator;
}

std::string GameHttpTool::CalcSign(const ParamDictionary& param) {
  return net::http::Sign(param, _gameKey, *_hmac, KeyOrder());
}

bool GameHttpTool::Prepare(const std::string& cmd, std::shared_ptr<ParamDictionary>& param,
                           const HttpHandle::Callback& callback, std::string& url) {
  UseConfiguredDefaults();
  if (_host.empty()) {
    net::http::InvokeCallback(callback, -1, "", cmd);
    return false;
  }
  url = _host + "/" + cmd;
  if (!param) param = std::make_shared<ParamDictionary>();
  param->Set("cmd", cmd);
  param->Set("sig", CalcSign(*param));
  return true;
}

std::shared_ptr<HttpHandle> GameHttpTool::GamePost(const std::string& cmd, std::shared_ptr<ParamDictionary> param,
                                                   HttpHandle::Callback callback) {
  std::string url;
  if (!Prepare(cmd, param, callback, url)) return nullptr;
  return HttpSender::Post(std::move(url), std::move(param), std::move(callback));
}

std::shared_ptr<HttpHandle> GameHttpTool::GamePostTimeout(const std::string& cmd,
                                                          std::shared_ptr<ParamDictionary> param, int timeout,
                                                          HttpHandle::Callback callback) {
  std::string url;
  if (!Prepare(cmd, param, callback, url)) return nullptr;
  return HttpSender::PostTimeout(std::move(url), std::move(param), timeout, std::move(callback));
}
