#include "net/NetLog.h"

#include "engine/core/Threads.h"
#include "services/Logger.h"

using services::Logger;

namespace net {

// The host's log: its error list belongs to the main thread, so the receive and send
// threads hand their errors over instead of touching it.
void LogError(std::string_view message) {
  if (engine::IsMainThread()) {
    Logger::LogError(message);
  } else {
    Logger::LogErrorToMainThread(message);
  }
}

}  // namespace net
