#include "launch/AndroidSDKHelper.h"

#include <exception>

#include "services/backend/SimulatedAndroidActivity.h"

namespace GameChannel {

void AndroidSDKHelper::FuncCall(const std::string& methodName, std::vector<engine::JavaValue> param) {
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

}  // namespace GameChannel
