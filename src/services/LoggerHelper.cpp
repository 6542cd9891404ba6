#include "services/LoggerHelper.h"

#include "engine/core/Threads.h"
#include "launch/URLSetting.h"
#include "services/Logger.h"

namespace {
constexpr size_t kInitialCapacity = 100;

std::vector<LoggerHelper::log_info> MakeList() {
  std::vector<LoggerHelper::log_info> list;
  list.reserve(kInitialCapacity);
  return list;
}
}  // namespace

std::mutex LoggerHelper::backLock;
std::vector<LoggerHelper::log_info> LoggerHelper::backList = MakeList();

void LoggerHelper::Init() {
  frontList.reserve(kInitialCapacity);
  if (URLSetting::REPORT_ERROR_URL.empty()) return;
  listenerId_ = engine::Log::AddListener(&LoggerHelper::OnEngineLog);
  InvokeRepeating("CheckReport", 1.0f, 1.0f);
}

void LoggerHelper::OnEngineLog(engine::LogType type, std::string_view condition, std::string_view stackTrace) {
  if (type != engine::LogType::Error && type != engine::LogType::Assert && type != engine::LogType::Exception) return;
  std::string message(condition);
  message += " \n";
  message += stackTrace;
  if (engine::IsMainThread()) {
    Logger::LogError(message);
  } else {
    LogToMainThread(LOG_TYPE::LOG_ERR, std::move(message));
  }
}

void LoggerHelper::CheckReport() { Logger::CheckReportError(); }

void LoggerHelper::LogToMainThread(LOG_TYPE type, std::string msg) {
  std::lock_guard lock(backLock);
  backList.push_back({type, std::move(msg)});
}

void LoggerHelper::DiscardPending() {
  std::lock_guard lock(backLock);
  backList.clear();
}

void LoggerHelper::Update() {
  {
    std::lock_guard lock(backLock);
    if (!backList.empty()) backList.swap(frontList);
  }
  for (const log_info& info : frontList) {
    if (info.type == LOG_TYPE::LOG_ERR) {
      Logger::LogError(info.msg);
    } else {
      Logger::Log(info.msg);
    }
  }
  frontList.clear();
}

void LoggerHelper::Dispose() {
  DiscardPending();
  frontList.clear();
  MonoSingleton<LoggerHelper>::Dispose();
}

void LoggerHelper::OnDestroy() {
  if (listenerId_) engine::Log::RemoveListener(std::exchange(listenerId_, 0));
}

const engine::NamedCalls* LoggerHelper::Calls() const {
  static const engine::NamedCalls calls = engine::NamedCalls().Add("CheckReport", &LoggerHelper::CheckReport);
  return &calls;
}
