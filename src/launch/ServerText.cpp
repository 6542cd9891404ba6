/*
 * Cleans text read from small files before the launcher uses it.
 */
#include "launch/ServerText.h"

#include <algorithm>

namespace launch {

std::string TrimmedText(std::string_view s) {
  const char* ws = " \t\r\n\v\f";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  // Both positions are inclusive, hence the + 1: for " 1.2\n" they are 1 and 3, which gives the 3
  // characters "1.2".
  return std::string(s.substr(b, s.find_last_not_of(ws) - b + 1));
}

std::string ServerText(std::string_view s) {
  std::string out = TrimmedText(s);
  std::erase(out, '\r');
  return out;
}

}  // namespace launch
