/*
 * Formats messages and sends them two ways: time-stamped lines to the engine log, and error report
 * lines to the crash reporter and a batched upload. Log writes on the calling thread; Assert,
 * LogError and LogStackTrace end in ReportError, which passes the message to the main thread if
 * needed, adds the client context and queues the line through AddError. CheckReportError must be
 * called repeatedly on the main thread, since it starts the uploads, one at a time. The queue,
 * counter and upload flag have no lock and belong to that thread.
 */
#include "services/Logger.h"

#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/LocalTime.h"
#include "engine/core/Log.h"
#include "engine/core/StackTrace.h"
#include "engine/core/Threads.h"
#include "engine/hotfix/AnyThread.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/platform/CrashReport.h"
#include "engine/platform/SystemInfo.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/web/WebRequest.h"
#include "services/LoggerHelper.h"
#include "services/ScriptValues.h"
#include "services/ServiceSettings.h"
#include "services/StackTraceText.h"

namespace services {

namespace {
// These defaults must stay above the Logger statics: within one source file, statics are
// initialised in order, and sceneName, DEBUG_BUILD_VER and platChannel copy from them. ResetState
// uses them again.
const std::string kDefaultSceneName = "Launch";
const std::string kDefaultBuildLabel = "ironvale-" + std::string(engine::Engine::Version());
const std::string kDefaultPlatChannel = "outnet";
}  // namespace

std::string Logger::clientVersion;
std::string Logger::loginUid;
std::string Logger::localIP;
std::string Logger::platName;
std::string Logger::sceneName = kDefaultSceneName;
std::string Logger::DEBUG_BUILD_VER = kDefaultBuildLabel;
std::string Logger::platChannel = kDefaultPlatChannel;

// Report lines waiting for the next upload, oldest first.
std::deque<std::string> Logger::m_errorList;
std::string Logger::sb;
// True while no upload is in flight; CheckReportError clears it, and the completion or a failed
// start sets it again.
bool Logger::m_canTakeError = true;
bool Logger::m_isInit = false;
bool Logger::engineEchoed_ = false;
int32_t Logger::counter = 0;
std::unique_ptr<engine::WebRequest> Logger::m_webClient;

engine::hotfix::Slot& Logger::kLogSlot = engine::hotfix::kSlot<Logger, "Log">;
engine::hotfix::Slot& Logger::kLogToMainThreadSlot = engine::hotfix::kSlot<Logger, "LogToMainThread">;
engine::hotfix::Slot& Logger::kLogErrorToMainThreadSlot = engine::hotfix::kSlot<Logger, "LogErrorToMainThread">;
engine::hotfix::Slot& Logger::kAssertSlot = engine::hotfix::kSlot<Logger, "Assert">;
engine::hotfix::Slot& Logger::kLogErrorSlot = engine::hotfix::kSlot<Logger, "LogError">;

// Without arguments the text is returned untouched, so braces in it, as in a piece of JSON, are
// harmless. A bad format string does not throw out of the logger: "{1}" with a single value comes
// back as that text followed by the reason.
std::string logdetail::Format(std::string_view s, fmt::format_args args, bool hasArgs) {
  if (!hasArgs) return std::string(s);
  try {
    return fmt::vformat(s, args);
  } catch (const fmt::format_error& e) {
    return fmt::format("{} (cannot be formatted: {})", s, e.what());
  }
}

// Builds the argument list at run time, because the kinds of the values are known only then.
// Keeping a double as a double lets "{0:.2f}" with 1.5 give "1.50"; nil becomes an empty text, and
// other kinds use their ToString form.
std::string logdetail::Format(std::string_view s, const LogValues& p) {
  if (p.empty()) return std::string(s);
  fmt::dynamic_format_arg_store<fmt::format_context> store;
  for (const engine::reflect::Value& v : p) {
    // Numbers, texts and booleans keep their kind, so that format specifications apply.
    if (const int64_t* i = v.Get<int64_t>()) {
      store.push_back(*i);
    } else if (const double* d = v.Get<double>()) {
      store.push_back(*d);
    } else if (const std::string* t = v.Get<std::string>()) {
      store.push_back(*t);
    } else if (const bool* b = v.Get<bool>()) {
      store.push_back(*b);
    } else if (v.IsNil()) {
      store.push_back(std::string());
    } else {
      store.push_back(v.ToString());
    }
  }
  return Format(s, store, true);
}

void Logger::Log(std::string_view s, const LogValues& p) {
  HOTFIX_ANY_THREAD_STATIC(Log, s, p);
  WriteLine(logdetail::Format(s, p));
}

void Logger::LogToMainThread(std::string_view s, const LogValues& p) {
  HOTFIX_ANY_THREAD_STATIC(LogToMainThread, s, p);
  PostToMainThread(false, logdetail::Format(s, p));
}

void Logger::LogErrorToMainThread(std::string_view s, const LogValues& p) {
  HOTFIX_ANY_THREAD_STATIC(LogErrorToMainThread, s, p);
  PostToMainThread(true, logdetail::Format(s, p));
}

void Logger::Assert(bool condition, std::string_view s, const LogValues& p) {
  HOTFIX_ANY_THREAD_STATIC(Assert, condition, s, p);
  // The message is formatted only when the condition is false, so a passing assertion does not pay
  // for it.
  if (!condition) ReportError("Assert failed! Message:\n" + logdetail::Format(s, p));
}

void Logger::LogError(std::string_view s, const LogValues& p) {
  HOTFIX_ANY_THREAD_STATIC(LogError, s, p);
  ReportError(logdetail::Format(s, p));
}

void Logger::WriteLine(const std::string& message) {
  HOTFIX_ANY_THREAD_STATIC(WriteLine, message);
  // The stamp changes once a second; each thread keeps its own.
  thread_local std::time_t stampTime = -1;
  thread_local char stamp[32];
  thread_local size_t stampLength = 0;
  std::time_t now = std::time(nullptr);
  if (now != stampTime) {
    stampLength = engine::FormatLocalTime(now, stamp);
    stampTime = now;
  }
  std::string line;
  // The 4 is the length of the separator " -- ", so the line is built with one allocation at most.
  line.reserve(stampLength + 4 + message.size());
  line.append(stamp, stampLength).append(" -- ").append(message);
  engine::Log::Info(line);
}

void Logger::WriteObject(const std::string& text) {
  HOTFIX_ANY_THREAD_STATIC(WriteObject, text);
  engine::Log::Info(text);
}

void Logger::PostToMainThread(bool error, std::string message) {
  HOTFIX_ANY_THREAD_STATIC(PostToMainThread, error, message);
  LoggerHelper::LogToMainThread(error ? LoggerHelper::LOG_TYPE::LOG_ERR : LoggerHelper::LOG_TYPE::LOG, std::move(message));
}

void Logger::ReportError(std::string message) {
  HOTFIX_ANY_THREAD_STATIC(ReportError, message);
  if (!engine::IsMainThread()) {
    // The waiting lines belong to the main thread.
    PostToMainThread(true, std::move(message));
    return;
  }
  // The console gets the message as one plain line; the context and the device ids are
  // for the report line, which goes to the crash reporter and the upload.
  if (!engineEchoed_) engine::Log::WriteConsole(engine::LogType::Error, message);
  std::string device = engine::SystemInfo::DeviceModel();
  device += '/';
  device += engine::SystemInfo::DeviceUniqueIdentifier();
  AddError(fmt::format("clientversion:{0} uid: {1} device:{2} ip:{3} platname:{4} platChannel:{5} scenename:{6} "
                       "debug_build_ver:{7} \n {8} ",
                       clientVersion, loginUid, device, localIP, platName, platChannel, sceneName, DEBUG_BUILD_VER, message));
}

// The crash reporter receives each line at once, independent of the upload. For the upload, empty
// lines are ignored and the oldest lines are dropped once the queue exceeds kMaxPendingErrors,
// which bounds memory when nothing can be sent.
void Logger::AddError(std::string errorStr) {
  HOTFIX_STATIC(AddError, errorStr);
  engine::CrashReport::ReportException("LogError", "error", errorStr);
  if (errorStr.empty()) return;
  m_errorList.push_back(std::move(errorStr));
  while (m_errorList.size() > kMaxPendingErrors) m_errorList.pop_front();
}

// Inlining has to stay off: the capture skips exactly one frame, and if this function were merged
// into its caller, the caller's own frame would be the one lost.
__attribute__((noinline)) void Logger::LogStackTrace(std::string_view str) {
  HOTFIX_ANY_THREAD_STATIC(LogStackTrace, str);
  // 1: this function; the trace starts at its caller.
  std::vector<engine::StackFrame> frames = engine::CaptureStackTrace(1);
  std::string text(str);
  text += '\n';
  for (const engine::StackFrame& f : frames) {
    fmt::format_to(std::back_inserter(text), "{0} {1}\n", f.file, DescribeStackFunction(f.function));
  }
  ReportError(std::move(text));
}

// Counts its calls and starts an upload on a multiple of five, provided that no other is in
// flight, lines are waiting and an address is set. From 0, the fifth call sends and sets the
// counter back to 0; if nothing was waiting, the next chances are calls 10, 15 and so on. Lines
// stay queued until such a call.
void Logger::CheckReportError() {
  HOTFIX_STATIC(CheckReportError);
  // An upload that ended without its completion (its engine went away) is over too.
  if (!m_canTakeError && (!m_webClient || m_webClient->IsDone())) m_canTakeError = true;
  ++counter;
  if (counter % 5 == 0 && m_canTakeError && !m_errorList.empty() && !services::ServiceSettings::ReportErrorUrl.empty()) {
    m_canTakeError = false;
    counter = 0;
    // The batch is one text with a separator after each line, the last included: "a" and "b"
    // become "a | \nb | \n". The queue is emptied before the request starts, so errors reported
    // during the upload go into the next batch.
    sb.clear();
    for (const std::string& line : m_errorList) {
      sb += line;
      sb += " | \n";
    }
    m_errorList.clear();
    PostReport(sb);
  }
  // Wraps the counter at 1001 so that it cannot grow without limit; the next chance to send then
  // comes five calls later.
  if (counter > 1000) counter = 0;
}

std::string Logger::useMemory() {
  HOTFIX_ANY_THREAD_STATIC(useMemory);
  // Dividing by 1048576, which is 1024 * 1024, turns a byte count into mebibytes.
  return fmt::format("{} mb", engine::SystemInfo::UsedHeapSize() / 1048576);
}

bool Logger::UploadInFlight() {
  HOTFIX_STATIC(UploadInFlight);
  return !m_canTakeError;
}

// Returns the live queue, not a copy: AddError, CheckReportError and ResetState change it, so a
// caller that needs the lines later must copy them.
const std::deque<std::string>& Logger::PendingErrors() {
  HOTFIX_STATIC(PendingErrors);
  return m_errorList;
}

// Returns the logger to its starting state. Pending messages and the running request go first,
// then the flag is raised again, since the dropped upload can no longer do it through its
// completion. Fields with a default get it back, the other context texts become empty.
void Logger::ResetState() {
  HOTFIX_STATIC(ResetState);
  LoggerHelper::DiscardPending();
  m_webClient.reset();  // an upload in flight is dropped
  m_errorList.clear();
  sb.clear();
  m_canTakeError = true;
  m_isInit = false;
  counter = 0;
  clientVersion.clear();
  loginUid.clear();
  localIP.clear();
  platName.clear();
  sceneName = kDefaultSceneName;
  DEBUG_BUILD_VER = kDefaultBuildLabel;
  platChannel = kDefaultPlatChannel;
}

void Logger::PostReport(std::string body) {
  HOTFIX_STATIC(PostReport, body);
  // The engine's web requests advance on the main thread at frame start and never block
  // a frame; the completion comes in a later frame, successful or not. Lines of a failed
  // upload are not sent again.
  std::unique_ptr<engine::WebRequest> request =
      engine::WebRequest::Post(services::ServiceSettings::ReportErrorUrl, std::move(body));
  request->SetRequestHeader("Content-Type", "text/plain; charset=utf-8");
  // Set before Send, so the completion is in place by the time the request can finish. It captures
  // nothing and touches only a static flag, so it does not depend on the lifetime of any object.
  request->SetCompleted([](engine::WebRequest&) { m_canTakeError = true; });
  m_isInit = true;
  if (!request->Send()) m_canTakeError = true;  // no engine to carry it
  // The request must be kept, because destroying it drops the upload. Replacing the previous one
  // is fine here, as CheckReportError posts only after that one is over.
  m_webClient = std::move(request);
}

namespace {

// The message and its values from the Lua arguments at `first` on: a text (or a number),
// then any values.
bool ReadMessage(lua_State* L, int first, std::string& s, LogValues& values, std::string& error) {
  engine::lua::Failure f;
  if (!engine::lua::Stack<std::string>::Get(L, first, s, f)) {
    error = "bad argument #" + std::to_string(first) + " (" + f.message + ")";
    return false;
  }
  // Lua indices start at 1, so for Assert, with first = 2, the format values begin at argument 3.
  // The first argument that cannot be read stops the loop, and its number goes into the error
  // text.
  for (int i = first + 1; i <= lua_gettop(L); ++i) {
    engine::reflect::Value v;
    if (!engine::lua::Stack<engine::reflect::Value>::Get(L, i, v, f)) {
      error = "bad argument #" + std::to_string(i) + " (" + f.message + ")";
      return false;
    }
    values.push_back(std::move(v));
  }
  return true;
}

// Logger.Log(s, ...) and Logger.Log(o): a single value that is not a text is written as
// it is.
int LuaLog(lua_State* L) {
  // The type test is strict: a lone number such as Log(5) takes this branch, while Log("5") is
  // treated as a message.
  if (lua_gettop(L) == 1 && lua_type(L, 1) != LUA_TSTRING) {
    size_t n = 0;
    // luaL_tolstring honours a __tostring metamethod and leaves its result on the Lua stack, which
    // keeps the pointer valid while it is copied. Copying with the length n preserves embedded
    // zero bytes.
    const char* text = luaL_tolstring(L, 1, &n);
    Logger::Log(LogText{std::string(text, n)});
    return 0;
  }
  std::string s, error;
  LogValues values;
  if (!ReadMessage(L, 1, s, values, error)) return services::PushLuaFailure(L, "Logger.Log: " + error);
  Logger::Log(s, values);
  return 0;
}

// One Lua entry point for the functions that take just a message and values; the target is a
// template argument, so each use becomes its own plain C function for Lua.
template <void (*Fn)(std::string_view, const LogValues&)>
int LuaMessage(lua_State* L) {
  std::string s, error;
  LogValues values;
  if (!ReadMessage(L, 1, s, values, error)) return services::PushLuaFailure(L, "Logger: " + error);
  Fn(s, values);
  return 0;
}

int LuaAssert(lua_State* L) {
  // Lua's truth rules apply: only nil and false fail, while 0 and an empty text pass. The message
  // is read before the condition is tested, so a bad message argument is reported even when the
  // assertion holds.
  const bool condition = lua_toboolean(L, 1);
  std::string s, error;
  LogValues values;
  if (!ReadMessage(L, 2, s, values, error)) return services::PushLuaFailure(L, "Logger.Assert: " + error);
  Logger::Assert(condition, s, values);
  return 0;
}

}  // namespace

void Logger::Bind(engine::reflect::ClassBuilder<Logger>& c) {
  c.Doc("The host's log: console lines with a time stamp, and error report lines for the crash reporter and the upload.");
  // The first element names std::pair so that the element type can be deduced; the bare braces
  // after it are converted to that type. These seven texts are the context that ReportError puts
  // into its report line, and scripts set them through these fields.
  for (auto [name, field] : {std::pair{"clientVersion", &clientVersion}, {"loginUid", &loginUid}, {"localIP", &localIP},
                             {"platName", &platName}, {"sceneName", &sceneName}, {"DEBUG_BUILD_VER", &DEBUG_BUILD_VER},
                             {"platChannel", &platChannel}}) {
    c.StaticField(name, field);
  }
  // The message functions are registered as raw Lua functions because they take a variable number
  // of values; the fixed signatures further down are bound directly.
  c.Raw("Log", &services::RaisingLua<&LuaLog>, true)
      .Params({"s", "..."})
      .Doc("Log(s, ...) writes the time-stamped message with its \"{0}\"-style values; Log(o) writes o as it is");
  c.Raw("LogToMainThread", &services::RaisingLua<&LuaMessage<&LogToMainThread>>, true).Params({"s", "..."});
  c.Raw("LogErrorToMainThread", &services::RaisingLua<&LuaMessage<&LogErrorToMainThread>>, true).Params({"s", "..."});
  c.Raw("Assert", &services::RaisingLua<&LuaAssert>, true).Params({"condition", "s", "..."});
  c.Raw("LogError", &services::RaisingLua<&LuaMessage<&LogError>>, true).Params({"s", "..."});
  c.Static("LogStackTrace", &LogStackTrace).Params({"str"});
  c.Static("CheckReportError", &CheckReportError);
  c.StaticProperty("useMemory", &useMemory);
}

}  // namespace services
