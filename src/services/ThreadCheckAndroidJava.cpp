/*
 * Guards the creation of Java bridge classes and objects with a main-thread check. Both factories
 * ask ThreadUtil first and create the bridge value only when it agrees; otherwise Refuse logs and
 * throws. The Bind functions offer the same factories to Lua, so scripts pass through the same
 * check.
 */
#include "services/ThreadCheckAndroidJava.h"

#include "engine/hotfix/AnyThread.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/platform/JavaBridge.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/AndroidJavaThreadCheckException.h"
#include "services/Logger.h"
#include "services/ThreadUtil.h"

namespace services {

namespace {
[[noreturn]] void Refuse(std::string_view bridgeType, const std::string& className) {
  AndroidJavaThreadCheckException failure(std::string(bridgeType) + "(" + className + ") can only be called from the main thread.");
  // Logged before the throw, so the attempt is on record even when the caller catches the
  // exception.
  Logger::LogError(failure.ToString());
  throw failure;
}
}  // namespace

engine::AndroidJavaClass ThreadCheckAndroidJavaClass::New(const std::string& className) {
  HOTFIX_ANY_THREAD_STATIC(New, className);
  if (!ThreadUtil::IsCurrentMainThread()) Refuse("AndroidJavaClass", className);
  return engine::AndroidJavaClass(className);
}

engine::AndroidJavaObject ThreadCheckAndroidJavaObject::New(const std::string& className, std::vector<engine::JavaValue> args) {
  HOTFIX_ANY_THREAD_STATIC(New, className, args);
  if (!ThreadUtil::IsCurrentMainThread()) Refuse("AndroidJavaObject", className);
  return engine::AndroidJavaObject(className, std::move(args));
}

void ThreadCheckAndroidJavaClass::Bind(engine::reflect::ClassBuilder<ThreadCheckAndroidJavaClass>& c) {
  c.Static("New", &New).Params({"className"}).Doc("the Java class; off the main thread it logs and fails");
}

void ThreadCheckAndroidJavaObject::Bind(engine::reflect::ClassBuilder<ThreadCheckAndroidJavaObject>& c) {
  c.Static("New", [](const std::string& className, lua_State* L) {
     // The constructor's arguments follow the class name.
     std::vector<engine::JavaValue> args;
     // Index 1 is the class name, so a bad second constructor argument is reported as "#3".
     // Conversion comes before the thread check in New, so off the main thread a bad argument
     // fails with this error and not with the thread one.
     for (int i = 2; i <= lua_gettop(L); ++i) {
       engine::JavaValue v;
       engine::lua::Failure f;
       if (!engine::lua::Stack<engine::JavaValue>::Get(L, i, v, f)) {
         throw std::invalid_argument("bad argument #" + std::to_string(i) + " (" + f.message + ")");
       }
       args.push_back(std::move(v));
     }
     return New(className, std::move(args));
   }).Params({"className", "..."}).Doc("a new Java object; off the main thread it logs and fails");
}

}  // namespace services
