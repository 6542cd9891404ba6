#pragma once
// The host's log. Plain lines go to the engine's console with a time stamp. Errors become
// report lines with the client's context: each is handed to the crash-reporting service
// at once and waits for the batched upload to the error-report address
// (services::ServiceSettings::ReportErrorUrl), which CheckReportError makes at most every
// five seconds, one upload in flight at a time.
//
// Messages are "{0}"-style templates filled with the values that follow; without values
// the text is used as it is. Log and LogToMainThread may be called from any thread.
// LogError belongs to the main thread; called elsewhere it hands the message to the main
// thread (LoggerHelper), which reports it on its next frame. LogError never waits for the
// disk or the network.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/args.h>
#include <fmt/format.h>

#include "engine/core/Threads.h"
#include "engine/hotfix/Slot.h"
#include "engine/reflect/Script.h"
#include "engine/reflect/Value.h"

namespace engine {
class WebRequest;
}

namespace services {

// Values for a message template, built at run time (for callers that do not know their
// arguments at compile time, such as the scripts).
using LogValues = std::vector<engine::reflect::Value>;

// A text that the object form of Log writes as it is (the scripts' values, whose text
// the binding makes).
struct LogText {
  std::string text;
};

}  // namespace services

template <>
struct fmt::formatter<services::LogText> : fmt::formatter<std::string_view> {
  auto format(const services::LogText& t, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(t.text, ctx);
  }
};

namespace services {

namespace logdetail {
// "{0}"-style formatting; a template that does not fit its values is shown with the reason.
// A free function: its packed arguments have no script form.
std::string Format(std::string_view s, fmt::format_args args, bool hasArgs);
std::string Format(std::string_view s, const LogValues& p);
// A replacement is set in `slot` and this is the main thread, where replacements run.
inline bool Replaced(const engine::hotfix::Slot& slot) { return engine::IsMainThread() && slot.Active(); }
// One value of a template form as a run-time value (its text when it has no other form).
template <class T>
engine::reflect::Value ToLogValue(const T& v) {
  if constexpr (std::is_constructible_v<engine::reflect::Value, const T&> && !std::is_same_v<T, std::nullptr_t>) {
    return engine::reflect::Value(v);
  } else {
    return engine::reflect::Value(fmt::format("{}", v));
  }
}
}  // namespace logdetail

class Logger {
  SCRIPT_CLASS(Logger)

 public:
  // The client's context in every report line; writable by anyone.
  static std::string clientVersion;
  static std::string loginUid;
  static std::string localIP;
  static std::string platName;
  static std::string sceneName;        // "Launch" at start
  static std::string DEBUG_BUILD_VER;  // the build's label at start
  static std::string platChannel;      // "outnet" at start

  // The template forms below are what the host calls; each hands over to its LogValues
  // form, which holds the hotfix check, while a replacement is set (so a replacement
  // receives the message and its values as one list), and otherwise formats without
  // building the list.

  // "<local date and time> -- <message>" on the console.
  template <class... P>
  static void Log(std::string_view s, const P&... p) {
    if (logdetail::Replaced(kLogSlot)) [[unlikely]] return Log(s, LogValues{logdetail::ToLogValue(p)...});
    WriteLine(logdetail::Format(s, fmt::make_format_args(p...), sizeof...(P) > 0));
  }
  static void Log(std::string_view s, const LogValues& p);
  // Any other value, written as it is, without a time stamp.
  template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view>)
  static void Log(const T& o) {
    if (logdetail::Replaced(kLogSlot)) [[unlikely]] return Log("{0}", LogValues{logdetail::ToLogValue(o)});
    WriteObject(fmt::format("{}", o));
  }

  // From any thread: the message reaches Log / LogError on the main thread's next frame.
  template <class... P>
  static void LogToMainThread(std::string_view s, const P&... p) {
    if (logdetail::Replaced(kLogToMainThreadSlot)) [[unlikely]] {
      return LogToMainThread(s, LogValues{logdetail::ToLogValue(p)...});
    }
    PostToMainThread(false, logdetail::Format(s, fmt::make_format_args(p...), sizeof...(P) > 0));
  }
  static void LogToMainThread(std::string_view s, const LogValues& p);
  template <class... P>
  static void LogErrorToMainThread(std::string_view s, const P&... p) {
    if (logdetail::Replaced(kLogErrorToMainThreadSlot)) [[unlikely]] {
      return LogErrorToMainThread(s, LogValues{logdetail::ToLogValue(p)...});
    }
    PostToMainThread(true, logdetail::Format(s, fmt::make_format_args(p...), sizeof...(P) > 0));
  }
  static void LogErrorToMainThread(std::string_view s, const LogValues& p);

  // When `condition` is false: LogError of "Assert failed! Message:\n" and the message.
  template <class... P>
  static void Assert(bool condition, std::string_view s, const P&... p) {
    if (logdetail::Replaced(kAssertSlot)) [[unlikely]] return Assert(condition, s, LogValues{logdetail::ToLogValue(p)...});
    if (condition) return;
    ReportError("Assert failed! Message:\n" + logdetail::Format(s, fmt::make_format_args(p...), sizeof...(P) > 0));
  }
  static void Assert(bool condition, std::string_view s, const LogValues& p);

  template <class... P>
  static void LogError(std::string_view s, const P&... p) {
    if (logdetail::Replaced(kLogErrorSlot)) [[unlikely]] return LogError(s, LogValues{logdetail::ToLogValue(p)...});
    ReportError(logdetail::Format(s, fmt::make_format_args(p...), sizeof...(P) > 0));
  }
  static void LogError(std::string_view s, const LogValues& p);

  // LogError of `str` followed by one "<file> <method>" line per frame of the caller's stack.
  static void LogStackTrace(std::string_view str);

  // The upload timer's step, once a second.
  static void CheckReportError();

  // The heap in use, in whole mebibytes: "<n> mb".
  static std::string useMemory();

  // Back to the state at start-up: no waiting lines, no upload in flight, the counter at
  // 0, the context texts at their first values. For a new engine in the same process.
  static void ResetState();

  // An upload is in flight (no other starts until it completes).
  static bool UploadInFlight();

  // Report lines waiting for the upload (oldest first).
  static const std::deque<std::string>& PendingErrors();

  // The most lines that wait for an upload; older lines go first when more come.
  static constexpr size_t kMaxPendingErrors = 2000;

 private:
  friend class LoggerHelper;
  // Set while LoggerHelper reports an engine message on the main thread: the engine's
  // console has shown it already, so its report line is not echoed again.
  static bool engineEchoed_;

  static engine::hotfix::Slot& kLogSlot;
  static engine::hotfix::Slot& kLogToMainThreadSlot;
  static engine::hotfix::Slot& kLogErrorToMainThreadSlot;
  static engine::hotfix::Slot& kAssertSlot;
  static engine::hotfix::Slot& kLogErrorSlot;

  static void WriteLine(const std::string& message);
  static void WriteObject(const std::string& text);
  static void PostToMainThread(bool error, std::string message);
  static void ReportError(std::string message);
  static void AddError(std::string errorStr);
  static void PostReport(std::string body);

  static std::deque<std::string> m_errorList;
  static std::string sb;
  static bool m_canTakeError;
  static bool m_isInit;
  static int32_t counter;
  // The upload in flight, or the last one.
  static std::unique_ptr<engine::WebRequest> m_webClient;
};

}  // namespace services
