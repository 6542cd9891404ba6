#include "net/http/HttpLog.h"

namespace net::http {

// Until the host's log exists, lines go to the engine's log (console and listeners).
void LogHttp(engine::LogType type, std::string_view message) { engine::Log::Write(type, message); }

}  // namespace net::http
