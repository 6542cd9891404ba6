#pragma once
// The log's component singleton. It brings log messages from other threads to the main
// thread (a locked back list that each frame swaps with the front list, which is then
// drained without the lock), forwards the engine's own errors, asserts and exceptions
// into Logger::LogError, and runs the upload timer (Logger::CheckReportError once a
// second). The forwarding and the timer start only when an error-report address is
// configured at creation; the thread hand-over works in every case.
//
// The back list is process-wide, so messages from other threads written before the
// helper exists wait for its first frame.

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/NamedCalls.h"
#include "engine/reflect/Script.h"
#include "engine/scene/MonoSingleton.h"

namespace services {

class LoggerHelper : public engine::MonoSingleton<LoggerHelper> {
  SCRIPT_CLASS(LoggerHelper)

 public:
  enum class LOG_TYPE : int { LOG = 0, LOG_ERR = 1 };
  struct log_info {
    SCRIPT_VALUE(log_info)
    LOG_TYPE type = LOG_TYPE::LOG;
    std::string msg;
  };

  // Any thread.
  static void LogToMainThread(LOG_TYPE type, std::string msg);
  // Drops the messages waiting in the back list.
  static void DiscardPending();

  void CheckReport();
  void Dispose() override;

  void Update() override;
  void OnDestroy() override;
  const engine::NamedCalls* Calls() const override;

 protected:
  void Init() override;

 private:
  static void OnEngineLog(engine::LogType type, std::string_view condition, std::string_view stackTrace);

  static std::mutex backLock_;
  static std::vector<log_info> backList;
  std::vector<log_info> frontList;
  int listenerId_ = 0;
};

}  // namespace services
