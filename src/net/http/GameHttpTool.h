#pragma once
// The game server's calling convention on top of HttpSender: a call posts to the base
// URL, "/" and the command, and its parameters carry "cmd" and "sig", the signature of
// all the other pairs (see HttpSignature.h) under the game key that the scripts supply
// with Init.
//
// Before the first Init the base URL and the key are the settings "game_http_base_url"
// (a local development server) and "game_http_key"; the key order follows the locale
// of "http_sign_locale" ("en-US" when unset). The key is never logged or shown.

#include <memory>
#include <optional>
#include <string>

#include "engine/reflect/Script.h"
#include "net/http/HmacSha256.h"
#include "net/http/HttpHandle.h"
#include "net/http/KeyCollator.h"
#include "net/http/ParamDictionary.h"

namespace net::http {

class GameHttpTool {
  SCRIPT_CLASS(GameHttpTool)

 public:
  // Switches server and key; may be called again.
  static void Init(std::string host, std::string gameKey);

  // Sets "cmd" and then "sig" in `param` (a new dictionary when null; the caller's is
  // changed in place) and posts it with HttpSender::Post. Without a base URL no request
  // is made: the callback, if any, runs at once with -1 and empty text, and the result
  // is null.
  static std::shared_ptr<HttpHandle> GamePost(const std::string& cmd, std::shared_ptr<ParamDictionary> param,
                                              HttpHandle::Callback callback);
  // The same with its own time-out in seconds.
  static std::shared_ptr<HttpHandle> GamePostTimeout(const std::string& cmd, std::shared_ptr<ParamDictionary> param,
                                                     int timeout, HttpHandle::Callback callback);

  // Back to the state before the first Init: the configured base URL and key.
  static void Reset();

 private:
  // Steps 1 to 5 of a call: false (after the -1 callback) without a base URL, else the
  // URL and the parameters with "cmd" and "sig" set.
  static bool Prepare(const std::string& cmd, std::shared_ptr<ParamDictionary>& param,
                      const HttpHandle::Callback& callback, std::string& url);
  static std::string CalcSign(const ParamDictionary& param);
  static void SetKey(std::string gameKey);
  // Reads the configured defaults while Init has not been called.
  static void UseConfiguredDefaults();
  static const net::http::KeyCollator& KeyOrder();

  static inline bool initialised_ = false;
  static inline std::string _host;
  static inline std::string _gameKey;
  static inline std::unique_ptr<net::http::HmacSha256> _hmac;
  static inline std::unique_ptr<net::http::KeyCollator> collator_;
};

}  // namespace net::http
