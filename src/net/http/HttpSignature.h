#pragma once
// The signature of a game-server call: the pairs "key=value" of every parameter, keys in
// the culture-aware order, joined by "&", followed by the game key itself, then
// HMAC-SHA256 of that text keyed with the same game key, as 64 lower-case hex digits.
// Neither keys nor values are escaped. The game key thus enters twice.

#include <string>
#include <string_view>

#include "net/http/HmacSha256.h"
#include "net/http/KeyCollator.h"
#include "net/http/ParamDictionary.h"

namespace net::http {

// The text that is signed.
std::string SignedText(const ParamDictionary& params, std::string_view gameKey, const KeyCollator& order);
// `hmac` must be keyed with `gameKey`.
std::string Sign(const ParamDictionary& params, std::string_view gameKey, const HmacSha256& hmac,
                 const KeyCollator& order);

}  // namespace net::http
