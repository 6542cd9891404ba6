/*
 * Exercises the C++ wrappers over Java objects and classes: a HashMap and a String for instance
 * calls, and a class registered by the test for static calls. Results are converted to the type
 * asked for in the template argument. Unknown names, bad arguments and calls from another thread
 * surface as AndroidJavaException.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/JavaBridge.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class JavaBridgeTest : public testsupport::EngineTest {};

TEST_F(JavaBridgeTest, HashMapKeepsValuesByJavaEquality) {
  AndroidJavaObject map("java.util.HashMap");
  AndroidJavaObject key("java.lang.String", "level");
  EXPECT_TRUE(map.Call<AndroidJavaObject>("put", "level", 3).IsNull());
  EXPECT_EQ(map.Call<int>("get", key), 3) << "a String object equals the same text";
  EXPECT_EQ(map.Call<int>("put", key, 4), 3) << "put returns the previous value";
  map.Call("put", "name", "tank");
  EXPECT_EQ(map.Call<int>("size"), 2);
  EXPECT_EQ(map.Call<std::string>("get", "name"), "tank");
  EXPECT_TRUE(map.Call<bool>("containsKey", "name"));
  EXPECT_EQ(map.Call<std::string>("toString"), "{level=4, name=tank}");
  EXPECT_EQ(map.Call<std::string>("remove", "name"), "tank");
  EXPECT_FALSE(map.Call<bool>("containsKey", "name"));
  EXPECT_EQ(map.Call<JavaValue>("get", "missing"), JavaValue{});
}

TEST_F(JavaBridgeTest, StringAndRegisteredClasses) {
  AndroidJavaObject s("java.lang.String", "héllo");
  // The é takes two bytes and the other four letters one each, so 4 + 2 = 6, where Java's own
  // length() would give 5.
  EXPECT_EQ(s.Call<int>("length"), 6);  // bytes of the UTF-8 text
  EXPECT_TRUE(s.Call<bool>("equals", "héllo"));
  AndroidJavaClass strings("java.lang.String");
  EXPECT_EQ(strings.CallStatic<std::string>("valueOf", 42), "42");

  JavaClass plugin{"com.ironvale.Plugin", {}, {}, {{"VERSION", std::string("1.2")}}};
  // std::get throws if the argument is not held as int32_t, and args[0] needs at least one
  // argument; the call below passes 21.
  plugin.staticMethods["twice"] = [](std::span<const JavaValue> args) -> JavaValue { return std::get<int32_t>(args[0]) * 2; };
  JavaBridge::RegisterClass(plugin);
  AndroidJavaClass p("com.ironvale.Plugin");
  EXPECT_EQ(p.CallStatic<int>("twice", 21), 42);
  EXPECT_EQ(p.GetStatic<std::string>("VERSION"), "1.2");
  JavaBridge::UnregisterClass("com.ironvale.Plugin");
}

TEST_F(JavaBridgeTest, FailuresAreBridgeExceptions) {
  // columns: what is tried
  std::function<void()> attempts[] = {
      [] { AndroidJavaObject("com.nowhere.Missing"); },
      [] { AndroidJavaObject("java.util.HashMap").Call("fly"); },
      [] { AndroidJavaObject("java.util.HashMap").Call("put", 1); },
      [] { AndroidJavaObject("java.util.HashMap").Call<int>("toString"); },
      [] { AndroidJavaClass("java.lang.String").CallStatic("nothing"); },
  };
  // Each attempt builds its own object, so one failure cannot influence the next.
  for (auto& attempt : attempts) EXPECT_THROW(attempt(), AndroidJavaException);
}

TEST_F(JavaBridgeTest, OffTheMainThreadTheBridgeRefuses) {
  std::string error;
  // The exception is caught inside the thread, because one escaping a std::thread ends the
  // process. The text is read only after join.
  std::thread worker([&] {
    try {
      AndroidJavaObject map("java.util.HashMap");
    } catch (const AndroidJavaException& e) {
      error = e.what();
    }
  });
  worker.join();
  EXPECT_EQ(error, "AndroidJavaObject(java.util.HashMap): the Java bridge can only be used on the main thread");
  AndroidJavaObject map("java.util.HashMap");  // the main thread may
  // The map was made on the main thread, so this shows that calls are checked as well as
  // construction. The earlier message lacks "Call(size)", so a call that did not throw would still
  // fail the test.
  std::thread caller([&] {
    try {
      map.Call<int>("size");
    } catch (const AndroidJavaException& e) {
      error = e.what();
    }
  });
  caller.join();
  EXPECT_NE(error.find("Call(size)"), std::string::npos) << error;
}

}  // namespace
