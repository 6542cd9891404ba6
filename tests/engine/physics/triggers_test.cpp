// Trigger calls across fixed steps: enter, stay and exit timing, who hears them, pairs
// that never meet, and colliders that leave while inside.

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/physics/TriggerEvents.h"
#include "engine/scene/Transform.h"

namespace physicstest {
namespace {

// Writes every trigger call its object hears as "<own name> enter <other's name>".
struct Journal {
  std::vector<std::string> lines;
};

class Listener final : public engine::Component {
 public:
  explicit Listener(Journal* journal) : journal_(journal) {}
  void OnTriggerEnter(Collider& other) override { Write("enter", other); }
  void OnTriggerStay(Collider& other) override { Write("stay", other); }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }

 private:
  void Write(const char* what, Collider& other) {
    journal_->lines.push_back(GetGameObject().Name() + " " + what + " " + other.GetGameObject().Name());
  }
  Journal* journal_;
};

class TriggersTest : public PhysicsTest {
 protected:
  TriggersTest() { E().SetFrameTime(0.02); }  // one fixed step per frame

  SphereCollider& Named(const char* name, Vector3 at, float radius, bool trigger, int layer = 0) {
    SphereCollider& s = Sphere(at, radius, layer);
    s.GetGameObject().SetName(name);
    s.SetIsTrigger(trigger);
    s.GetGameObject().AddComponent<Listener>(&journal_);
    return s;
  }
  // Runs one frame (one fixed step) and answers what was heard in it.
  std::vector<std::string> StepHeard() {
    journal_.lines.clear();
    Step();
    return journal_.lines;
  }
  using Lines = std::vector<std::string>;
  Journal journal_;
};

TEST_F(TriggersTest, EnterThenStayEveryStepThenExitTheStepAfterParting) {
  Named("zone", {0, 0, 0}, 1, true);
  SphereCollider& tank = Named("tank", {5, 0, 0}, 0.5f, false);
  EXPECT_EQ(StepHeard(), Lines{});
  tank.GetTransform().SetPosition({1, 0, 0});
  EXPECT_EQ(StepHeard(), (Lines{"zone enter tank", "tank enter zone"}));
  EXPECT_EQ(StepHeard(), (Lines{"zone stay tank", "tank stay zone"}));
  EXPECT_EQ(StepHeard(), (Lines{"zone stay tank", "tank stay zone"}));
  tank.GetTransform().SetPosition({1.5f, 0, 0});  // only touching: apart
  EXPECT_EQ(StepHeard(), (Lines{"zone exit tank", "tank exit zone"}));
  EXPECT_EQ(StepHeard(), Lines{});

  // Frames between fixed steps hear nothing; a pair that meets and parts between two
  // steps is never seen.
  E().SetFrameTime(0.01);
  tank.GetTransform().SetPosition({0, 0, 0});
  EXPECT_EQ(StepHeard(), Lines{});
  tank.GetTransform().SetPosition({5, 0, 0});
  EXPECT_EQ(StepHeard(), Lines{});
  tank.GetTransform().SetPosition({0, 0, 0});
  EXPECT_EQ(StepHeard(), Lines{});
  EXPECT_EQ(StepHeard(), (Lines{"zone enter tank", "tank enter zone"}));
}

TEST_F(TriggersTest, EveryComponentOnBothObjectsHearsIt) {
  SphereCollider& zone = Named("zone", {0, 0, 0}, 1, true);
  zone.GetGameObject().AddComponent<Listener>(&journal_);
  Listener& off = zone.GetGameObject().AddComponent<Listener>(&journal_);
  off.SetEnabled(false);  // disabled components hear it too
  Named("tank", {0.5f, 0, 0}, 0.5f, false);
  EXPECT_EQ(StepHeard(), (Lines{"zone enter tank", "zone enter tank", "zone enter tank", "tank enter zone"}));
}

TEST_F(TriggersTest, APairNeedsATriggerAndLayersThatMeet) {
  Named("a", {0, 0, 0}, 1, false, 8);
  Named("b", {0.5f, 0, 0}, 1, false, 9);
  EXPECT_EQ(StepHeard(), Lines{});  // two solid colliders
  SphereCollider& c = Named("c", {0, 0.5f, 0}, 1, true, 11);
  Physics::IgnoreLayerCollision(11, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 11));
  // The pair of the colliders made first goes first, the earlier one's object first.
  EXPECT_EQ(StepHeard(), (Lines{"a enter c", "c enter a"}));
  Physics::IgnoreLayerCollision(11, 9, false);
  EXPECT_EQ(StepHeard(), (Lines{"a stay c", "c stay a", "b enter c", "c enter b"}));
  // Two triggers meet each other; colliders on one object never do. Each of c's two
  // colliders meets d.
  c.GetGameObject().AddComponent<SphereCollider>().SetRadius(2);
  Named("d", {0, -0.5f, 0}, 0.5f, true, 11);
  Lines heard = StepHeard();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "c enter d"), 2);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "d enter c"), 2);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "c enter c"), 0);
}

TEST_F(TriggersTest, SettingsSeparateLayers) {
  engine::Settings settings = MakeSettings();
  settings.SetJson("physics", {{"ignore_layer_collisions", {{8, 11}, {40, 1}, "x"}}});
  testsupport::LogCapture log;
  engine::EngineConfig config;
  config.settings = settings;
  config.frameTime = 0.02;
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(std::move(config));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
  EXPECT_TRUE(log.Contains("entry 1 ([40,1]) is not a pair of layers 0..31"));
  EXPECT_TRUE(log.Contains("entry 2"));
  Named("zone", {0, 0, 0}, 1, true, 8);
  Named("bullet", {0, 0, 0}, 1, false, 11);
  EXPECT_EQ(StepHeard(), Lines{});
}

TEST_F(TriggersTest, TheFixedStepIsASetting) {
  engine::Settings settings = MakeSettings();
  settings.Set("physics.fixed_time_step", 0.05);
  engine::EngineConfig config;
  config.settings = settings;
  config.frameTime = 0.025;
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(std::move(config));
  EXPECT_DOUBLE_EQ(E().Clock().fixedDeltaTime, 0.05);
  Named("zone", {0, 0, 0}, 1, true);
  Named("tank", {0, 0, 0}, 0.5f, false);
  EXPECT_EQ(StepHeard(), Lines{});  // half a step
  EXPECT_EQ(StepHeard().size(), 2u);
  for (double bad : {0.0, -1.0, 2.0}) {
    EXPECT_THROW(settings.Set("physics.fixed_time_step", bad), engine::SettingsError) << bad;
  }
}

TEST_F(TriggersTest, NoExitWhenAColliderLeavesTheWorldWhileInside) {
  Named("zone", {0, 0, 0}, 1, true);
  SphereCollider& tank = Named("tank", {0, 0, 0}, 0.5f, false);
  SphereCollider& drop = Named("drop", {0.2f, 0, 0}, 0.2f, false);
  EXPECT_EQ(StepHeard().size(), 4u);
  tank.GetGameObject().SetActive(false);
  drop.SetEnabled(false);
  EXPECT_EQ(StepHeard(), Lines{});
  // Back again: it enters anew.
  tank.GetGameObject().SetActive(true);
  EXPECT_EQ(StepHeard(), (Lines{"zone enter tank", "tank enter zone"}));
  engine::Object::Destroy(&tank.GetGameObject());
  Step();  // the destroy happens at the end of this frame
  EXPECT_EQ(StepHeard(), Lines{});
}

TEST_F(TriggersTest, HandlersMayDestroyWhatTheyHear) {
  // The first pair's handler destroys the other object at once: its later calls are
  // dropped, and nothing dangles.
  SphereCollider& zone = Named("zone", {0, 0, 0}, 1, true);
  SphereCollider& a = Named("a", {0.5f, 0, 0}, 0.3f, false);
  Named("b", {-0.5f, 0, 0}, 0.3f, false);
  engine::physics::TriggerEvents& events = zone.GetGameObject().AddComponent<TriggerEvents>();
  std::vector<std::string> entered;
  events.onEnter.Add([&](Collider* other) {
    entered.push_back(other->GetGameObject().Name());
    if (other == &a) E().DestroyImmediate(&a.GetGameObject());
  });
  Lines heard = StepHeard();
  EXPECT_EQ(entered, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "a enter zone"), 0);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "b enter zone"), 1);
}

TEST_F(TriggersTest, TriggerEventsRaiseEnterStayAndExitForScripts) {
  SphereCollider& zone = Named("zone", {0, 0, 0}, 1, true);
  TriggerEvents& events = zone.GetGameObject().AddComponent<TriggerEvents>();
  std::vector<std::string> seen;
  events.onEnter.Add([&](Collider* c) { seen.push_back("enter " + c->GetGameObject().Name()); });
  events.onStay.Add([&](Collider* c) { seen.push_back("stay " + c->GetGameObject().Name()); });
  events.onExit.Add([&](Collider* c) { seen.push_back("exit " + c->GetGameObject().Name()); });
  SphereCollider& tank = Named("tank", {0.5f, 0, 0}, 0.5f, false);
  Step(2);
  tank.GetTransform().SetPosition({9, 0, 0});
  Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"enter tank", "stay tank", "exit tank"}));
}

}  // namespace
}  // namespace physicstest
