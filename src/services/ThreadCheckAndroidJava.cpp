#include "services/ThreadCheckAndroidJava.h"

#include "services/AndroidJavaThreadCheckException.h"
#include "services/Logger.h"
#include "services/ThreadUtil.h"

namespace {
[[noreturn]] void Refuse(std::string_view bridgeType, const std::string& className) {
  AndroidJavaThreadCheckException failure(std::string(bridgeType) + "(" + className + ") can only be called from the main thread.");
  Logger::LogError(failure.ToString());
  throw failure;
}
}  // namespace

engine::AndroidJavaClass ThreadCheckAndroidJavaClass::New(const std::string& className) {
  if (!ThreadUtil::IsCurrentMainThread()) Refuse("AndroidJavaClass", className);
  return engine::AndroidJavaClass(className);
}

engine::AndroidJavaObject ThreadCheckAndroidJavaObject::New(const std::string& className, std::vector<engine::JavaValue> args) {
  if (!ThreadUtil::IsCurrentMainThread()) Refuse("AndroidJavaObject", className);
  return engine::AndroidJavaObject(className, std::move(args));
}
