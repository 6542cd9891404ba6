#pragma once
// A fresh engine with the host's process-wide state back at start-up before and after
// each test: the log's waiting lines, counters and context, the launcher's addresses and
// switches, the main-thread record and the crash-report service. Header-only: only tests
// that link the host libraries include it.

#include "engine/platform/CrashReport.h"
#include "launch/Config.h"
#include "launch/URLSetting.h"
#include "services/Logger.h"
#include "services/ThreadUtil.h"
#include "support/EngineFixture.h"

namespace testsupport {

class HostTest : public EngineTest {
 protected:
  HostTest() { ResetHost(); }
  ~HostTest() override { ResetHost(); }

  static void ResetHost() {
    engine::CrashReport::Stop();
    services::Logger::ResetState();
    launch::URLSetting::SERVER_RESOURCE_URL.clear();
    launch::URLSetting::APP_DOWNLOAD_URL.clear();
    launch::URLSetting::LOGIN_URL.clear();
    launch::URLSetting::REPORT_ERROR_URL.clear();
    launch::URLSetting::SERVER_LIST_URL.clear();
    launch::URLSetting::NOTICE_URL.clear();
    launch::Config::Debug = false;
    launch::Config::IOS = false;
    launch::Config::NetCheckSwitch = "1,1,1";
    services::ThreadUtil::mainThreadId = 0;
  }

  // The last report line waiting for the upload; empty when none.
  static std::string LastError() { return services::Logger::PendingErrors().empty() ? std::string() : services::Logger::PendingErrors().back(); }
};

// The message part of a report line: what follows " \n ", without the final space.
inline std::string MessageOf(const std::string& line) {
  size_t at = line.find(" \n ");
  if (at == std::string::npos) return {};
  std::string msg = line.substr(at + 3);
  if (!msg.empty() && msg.back() == ' ') msg.pop_back();
  return msg;
}

}  // namespace testsupport
