/*
 * Gathers the registration of the service classes in one function, so that the host makes a single
 * call before it creates a Lua machine.
 */
#include "services/ScriptClasses.h"

#include "engine/platform/JavaBridge.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/EngineClasses.h"
#include "services/AndroidJavaThreadCheckException.h"
#include "services/AndroidTool.h"
#include "services/AttributionSDK.h"
#include "services/CloudAnalyticsSDK.h"
#include "services/CommonTool.h"
#include "services/CrashReportSDK.h"
#include "services/EventAnalyticsSDK.h"
#include "services/EventAnalyticsSuperProperties.h"
#include "services/EventAnalyticsUserProperties.h"
#include "services/GameServicesSDK.h"
#include "services/Logger.h"
#include "services/LoggerHelper.h"
#include "services/Loom.h"
#include "services/PushNotification.h"
#include "services/ReporterTool.h"
#include "services/RewardedVideo.h"
#include "services/SDK.h"
#include "services/ThreadCheckAndroidJava.h"
#include "services/ThreadUtil.h"

namespace services {

// A service class becomes known to the scripts through its Register line here, so a new one needs
// both its include and its line. The engine's own classes are registered first because service
// methods hand some of them to scripts.
void RegisterServicesScriptClasses() {
  using engine::reflect::Register;
  // Java bridge values cross as Engine.AndroidJavaObject, an engine class.
  engine::reflect::RegisterEngineClasses();

  // The groups follow the services' roles: logging and thread checks, ads, analytics and
  // attribution, device services, and finally the class that starts them.
  Register<Logger>();
  Register<LoggerHelper>();
  Register<ThreadUtil>();
  Register<CrashReportSDK>();
  Register<ThreadCheckAndroidJavaClass>();
  Register<ThreadCheckAndroidJavaObject>();
  Register<AndroidJavaThreadCheckException>();

  Register<Loom>();
  Register<RewardedVideo>();

  Register<EventAnalyticsSDK>();
  Register<EventAnalyticsSuperProperties>();
  Register<EventAnalyticsUserProperties>();
  Register<CloudAnalyticsSDK>();
  Register<AttributionSDK>();
  Register<ReporterTool>();

  Register<PushNotification>();
  Register<GameServicesSDK>();
  Register<AndroidTool>();
  Register<CommonTool>();

  Register<SDK>();
}

}  // namespace services
