/*
 * Sorts pointers to the entries rather than the entries themselves, writes pairs and key into one
 * text and has the HMAC object digest it, so the dictionary keeps the insertion order that the
 * request body uses.
 */
#include "net/http/HttpSignature.h"

#include <algorithm>
#include <vector>

namespace net::http {

std::string SignedText(const ParamDictionary& params, std::string_view gameKey, const KeyCollator& order) {
  std::vector<const ParamDictionary::Entry*> sorted;
  sorted.reserve(params.Count());
  size_t size = gameKey.size();
  for (const auto& entry : params) {
    sorted.push_back(&entry);
    // The 16 affects only the reservation; longer values simply make the string grow.
    size += entry.first.size() + 16;
  }
  std::sort(sorted.begin(), sorted.end(), [&order](const auto* a, const auto* b) { return order.Less(a->first, b->first); });
  std::string text;
  text.reserve(size);
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0) text += '&';
    text += sorted[i]->first;
    text += '=';
    AppendParamText(text, sorted[i]->second);
  }
  // No "&" precedes the key: b=2 and a=1 with key K give "a=1&b=2K".
  text += gameKey;
  return text;
}

std::string Sign(const ParamDictionary& params, std::string_view gameKey, const HmacSha256& hmac,
                 const KeyCollator& order) {
  return hmac.ComputeHex(SignedText(params, gameKey, order));
}

}  // namespace net::http
