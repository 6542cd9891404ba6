/*
 * Carries log text from any thread to Logger on the main thread. Other threads push entries into
 * the static back list under its mutex; Update swaps that list with the member list and replays
 * each entry through Logger::LogError or Logger::Log. Errors raised by the engine on the main
 * thread skip the queue and are reported at once. Init adds the engine listener and the repeating
 * upload check, and OnDestroy removes the listener.
 */
#include "services/LoggerHelper.h"

#include "engine/core/NamedCalls.h"
#include "engine/core/Threads.h"
#include "engine/hotfix/AnyThread.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/ScriptSingletons.h"
#include "services/Logger.h"
#include "services/ServiceSettings.h"

namespace services {

namespace {
constexpr size_t kInitialCapacity = 100;

std::vector<LoggerHelper::log_info> MakeList() {
  std::vector<LoggerHelper::log_info> list;
  list.reserve(kInitialCapacity);
  return list;
}
}  // namespace

std::mutex LoggerHelper::backLock_;
std::vector<LoggerHelper::log_info> LoggerHelper::backList = MakeList();

void LoggerHelper::Init() {
  HOTFIX(Init);
  frontList.reserve(kInitialCapacity);
  // Without an address the listener id stays 0, so OnDestroy later has nothing to remove.
  if (services::ServiceSettings::ReportErrorUrl.empty()) return;
  listenerId_ = engine::Log::AddListener(&LoggerHelper::OnEngineLog);
  InvokeRepeating("CheckReport", 1.0f, 1.0f);
}

void LoggerHelper::OnEngineLog(engine::LogType type, std::string_view condition, std::string_view stackTrace) {
  HOTFIX_ANY_THREAD_STATIC(OnEngineLog, type, condition, stackTrace);
  if (type != engine::LogType::Error && type != engine::LogType::Assert && type != engine::LogType::Exception) return;
  std::string message(condition);
  message += " \n";
  message += stackTrace;
  if (engine::IsMainThread()) {
    // The destructor clears the flag even if LogError throws, so a later ordinary error is not
    // mistaken for one the console has already shown.
    struct Echoed {
      Echoed() { Logger::engineEchoed_ = true; }
      ~Echoed() { Logger::engineEchoed_ = false; }
    } echoed;
    Logger::LogError(message);
  } else {
    LogToMainThread(LOG_TYPE::LOG_ERR, std::move(message));
  }
}

void LoggerHelper::CheckReport() {
  HOTFIX(CheckReport);
  Logger::CheckReportError();
}

void LoggerHelper::LogToMainThread(LOG_TYPE type, std::string msg) {
  HOTFIX_ANY_THREAD_STATIC(LogToMainThread, type, msg);
  std::lock_guard lock(backLock_);
  backList.push_back({type, std::move(msg)});
}

void LoggerHelper::DiscardPending() {
  HOTFIX_ANY_THREAD_STATIC(DiscardPending);
  std::lock_guard lock(backLock_);
  backList.clear();
}

void LoggerHelper::Update() {
  HOTFIX(Update);
  {
    std::lock_guard lock(backLock_);
    // The front list is empty here because Update clears it after draining, so the swap hands the
    // writers an empty list that keeps its capacity. Messages queued during the loop below wait
    // for the next frame.
    if (!backList.empty()) backList.swap(frontList);
  }
  for (const log_info& info : frontList) {
    if (info.type == LOG_TYPE::LOG_ERR) {
      // Passed without values, so braces in the finished text are not read as placeholders.
      Logger::LogError(info.msg);
    } else {
      Logger::Log(info.msg);
    }
  }
  frontList.clear();
}

void LoggerHelper::Dispose() {
  HOTFIX(Dispose);
  DiscardPending();
  frontList.clear();
  engine::MonoSingleton<LoggerHelper>::Dispose();
}

void LoggerHelper::OnDestroy() {
  HOTFIX(OnDestroy);
  // The exchange zeroes the id, so a repeated call does not remove the listener twice.
  if (listenerId_) engine::Log::RemoveListener(std::exchange(listenerId_, 0));
}

const engine::NamedCalls* LoggerHelper::Calls() const {
  HOTFIX(Calls);
  // The name must match the string that Init gives to InvokeRepeating.
  static const engine::NamedCalls calls = engine::NamedCalls().Add("CheckReport", &LoggerHelper::CheckReport);
  return &calls;
}

void LoggerHelper::log_info::Bind(engine::reflect::ClassBuilder<log_info>& c) {
  c.Doc("One message on its way to the main thread. A copy.");
  c.Field("type", &log_info::type);
  c.Field("msg", &log_info::msg);
}

void LoggerHelper::Bind(engine::reflect::ClassBuilder<LoggerHelper>& c) {
  c.Doc("Brings log messages from other threads to the main thread, forwards the engine's errors, runs the upload timer.");
  engine::BindMonoSingleton(c);
  c.NestedEnum<LOG_TYPE>([](engine::reflect::EnumBuilder<LOG_TYPE>& e) {
    e.Name("LOG_TYPE").Value("LOG", LOG_TYPE::LOG).Value("LOG_ERR", LOG_TYPE::LOG_ERR);
  });
  c.Nested<log_info>();
  c.Static("LogToMainThread", &LogToMainThread).Params({"type", "msg"}).Doc("any thread");
  c.Method("CheckReport", &LoggerHelper::CheckReport);
}

}  // namespace services
