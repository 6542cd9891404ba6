/*
 * Checks that Java bridge objects are made only on the recorded main thread. Each test starts with
 * no main thread recorded, calls InitMainThread on the test's own thread, and then uses the
 * factories there or on a short-lived worker. A refused call raises an exception, and its text
 * must also turn up in the log after an engine step.
 */
#include <gtest/gtest.h>

#include <thread>

#include "services/AndroidJavaThreadCheckException.h"
#include "services/LoggerHelper.h"
#include "services/ThreadCheckAndroidJava.h"
#include "services/ThreadUtil.h"
#include "support/HostFixture.h"

using services::AndroidJavaThreadCheckException;
using services::Logger;
using services::LoggerHelper;
using services::ThreadCheckAndroidJavaClass;
using services::ThreadCheckAndroidJavaObject;
using services::ThreadUtil;
using testsupport::MessageOf;

namespace {

// The HostTest constructor sets the main-thread id back to 0 and clears the waiting log lines, so
// no test sees what another recorded.
class ThreadCheckTest : public testsupport::HostTest {};

TEST_F(ThreadCheckTest, UntilInitNoThreadIsTheMainThread) {
  EXPECT_FALSE(ThreadUtil::IsCurrentMainThread());
  EXPECT_THROW(ThreadCheckAndroidJavaClass::New("java.lang.String"), AndroidJavaThreadCheckException);
  ThreadUtil::InitMainThread();
  EXPECT_TRUE(ThreadUtil::IsCurrentMainThread());
  // Starts as true, so the check below passes only if the worker really wrote false.
  bool worker = true;
  std::thread([&] { worker = ThreadUtil::IsCurrentMainThread(); }).join();
  EXPECT_FALSE(worker);
}

TEST_F(ThreadCheckTest, OnTheMainThreadTheFactoriesMakeBridgeObjects) {
  ThreadUtil::InitMainThread();
  engine::AndroidJavaObject map = ThreadCheckAndroidJavaObject::New("java.util.HashMap");
  map.Call("put", "k", "v");
  EXPECT_EQ(map.Call<std::string>("get", "k"), "v");
  engine::AndroidJavaObject s = ThreadCheckAndroidJavaObject::New("java.lang.String", "abc");
  EXPECT_EQ(s.Call<int>("length"), 3);
  EXPECT_EQ(ThreadCheckAndroidJavaClass::New("java.lang.String").CallStatic<std::string>("valueOf", 5), "5");
  EXPECT_TRUE(Logger::PendingErrors().empty());
}

TEST_F(ThreadCheckTest, OnAWorkerTheObjectFactoryRaisesAndLogsTheAttempt) {
  ThreadUtil::InitMainThread();
  LoggerHelper::Instance()->Startup();
  // The worker writes these and the test reads them only after join(), so they need no lock.
  std::string message, text;
  std::thread([&] {
    // The exception has to be caught inside the worker: one that leaves a thread's function ends
    // the whole process.
    try {
      ThreadCheckAndroidJavaObject::New("java.util.HashMap");
    } catch (const AndroidJavaThreadCheckException& e) {
      message = e.Message();
      text = e.ToString();
    }
  }).join();
  EXPECT_EQ(message, "AndroidJavaObject(java.util.HashMap) can only be called from the main thread.");
  EXPECT_TRUE(text.starts_with("AndroidJavaThreadCheckException: " + message + "\n")) << text;
  // After the first line comes the stack trace, which writes the factory's frame with a dot
  // between type and method.
  EXPECT_NE(text.find("ThreadCheckAndroidJavaObject.New("), std::string::npos) << text;
  Step();  // the worker's error reaches the log on the main thread
  ASSERT_EQ(Logger::PendingErrors().size(), 1u);
  // MessageOf cuts the prefix and one final space from the report line, so the logged message must
  // equal the exception's full text, trace included.
  EXPECT_EQ(MessageOf(Logger::PendingErrors()[0]), text);
}

TEST_F(ThreadCheckTest, TheClassFactoryNamesItsBridgeType) {
  ThreadUtil::InitMainThread();
  std::string message;
  std::thread([&] {
    try {
      ThreadCheckAndroidJavaClass::New("com.game.Activity");
    } catch (const AndroidJavaThreadCheckException& e) {
      message = e.Message();
    }
  }).join();
  // The message names the bridge type AndroidJavaClass, not the checking factory that raised the
  // exception.
  EXPECT_EQ(message, "AndroidJavaClass(com.game.Activity) can only be called from the main thread.");
}

}  // namespace
