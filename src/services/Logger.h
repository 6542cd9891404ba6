#pragma once
// The host's log. Plain lines go to the engine's console with a time stamp. Errors become
// report lines with the client's context: each is handed to the crash-reporting service
// at once and waits for the batched upload to the error-report address (URLSetting::
// REPORT_ERROR_URL), which CheckReportError makes at most every five seconds, one upload
// in flight at a time.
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

namespace engine {
class WebRequest;
}

// Values for a message template, built at run time (for callers that do not know their
// arguments at compile time, such as the scripts).
class LogValues {
 public:
  template <class T>
  LogValues& Add(const T& value) {
    store_.push_back(value);
    ++count_;
    return *this;
  }
  bool Empty() const { return count_ == 0; }
  fmt::format_args Args() const { return store_; }

 private:
  fmt::dynamic_format_arg_store<fmt::format_context> store_;
  size_t count_ = 0;
};

class Logger {
 public:
  // The client's context in every report line; writable by anyone.
  static std::string clientVersion;
  static std::string loginUid;
  static std::string localIP;
  static std::string platName;
  static std::string sceneName;        // "Launch" at start
  static std::string DEBUG_BUILD_VER;  // the build's label at start
  static std::string platChannel;      // "outnet" at start

  // "<local date and time> -- <message>" on the console.
  template <class... P>
  static void Log(std::string_view s, const P&... p) {
    WriteLine(Format(s, fmt::make_format_args(p...), sizeof...(P) > 0));
  }
  static void Log(std::string_view s, const LogValues& p) { WriteLine(Format(s, p.Args(), !p.Empty())); }
  // Any other value, written as it is, without a time stamp.
  template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view>)
  static void Log(const T& o) {
    WriteObject(fmt::format("{}", o));
  }

  // From any thread: the message reaches Log / LogError on the main thread's next frame.
  template <class... P>
  static void LogToMainThread(std::string_view s, const P&... p) {
    PostToMainThread(false, Format(s, fmt::make_format_args(p...), sizeof...(P) > 0));
  }
  template <class... P>
  static void LogErrorToMainThread(std::string_view s, const P&... p) {
    PostToMainThread(true, Format(s, fmt::make_format_args(p...), sizeof...(P) > 0));
  }

  // When `condition` is false: LogError of "Assert failed! Message:\n" and the message.
  template <class... P>
  static void Assert(bool condition, std::string_view s, const P&... p) {
    if (!condition) ReportError("Assert failed! Message:\n" + Format(s, fmt::make_format_args(p...), sizeof...(P) > 0));
  }

  template <class... P>
  static void LogError(std::string_view s, const P&... p) {
    ReportError(Format(s, fmt::make_format_args(p...), sizeof...(P) > 0));
  }
  static void LogError(std::string_view s, const LogValues& p) { ReportError(Format(s, p.Args(), !p.Empty())); }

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
  static bool UploadInFlight() { return !m_canTakeError; }

  // Report lines waiting for the upload (oldest first).
  static const std::deque<std::string>& PendingErrors() { return m_errorList; }

  // The most lines that wait for an upload; older lines go first when more come.
  static constexpr size_t kMaxPendingErrors = 2000;

 private:
  static std::string Format(std::string_view s, fmt::format_args args, bool hasArgs);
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
