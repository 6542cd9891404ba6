#pragma once
// The network layer logs its errors to the host's log: its waiting report lines.

#include <string_view>

#include "services/Logger.h"

namespace nettest {

inline bool HostLogged(std::string_view text) {
  for (const std::string& line : services::Logger::PendingErrors()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace nettest
