/*
 * Starts the platform services one after another on the calling thread, each inside its own guard,
 * so that one service's exception does not keep the later ones from starting.
 */
#include "services/SDK.h"

#include <exception>
#include <functional>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/AttributionSDK.h"
#include "services/CloudAnalyticsSDK.h"
#include "services/CrashReportSDK.h"
#include "services/EventAnalyticsSDK.h"
#include "services/GameServicesSDK.h"
#include "services/Logger.h"
#include "services/PushNotification.h"
#include "services/RewardedVideo.h"

namespace services {

namespace {
// Runs one start function and turns whatever it throws into a log line carrying the service's
// name. Nothing is rethrown, retried or undone, and the caller is not told of the failure.
void Start(const char* name, const std::function<void()>& start) {
  try {
    start();
  } catch (const std::exception& e) {
    Logger::LogError("SDK.Initialize: {0} failed to start: {1}", name, e.what());
  } catch (...) {
    Logger::LogError("SDK.Initialize: {0} failed to start", name);
  }
}
}  // namespace

void SDK::Initialize() {
  HOTFIX_STATIC(Initialize);
  // Attribution comes last, so events sent by an earlier start function would precede its
  // initialisation.
  Start("CrashReportSDK", [] { CrashReportSDK::Init(); });
  Start("GameServicesSDK", [] { GameServicesSDK::Initialize(); });
  Start("CloudAnalyticsSDK", [] { CloudAnalyticsSDK::Initialize(); });
  Start("RewardedVideo", [] { RewardedVideo::InitializeSdk(); });
  Start("PushNotification", [] { PushNotification::Init(); });
  Start("EventAnalyticsSDK", [] { EventAnalyticsSDK::Initialize(); });
  Start("AttributionSDK", [] { AttributionSDK::Instance()->Initialize(); });
}

void SDK::Bind(engine::reflect::ClassBuilder<SDK>& c) {
  c.Static("Initialize", &Initialize).Doc("starts every platform service in its fixed order, the crash reporter first");
}

}  // namespace services
