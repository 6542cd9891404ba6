#pragma once
// The engine's own log: typed messages from any thread, delivered to subscribers on the
// thread that wrote them. Console echo is on by default and can be switched off.
// Errors, asserts and exceptions written without a stack trace get the writer's stack
// (the host's frames with file and line where the build has them) for the subscribers.

#include <fmt/core.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error, Assert, Exception };

std::string_view LogTypeName(LogType type);

namespace Log {

using Listener = std::function<void(LogType type, std::string_view message, std::string_view stackTrace)>;

void Write(LogType type, std::string_view message, std::string_view stackTrace = {});
inline void Info(std::string_view message) { Write(LogType::Log, message); }
inline void Warning(std::string_view message) { Write(LogType::Warning, message); }
inline void Error(std::string_view message) { Write(LogType::Error, message); }

template <class... A>
void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

// Returns an id for RemoveListener. Listeners may be called from any thread.
int AddListener(Listener listener);
void RemoveListener(int id);

// Console echo: messages go to stdout, warnings and worse to stderr.
void SetConsoleEcho(bool on);
bool ConsoleEcho();

// Writes to the console only (when echo is on), without reaching the subscribers: for
// services that mirror their own records there.
void WriteConsole(LogType type, std::string_view message);

// Whether errors, asserts and exceptions capture the writer's stack (on by default).
void SetCaptureStackTraces(bool on);

}  // namespace Log
}  // namespace engine
