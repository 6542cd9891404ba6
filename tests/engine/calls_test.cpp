// Calls by name: messages to a named object, delayed and repeating calls, cancel.

#include <gtest/gtest.h>

#include "engine/core/NamedCalls.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Records what arrives through the name table: one handler takes a string argument, the other
// none.
class Listener : public Component {
 public:
  std::vector<std::string> got;
  int pings = 0;
  const NamedCalls* Calls() const override {
    // Built on the first call and shared by all instances, which works because the table holds
    // member pointers and no object.
    static const NamedCalls calls =
        NamedCalls().Add("InitCallback", &Listener::InitCallback).Add("Ping", &Listener::Ping);
    return &calls;
  }
  void InitCallback(const std::string& arg) { got.push_back(arg); }
  void Ping() { ++pings; }
};

class Derived : public Listener {
 public:
  int extra = 0;
  const NamedCalls* Calls() const override {
    // Starts from the base table, so inherited names stay reachable. The qualified call matters: a
    // plain Calls() would dispatch back into this function.
    static const NamedCalls calls = NamedCalls(Listener::Calls()).Add("Extra", &Derived::Extra);
    return &calls;
  }
  void Extra() { ++extra; }
};

class CallsTest : public testsupport::EngineTest {};

TEST_F(CallsTest, MessagesReachTheNamedObject) {
  Listener& l = GameObject::Create("AndroidSDKListener").AddComponent<Listener>();
  EXPECT_TRUE(E().SendMessageTo("AndroidSDKListener", "InitCallback", "{\"code\":0}"));
  EXPECT_EQ(l.got, std::vector<std::string>{"{\"code\":0}"});
  testsupport::LogCapture log;
  EXPECT_FALSE(E().SendMessageTo("AndroidSDKListener", "Unknown", ""));
  EXPECT_FALSE(E().SendMessageTo("Nobody", "InitCallback", ""));
  // One warning for the unknown handler and one for the unknown object.
  EXPECT_EQ(log.Messages(LogType::Warning).size(), 2u);
}

TEST_F(CallsTest, BaseHandlersAreFoundThroughTheDerivedTable) {
  Derived& d = GameObject::Create("d").AddComponent<Derived>();
  EXPECT_TRUE(d.GetGameObject().SendMessage("Extra"));
  EXPECT_TRUE(d.GetGameObject().SendMessage("Ping"));
  EXPECT_EQ(d.extra, 1);
  EXPECT_EQ(d.pings, 1);
}

TEST_F(CallsTest, DelayedRepeatingAndCancelledCalls) {
  Listener& l = GameObject::Create("l").AddComponent<Listener>();
  l.InvokeRepeating("Ping", 0.5f, 0.25f);  // at 0.5, 0.75, 1.0 ... s
  EXPECT_TRUE(l.IsInvoking("Ping"));
  // At 60 frames a second, 29 frames are about 0.483 s, just short of the first call.
  Step(29);
  EXPECT_EQ(l.pings, 0);
  Step(1);  // 0.5 s
  EXPECT_EQ(l.pings, 1);
  Step(30);  // 1.0 s
  // By 1.0 s the calls at 0.5, 0.75 and 1.0 have run, which makes three.
  EXPECT_EQ(l.pings, 3);
  l.CancelInvoke("Ping");
  EXPECT_FALSE(l.IsInvoking("Ping"));
  Step(60);
  EXPECT_EQ(l.pings, 3);

  testsupport::LogCapture log;
  // An unknown name is logged at once and nothing is scheduled.
  l.Invoke("NoSuchHandler", 0.1f);
  EXPECT_FALSE(l.IsInvoking("NoSuchHandler"));
  EXPECT_TRUE(log.Contains("NoSuchHandler"));
}

}  // namespace
