#pragma once
// Identifiers and keys of the platform services are never written out whole: logs and
// journals show at most their first four characters.

#include <string>
#include <string_view>

namespace services {

inline std::string Redact(std::string_view secret) {
  if (secret.empty()) return "(empty)";
  return std::string(secret.substr(0, 4)) + "...";
}

}  // namespace services
