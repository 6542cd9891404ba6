/*
 * Turns a command and its parameters into a signed post. Both public calls go through Prepare,
 * which settles the host and key, builds the URL, and adds the command and then the signature;
 * HttpSender takes over from there. Host, key, keyed HMAC and collator are static and shared by
 * all calls. Until Init is called, the host and key are read from the settings again on each call,
 * so a changed setting takes effect at the next one.
 */
#include "net/http/GameHttpTool.h"

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "net/http/HttpLog.h"
#include "net/http/HttpSender.h"
#include "net/http/HttpSignature.h"

namespace net::http {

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
  HOTFIX_STATIC(Init, host, gameKey);
  // From here on UseConfiguredDefaults returns at once, so the settings no longer override the
  // host and key given here.
  initialised_ = true;
  _host = std::move(host);
  SetKey(std::move(gameKey));
}

void GameHttpTool::Reset() {
  HOTFIX_STATIC(Reset);
  initialised_ = false;
  _host.clear();
  _gameKey.clear();
  // With _hmac null, the next unconfigured call is sure to key a new one, even when the configured
  // key equals the cleared _gameKey.
  _hmac.reset();
  collator_.reset();
}

void GameHttpTool::SetKey(std::string gameKey) {
  HOTFIX_STATIC(SetKey, gameKey);
  // The key text and the HMAC keyed with it are replaced together, since CalcSign uses both and
  // they must match.
  _gameKey = std::move(gameKey);
  _hmac = std::make_unique<net::http::HmacSha256>(_gameKey);
}

void GameHttpTool::UseConfiguredDefaults() {
  HOTFIX_STATIC(UseConfiguredDefaults);
  if (initialised_) return;
  _host = SettingText(kBaseUrlKey, "");
  std::string key = SettingText(kGameKeyKey, "");
  // Rekeys only when there is no HMAC yet or the setting has changed. The null test matters for an
  // empty configured key, which equals the initial _gameKey and would otherwise leave _hmac null
  // for CalcSign to dereference.
  if (!_hmac || key != _gameKey) SetKey(std::move(key));
}

const net::http::KeyCollator& GameHttpTool::KeyOrder() {
  HOTFIX_STATIC(KeyOrder);
  std::string tag = SettingText(kLocaleKey, kDefaultLocale);
  // The collator is kept between calls and rebuilt only when the locale setting differs from its
  // tag. Unlike the host and key, the locale is read from the settings even after Init.
  if (!collator_ || collator_->LocaleTag() != tag) collator_ = std::make_unique<net::http::KeyCollator>(tag);
  return *collator_;
}

std::string GameHttpTool::CalcSign(const ParamDictionary& param) {
  HOTFIX_STATIC(CalcSign, param);
  // Needs _hmac to be set, which Prepare ensures: either Init or UseConfiguredDefaults has run
  // SetKey by then.
  return net::http::Sign(param, _gameKey, *_hmac, KeyOrder());
}

bool GameHttpTool::Prepare(const std::string& cmd, std::shared_ptr<ParamDictionary>& param,
                           const HttpHandle::Callback& callback, std::string& url) {
  HOTFIX_STATIC(Prepare, cmd, param, callback, url);
  UseConfiguredDefaults();
  if (_host.empty()) {
    // The callback runs before Prepare returns, so a caller sees it fire before receiving the null
    // handle.
    net::http::InvokeCallback(callback, -1, "", cmd);
    return false;
  }
  // The slash is added unconditionally, so the host must not end in one: host H and command
  // "login" give "H/login".
  url = _host + "/" + cmd;
  // param is a reference to the caller's pointer, so a dictionary made here is the one that
  // GamePost goes on to send.
  if (!param) param = std::make_shared<ParamDictionary>();
  param->Set("cmd", cmd);
  // Must follow the "cmd" entry, which is part of the signed text. A parameter changed after this
  // point would no longer match the signature.
  param->Set("sig", CalcSign(*param));
  return true;
}

std::shared_ptr<HttpHandle> GameHttpTool::GamePost(const std::string& cmd, std::shared_ptr<ParamDictionary> param,
                                                   HttpHandle::Callback callback) {
  HOTFIX_STATIC(GamePost, cmd, param, callback);
  std::string url;
  if (!Prepare(cmd, param, callback, url)) return nullptr;
  // Prepare took the callback by const reference and did not consume it, so it can still be moved
  // on to the sender.
  return HttpSender::Post(std::move(url), std::move(param), std::move(callback));
}

std::shared_ptr<HttpHandle> GameHttpTool::GamePostTimeout(const std::string& cmd,
                                                          std::shared_ptr<ParamDictionary> param, int timeout,
                                                          HttpHandle::Callback callback) {
  HOTFIX_STATIC(GamePostTimeout, cmd, param, timeout, callback);
  std::string url;
  if (!Prepare(cmd, param, callback, url)) return nullptr;
  // The time-out plays no part in the signature; it goes only to the sender.
  return HttpSender::PostTimeout(std::move(url), std::move(param), timeout, std::move(callback));
}

void GameHttpTool::Bind(engine::reflect::ClassBuilder<GameHttpTool>& c) {
  c.Doc(
      "Signed calls to the game server. A call posts to the base URL, \"/\" and the command; its parameters (a "
      "ParamDictionary, or nil for none) get \"cmd\" set to the command and then \"sig\" to the signature: the "
      "pairs \"key=value\" of every other parameter, keys in the culture-aware order of the configured locale "
      "(\"en-US\" unless set), joined by \"&\", followed by the game key, signed with HMAC-SHA256 under the game key "
      "and written as 64 lower-case hex digits. Values are written in their text form (see ParamDictionary). The "
      "body holds the pairs in insertion order, so the caller's keys come first, then cmd and sig. The callback is "
      "a function(status, content) (see HttpHandle).");
  c.Static("Init", &GameHttpTool::Init)
      .Params({"host", "gameKey"})
      .Doc("sets the server's base URL (no trailing slash) and the signing key; may be called again to switch");
  c.Static("GamePost", &GameHttpTool::GamePost)
      .Params({"cmd", "param", "callback"})
      .Doc("a signed call with HttpSender.DefaultTimeout; nil without a base URL, after the callback ran with -1");
  c.Static("GamePostTimeout", &GameHttpTool::GamePostTimeout)
      .Params({"cmd", "param", "timeout", "callback"})
      .Doc("the same with its own time-out in seconds");
}

}  // namespace net::http
