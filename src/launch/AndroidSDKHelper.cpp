#include "launch/AndroidSDKHelper.h"

#include <exception>

#include "engine/hotfix/Hotfix.h"
#include "engine/platform/JavaBridge.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/backend/SimulatedAndroidActivity.h"

namespace GameChannel {

void AndroidSDKHelper::FuncCall(const std::string& methodName, std::vector<engine::JavaValue> param) {
  HOTFIX_STATIC(FuncCall, methodName, param);
  try {
    // On the desktop the Android side is put in place on first use.
    services::SimulatedAndroidActivity::Install();
    engine::AndroidJavaClass player(services::SimulatedAndroidActivity::kPlayerClass);
    auto activity = player.GetStatic<engine::AndroidJavaObject>(services::SimulatedAndroidActivity::kCurrentActivityField);
    if (activity.Instance()) activity.CallValue(methodName, std::move(param));
  } catch (const std::exception&) {
    // Dropped: the pending callbacks of the caller stay pending.
  }
}

void AndroidSDKHelper::Bind(engine::reflect::ClassBuilder<AndroidSDKHelper>& c) {
  c.Namespace("GameChannel");
  c.Static("FuncCall", &FuncCall)
      .Params({"methodName", "param"})
      .Doc("calls a method of the current Android activity by name; failures are dropped silently");
}

}  // namespace GameChannel
