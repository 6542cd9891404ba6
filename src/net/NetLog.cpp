#include "net/NetLog.h"

#include "engine/core/Log.h"

namespace net {

// Until the host's log exists, errors go to the engine's log (console and listeners).
void LogError(std::string_view message) { engine::Log::Error(message); }

}  // namespace net
