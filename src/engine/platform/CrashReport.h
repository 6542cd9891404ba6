#pragma once
// The crash-reporting service, desktop backend. Reports go to files in a reports folder
// ("crash_reports" under the persistent folder), one file per report:
//
//   handled-*.txt    a report the host made itself (ReportException), and, when asked
//                    for, engine log messages at or above a level;
//   exception-*.txt  an exception that reached the top of a thread (terminate);
//   signal-*.txt     a fatal signal (segmentation fault, abort, bus error, ...).
//
// Each file holds the kind, the name and reason, the application id, the time, the
// extra data of the registered handler, the service's own recent log and the stack text.
// Handled reports are built on the calling thread and written by the service's own
// thread, so reporting never waits for the disk; when 256 wait for it, further ones are
// dropped and counted. At most `maxHandledFiles` handled report files are kept (the
// oldest go). Fatal reports are written at once by the failing
// thread, with only what is safe to do there.
//
// As on a phone, the service is process-wide and silent until started.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

enum class CrashLogLevel { Log, Debug, Info, Warning, Error };

class CrashReport {
 public:
  using ExtraData = std::map<std::string, std::string>;
  using ExtraDataHandler = std::function<ExtraData()>;
  // The host's own hook for log messages the service sees; empty: none.
  using LogCallback = std::function<void(LogType, std::string_view message)>;

  // Configuration; takes effect for reports made after it.
  static void SetDebugMode(bool on);  // echo the service's log and each report written
  static void ConfigDefault();        // no auto-reported log level, no quit, no callback
  // Engine log messages of this type or more severe become handled reports.
  static void ConfigAutoReportLogLevel(LogType level);
  static void ConfigAutoQuitApplication(bool quit);  // quit the engine after a report
  static void RegisterLogCallback(LogCallback callback);
  static void SetMaxHandledFiles(int count);

  // Starts the service for the application `appId`, writing into `reportsFolder` (made
  // when missing). False, with a logged warning, when the folder cannot be made.
  static bool Start(std::string appId, std::filesystem::path reportsFolder);
  static bool IsStarted();
  static std::string AppId();
  static std::filesystem::path ReportsFolder();

  // Writes a report for exceptions that reach the top of a thread and for fatal signals.
  static void EnableExceptionHandler();

  // Called on the main thread whenever a report is built; reports from other threads,
  // and fatal ones, carry the last extra data it returned.
  static void SetExtraDataHandler(ExtraDataHandler handler);

  // A handled report; ignored until the service has started. In debug mode the console
  // shows the report once it is written; otherwise the reporter's own log line is all
  // the console shows of it.
  static void ReportException(std::string_view name, std::string_view reason, std::string_view stackText);

  // The service's own log, kept (the last 20 lines) for the next reports.
  static void Log(CrashLogLevel level, std::string_view message);

  // Waits until every handled report made so far is on disk.
  static void Flush();
  // Flushes, stops the writer, removes the handlers and forgets the configuration.
  static void Stop();
};

std::string_view CrashLogLevelName(CrashLogLevel level);

}  // namespace engine
