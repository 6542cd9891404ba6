#include "services/Logger.h"

#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/LocalTime.h"
#include "engine/core/Log.h"
#include "engine/core/StackTrace.h"
#include "engine/core/Threads.h"
#include "engine/platform/CrashReport.h"
#include "engine/platform/SystemInfo.h"
#include "engine/web/WebRequest.h"
#include "launch/URLSetting.h"
#include "services/LoggerHelper.h"
#include "services/StackTraceText.h"

namespace {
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

std::deque<std::string> Logger::m_errorList;
std::string Logger::sb;
bool Logger::m_canTakeError = true;
bool Logger::m_isInit = false;
int32_t Logger::counter = 0;
std::unique_ptr<engine::WebRequest> Logger::m_webClient;

std::string Logger::Format(std::string_view s, fmt::format_args args, bool hasArgs) {
  if (!hasArgs) return std::string(s);
  try {
    return fmt::vformat(s, args);
  } catch (const fmt::format_error& e) {
    return fmt::format("{} (cannot be formatted: {})", s, e.what());
  }
}

void Logger::WriteLine(const std::string& message) {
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
  line.reserve(stampLength + 4 + message.size());
  line.append(stamp, stampLength).append(" -- ").append(message);
  engine::Log::Info(line);
}

void Logger::WriteObject(const std::string& text) { engine::Log::Info(text); }

void Logger::PostToMainThread(bool error, std::string message) {
  LoggerHelper::LogToMainThread(error ? LoggerHelper::LOG_TYPE::LOG_ERR : LoggerHelper::LOG_TYPE::LOG, std::move(message));
}

void Logger::ReportError(std::string message) {
  if (!engine::IsMainThread()) {
    // The waiting lines belong to the main thread.
    PostToMainThread(true, std::move(message));
    return;
  }
  std::string device = engine::SystemInfo::DeviceModel();
  device += '/';
  device += engine::SystemInfo::DeviceUniqueIdentifier();
  AddError(fmt::format("clientversion:{0} uid: {1} device:{2} ip:{3} platname:{4} platChannel:{5} scenename:{6} "
                       "debug_build_ver:{7} \n {8} ",
                       clientVersion, loginUid, device, localIP, platName, platChannel, sceneName, DEBUG_BUILD_VER, message));
}

void Logger::AddError(std::string errorStr) {
  engine::CrashReport::ReportException("LogError", "error", errorStr);
  if (errorStr.empty()) return;
  m_errorList.push_back(std::move(errorStr));
  while (m_errorList.size() > kMaxPendingErrors) m_errorList.pop_front();
}

__attribute__((noinline)) void Logger::LogStackTrace(std::string_view str) {
  // 1: this function; the trace starts at its caller.
  std::vector<engine::StackFrame> frames = engine::CaptureStackTrace(1);
  std::string text(str);
  text += '\n';
  for (const engine::StackFrame& f : frames) {
    fmt::format_to(std::back_inserter(text), "{0} {1}\n", f.file, DescribeStackFunction(f.function));
  }
  ReportError(std::move(text));
}

void Logger::CheckReportError() {
  // An upload that ended without its completion (its engine went away) is over too.
  if (!m_canTakeError && (!m_webClient || m_webClient->IsDone())) m_canTakeError = true;
  ++counter;
  if (counter % 5 == 0 && m_canTakeError && !m_errorList.empty() && !URLSetting::REPORT_ERROR_URL.empty()) {
    m_canTakeError = false;
    counter = 0;
    sb.clear();
    for (const std::string& line : m_errorList) {
      sb += line;
      sb += " | \n";
    }
    m_errorList.clear();
    PostReport(sb);
  }
  if (counter > 1000) counter = 0;
}

std::string Logger::useMemory() { return fmt::format("{} mb", engine::SystemInfo::UsedHeapSize() / 1048576); }

void Logger::ResetState() {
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
  // The engine's web requests advance on the main thread at frame start and never block
  // a frame; the completion comes in a later frame, successful or not. Lines of a failed
  // upload are not sent again.
  std::unique_ptr<engine::WebRequest> request = engine::WebRequest::Post(URLSetting::REPORT_ERROR_URL, std::move(body));
  request->SetRequestHeader("Content-Type", "text/plain; charset=utf-8");
  request->SetCompleted([](engine::WebRequest&) { m_canTakeError = true; });
  m_isInit = true;
  if (!request->Send()) m_canTakeError = true;  // no engine to carry it
  m_webClient = std::move(request);
}
