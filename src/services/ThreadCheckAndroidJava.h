#pragma once
// Factories of Java bridge classes and objects that refuse to run off the main thread
// (ThreadUtil): there they log the attempt with its stack and throw
// AndroidJavaThreadCheckException instead of letting the bridge fail.

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "engine/reflect/Script.h"

namespace services {

class ThreadCheckAndroidJavaClass {
  SCRIPT_CLASS(ThreadCheckAndroidJavaClass)

 public:
  static engine::AndroidJavaClass New(const std::string& className);
};

class ThreadCheckAndroidJavaObject {
  SCRIPT_CLASS(ThreadCheckAndroidJavaObject)

 public:
  // Hands over to the checked form below.
  template <class... A>
  static engine::AndroidJavaObject New(const std::string& className, A&&... args) {
    return New(className, std::vector<engine::JavaValue>{engine::detail::ToJava(std::forward<A>(args))...});
  }
  static engine::AndroidJavaObject New(const std::string& className, std::vector<engine::JavaValue> args);
};

}  // namespace services
