// The cost of one call of the host's log, against plain baselines measured in the same
// run. Console echo is off: the figures are the log's own work, not the terminal's.
//
//   BM_FormatBaseline            fmt::format of the same message into a new string
//   BM_LoggerLog                 Logger::Log with two values (time stamp, engine log)
//   BM_QueueBaseline             the formatted message pushed through a locked queue to
//                                a consumer thread (the least a hand-off can cost)
//   BM_LoggerLogError            Logger::LogError with two values, crash service off
//   BM_LoggerLogErrorWithReports the same with the crash service on: the extra data,
//                                the report text, the hand-over to the writer thread
//
// Divide each Logger figure by its baseline for the ratio.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/CrashReport.h"
#include "services/CrashReportSDK.h"
#include "services/Logger.h"

using services::CrashReportSDK;
using services::Logger;

namespace {

engine::EngineConfig QuietConfig() {
  engine::Log::SetConsoleEcho(false);
  engine::EngineConfig config;
  config.usePrefsFile = false;
  return config;
}

void BM_FormatBaseline(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    std::string s = fmt::format("unit {0} took {1} damage", ++i, 3.5f);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FormatBaseline);

void BM_LoggerLog(benchmark::State& state) {
  engine::Engine e(QuietConfig());
  int i = 0;
  for (auto _ : state) Logger::Log("unit {0} took {1} damage", ++i, 3.5f);
}
BENCHMARK(BM_LoggerLog);

void BM_QueueBaseline(benchmark::State& state) {
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::string> q;
  bool stop = false;
  std::thread consumer([&] {
    std::unique_lock lock(m);
    while (!stop) {
      cv.wait(lock, [&] { return stop || !q.empty(); });
      q.clear();
    }
  });
  int i = 0;
  for (auto _ : state) {
    std::string s = fmt::format("unit {0} took {1} damage", ++i, 3.5f);
    {
      std::lock_guard lock(m);
      q.push_back(std::move(s));
    }
    cv.notify_one();
  }
  {
    std::lock_guard lock(m);
    stop = true;
  }
  cv.notify_one();
  consumer.join();
}
BENCHMARK(BM_QueueBaseline);

void BM_LoggerLogError(benchmark::State& state) {
  engine::Engine e(QuietConfig());
  Logger::ResetState();
  int i = 0;
  for (auto _ : state) Logger::LogError("unit {0} took {1} damage", ++i, 3.5f);
  Logger::ResetState();
}
BENCHMARK(BM_LoggerLogError);

void BM_LoggerLogErrorWithReports(benchmark::State& state) {
  engine::Engine e(QuietConfig());
  Logger::ResetState();
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "ironvale-log-bench";
  engine::CrashReport::Start("0123456789", folder);
  engine::CrashReport::SetExtraDataHandler(&CrashReportSDK::ExtraDataHandler);
  int i = 0;
  for (auto _ : state) Logger::LogError("unit {0} took {1} damage", ++i, 3.5f);
  engine::CrashReport::Stop();
  Logger::ResetState();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LoggerLogErrorWithReports);

}  // namespace
BENCHMARK_MAIN();
