#pragma once
// Calls into the application's current Android activity by method name.

#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "engine/reflect/Script.h"

namespace GameChannel {

class AndroidSDKHelper {
  SCRIPT_CLASS(AndroidSDKHelper)

 public:
  // Calls the activity's instance method `methodName` with `param` as its arguments.
  // Any failure (no activity, no such method, an exception on the Android side) is
  // swallowed: callers learn of results only through the activity's messages.
  static void FuncCall(const std::string& methodName, std::vector<engine::JavaValue> param);
};

}  // namespace GameChannel
