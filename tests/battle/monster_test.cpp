// The monster itself: Init from the template, the collision-tested move (the body's sweep,
// and the knee-high ray of large monsters), distance events, births, aim, anchors,
// melee contact and probe, the owner lookup, and listeners that stop, retire or destroy
// the monster in the middle of its step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "BattleFixture.h"
#include "battle/framework/BattleConfig.h"
#include "battle/framework/TurretScript.h"
#include "battle/units/MonsterAnimator.h"
#include "battle/units/MonsterBornThrow.h"
#include "battle/units/MonsterLod.h"
#include "battle/units/MonsterMeleeColliderScript.h"
#include "battle/units/MonsterMoveEventGen.h"
#include "engine/animation/Animator.h"

namespace battletest {
namespace {

using engine::physics::RaycastHit;
using testsupport::ExpectNear;

class Monsters : public BattleTest {};

TEST_F(Monsters, InitFromTheTemplateSetsUpTheBodyTheAnimatorsAndTheMeleeReporter) {
  GameObject& go = LoadMonster({2, 0, 0});
  go.GetTransform().SetLocalScale({2, 2, 2});
  MonsterScript* m = go.GetComponent<MonsterScript>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(log_.Messages(engine::LogType::Error), std::vector<std::string>{});
  GameObject* turretObject = go.GetTransform().Find("Turret") ? &go.GetTransform().Find("Turret")->GetGameObject() : nullptr;
  ASSERT_NE(turretObject, nullptr);
  auto* turret = turretObject->GetComponent<battle::TurretScript>();
  go.GetComponent<engine::Animator>()->SetEnabled(false);
  m->Init(false, turret, Layer::StaticBlockLayer);
  EXPECT_FLOAT_EQ(m->Radius(), 1.0f) << "capsule radius × world scale z";
  EXPECT_TRUE(m->Capsule()->IsTrigger());
  EXPECT_FALSE(m->Movable());
  EXPECT_TRUE(m->IsBlock()) << "TileWall is in its block mask";
  ASSERT_NE(m->Anim(), nullptr);
  ASSERT_EQ(m->Anim()->Count(), 3);
  EXPECT_EQ(m->Anim()->Get(0), turretObject->GetComponent<engine::Animator>()) << "the turret's animator first";
  EXPECT_EQ(m->Anim()->Get(1), go.GetComponent<engine::Animator>());
  EXPECT_TRUE(m->Anim()->Get(1)->Enabled()) << "every animator enabled";
  EXPECT_EQ(m->Anim()->Get(2)->GetGameObject().Name(), "Far");
  ASSERT_NE(m->Melee(), nullptr);
  EXPECT_EQ(&m->Melee()->GetGameObject(), &go.GetTransform().Find("Melee")->GetGameObject());
  EXPECT_EQ(m->Melee()->Monster(), m);
  EXPECT_TRUE(m->MeleeCollider->IsTrigger());
  // IsBlock is bit 12 of the block mask alone.
  for (int mask : {0, Mask({Layer::TileWall}), ~Mask({Layer::TileWall}), -1, Mask({Layer::Scene, Layer::TileWater})}) {
    m->Init(true, nullptr, mask);
    EXPECT_EQ(m->IsBlock(), (mask & (1 << 12)) != 0) << mask;
  }
}

TEST_F(Monsters, AMonsterWithoutACapsuleIsLoggedAndItsTestedMovesAreBlocked) {
  GameObject& go = Place("Bodiless", {0, 0, 0}, Layer::Monster);
  MonsterScript& m = go.AddComponent<MonsterScript>();
  m.Init(true, nullptr, Layer::StaticBlockLayer);
  ASSERT_FALSE(services::Logger::PendingErrors().empty());
  EXPECT_NE(services::Logger::PendingErrors().back().find("Bodiless has no capsule collider"), std::string::npos);
  EXPECT_FALSE(m.MonsterCapsuleMove({1, 0, 0}, Layer::StaticBlockLayer));
  EXPECT_TRUE(m.MonsterCapsuleMove({1, 0, 0}, 0)) << "an untested move needs no body";
  Vector3 at, normal;
  EXPECT_FALSE(m.MeleeAttack(2, at, normal));
  EXPECT_FALSE(m.TryMoveStraightToPosition(1, {5, 0, 0}, 1, Layer::StaticBlockLayer));
  ExpectNear(go.GetTransform().Position(), {1, 0, 0});
}

// The collision-tested move with a wall whose face stands `gap` before the body (a
// negative gap: the body already reaches into it), a move of 0.05 towards it. Columns: the
// body radius (a sphere of it above 1); the gap; the mask; whether it moves; where the
// blocking hit is (x; 0: no hit).
TEST_F(Monsters, ACapsuleMoveIsWholeOrNoneAndLargeMonstersAlsoTestAKneeHighRay) {
  struct Row {
    float radius, gap;
    int mask;
    bool moves;
    float hitX;
  } rows[] = {
      {0.5f, 0.1f, Layer::StaticBlockLayer, false, 0.6f},  // the sweep reaches over the motion + 0.2
      {0.5f, 0.3f, Layer::StaticBlockLayer, true, 0},
      {0.5f, 0.1f, 0, true, 0},                             // no mask: no test
      {0.5f, 0.1f, -1, true, 0},                            // nor below 0
      {0.5f, 0.1f, Mask({Layer::Monster}), true, 0},        // not on the mask
      {0.8f, -0.1f, Layer::StaticBlockLayer, true, 0},      // the sweep skips what the body is in
      {1.0f, -0.1f, Layer::StaticBlockLayer, false, 0.9f},  // the knee ray does not
      {1.0f, 0.3f, Layer::StaticBlockLayer, true, 0},       // ray 0.05 + 1 + 0.2 long, sweep 0.25
  };
  int id = 10;
  for (const Row& r : rows) {
    SCOPED_TRACE(fmt::format("radius {} gap {} mask {}", r.radius, r.gap, r.mask));
    const float height = std::max(2.0f, 2 * r.radius);
    PawnScript& pawn = Monster({0, 0, 0}, ++id, r.radius, height);
    pawn.GetTransform().SetPosition({0, 1, 0});
    MonsterScript& m = pawn.GetGameObject().AddComponent<MonsterScript>();
    m.Init(true, nullptr, Layer::StaticBlockLayer);
    GameObject& wall = Wall({r.radius + r.gap + 0.5f, 1, 0}, {1, 2, 6});
    RaycastHit hit;
    EXPECT_EQ(m.MonsterCapsuleMove({0.05f, 0, 0}, r.mask, hit), r.moves);
    ExpectNear(m.GetTransform().Position(), {r.moves ? 0.05f : 0.0f, 1, 0});
    if (r.hitX != 0) {
      EXPECT_EQ(hit.GetCollider(), wall.GetComponent<engine::physics::BoxCollider>());
      EXPECT_NEAR(hit.point.x, r.hitX, 1e-4f);
      ExpectNear(hit.normal, {-1, 0, 0});
    } else {
      EXPECT_EQ(hit.GetCollider(), nullptr) << "the hit record is cleared";
    }
    Object::DestroyImmediate(&pawn.GetGameObject());
    Object::DestroyImmediate(&wall);
  }
}

TEST_F(Monsters, DistanceEventsMarkEveryIntervalStrictlyPassedSinceTheStart) {
  MonsterScript& m = Walker({0, 0, 0}, 7);
  MonsterLog log;
  log.Watch(m);
  m.MonsterCapsuleMove({0.3f, 0, 0}, 0);
  EXPECT_TRUE(log.lines.empty()) << "off until StartMoveEvent";
  m.StartMoveEvent();
  m.MonsterCapsuleMove({0.3f, 0, 0}, 0);
  m.MonsterCapsuleMove({0, 0.3f, 0}, 0);
  EXPECT_EQ(log.lines, std::vector<std::string>{"move 0.5"});
  m.StartMoveEvent();
  m.MonsterCapsuleMove({1, 0, 0}, 0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"move 0.5", "move 0.5"})) << "1.0 is not past the second mark";
  m.MonsterCapsuleMove({0.01f, 0, 0}, 0);
  m.MonsterCapsuleMove({2, 0, 0}, 0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"move 0.5", "move 0.5", "move 1", "move 1.5", "move 2", "move 2.5",
                                                 "move 3"}));
  // Blocked moves travel nothing; a movement's end switches the counter off.
  Wall({5, 1, 0}, {1, 2, 6});
  log.Clear();
  m.StartMoveEvent();
  EXPECT_FALSE(m.MonsterCapsuleMove({1, 0, 0}, Layer::StaticBlockLayer));
  m.MoveToDir(0.25f, {-1, 0, 0}, 4, Layer::StaticBlockLayer, false);
  Step(16);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"move 0.5", "end true"}));
  EXPECT_FALSE(m.MoveEvent()->On());
  m.MonsterCapsuleMove({1, 0, 0}, 0);
  EXPECT_EQ(log.lines.size(), 2u);
  // A listener that stops the counter mid-move ends the marks there; no interval means no
  // marks rather than marks without end.
  m.onMove.Add([&](float) { m.MoveEvent()->Stop(); });
  m.StartMoveEvent();
  m.MonsterCapsuleMove({3, 0, 0}, 0);
  EXPECT_EQ(log.Count("move 0.5"), 2u);
  EXPECT_EQ(log.lines.size(), 3u);
  const float interval = battle::BattleConfig::MoveEventInterval;
  battle::BattleConfig::MoveEventInterval = 0;
  m.StartMoveEvent();
  m.MonsterCapsuleMove({3, 0, 0}, 0);
  battle::BattleConfig::MoveEventInterval = interval;
  EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(Monsters, AThrowFliesUnderTheBirthGravityAndLandsOnItsPoint) {
  GameObject& go = LoadMonster({0, 0, 0});
  MonsterScript& m = *go.GetComponent<MonsterScript>();
  m.Init(true, nullptr, Layer::StaticBlockLayer);
  MonsterLog log;
  log.Watch(m);
  // 15 across at MonsterBornThrowSpeed 15: one second of flight; thrown up at
  // (0 + 19.6 / 2) / 1 = 9.8, so its height is 9.8 t − 9.8 t².
  m.Born(1, {0, 0, 0}, {15, 0, 0}, 99);
  auto* thrown = dynamic_cast<battle::MonsterBornThrow*>(m.CurrentBorn().get());
  ASSERT_NE(thrown, nullptr);
  EXPECT_FLOAT_EQ(thrown->FlightTime(), 1);
  EXPECT_FLOAT_EQ(thrown->YSpeed(), 9.8f);
  EXPECT_FLOAT_EQ(go.GetComponent<engine::Animator>()->GetFloat("BornTime"), 1) << "the animator told the flight time";
  Step(32);
  ExpectNear(go.GetTransform().Position(), {7.5f, 9.8f * 0.5f - 9.8f * 0.25f, 0});
  Step(32);
  EXPECT_EQ(log.Count("born"), 0u) << "at height 0, not below it";
  Step(1);
  EXPECT_EQ(log.Count("born"), 1u);
  ExpectNear(go.GetTransform().Position(), {15, 0, 0});
  EXPECT_EQ(m.CurrentBorn(), nullptr);
  Step(5);
  EXPECT_EQ(log.Count("born"), 1u);
  // A landing point right below the start: the monster is let go and drops on it.
  m.Born(1, {4, 4.9f, 4}, {4, 0, 4}, 0);
  const int frames = StepUntil([&] { return log.Count("born") == 2; }, 200);
  EXPECT_EQ(frames, 46) << "4.9 − 19.6 t² / 2 drops below 0 after t = √0.5";
  ExpectNear(go.GetTransform().Position(), {4, 0, 4});
  // Other birth types start nothing.
  for (int type : {0, 3}) {
    m.Born(type, {9, 0, 9}, {0, 0, 0}, 1);
    EXPECT_EQ(m.CurrentBorn(), nullptr);
  }
  Step(100);
  EXPECT_EQ(log.Count("born"), 2u);
}

TEST_F(Monsters, AWalkInFacesItsEndAndIsOverWhenItsTimeIsOutOrAStepIsBlocked) {
  MonsterScript& m = Walker({0, 0, 0}, 7);
  MonsterLog log;
  log.Watch(m);
  m.Born(2, {0, 1, 0}, {4, 1, 0}, 1);
  EXPECT_GT(m.GetTransform().Forward().x, 0.99f) << "turned at once";
  Step(32);
  ExpectNear(m.GetTransform().Position(), {2, 1, 0});
  Step(33);
  EXPECT_EQ(log.lines, std::vector<std::string>{"born"});
  ExpectNear(m.GetTransform().Position(), {4, 1, 0});
  // Against a wall on its block mask.
  Wall({6, 1, 0}, {1, 2, 6});
  log.Clear();
  m.Born(2, {0, 1, 0}, {10, 1, 0}, 1);
  const int frames = StepUntil([&] { return log.Count("born") > 0; }, 100);
  EXPECT_LT(frames, 64);
  EXPECT_LT(m.GetTransform().Position().x, 5.0f);
  // No time: over in the next frame, without moving.
  log.Clear();
  m.Born(2, {0, 1, 3}, {10, 1, 3}, 0);
  Step(1);
  EXPECT_EQ(log.lines, std::vector<std::string>{"born"});
  ExpectNear(m.GetTransform().Position(), {0, 1, 3});
}

TEST_F(Monsters, AimTurnsTowardsTheTargetOnlyWhileNoMovementRuns) {
  MonsterScript& m = Walker({0, 0, 0}, 7);
  GameObject& target = Place("Target", {5, 3, 0}, 0);
  m.StartAim(&target);
  m.StartAim(nullptr);
  EXPECT_EQ(m.AimTarget(), &target) << "none keeps the target";
  Step(1);
  // One step: 0.3 of the way from facing +z to facing +x across the ground.
  const float angle = engine::math::Angle(m.GetTransform().Rotation(), engine::math::kIdentity);
  EXPECT_NEAR(angle, 90 * 0.3f, 0.01f);
  m.AimRatio(0.5f);
  m.PauseAim(true);
  Step(5);
  EXPECT_NEAR(engine::math::Angle(m.GetTransform().Rotation(), engine::math::kIdentity), 90 * 0.3f, 0.01f);
  m.PauseAim(false);  // one step at once, at half the rate
  EXPECT_NEAR(engine::math::Angle(m.GetTransform().Rotation(), engine::math::kIdentity), 27 + 63 * 0.15f, 0.01f);
  m.MoveToDir(1, {0, 0, -1}, 0, 0, false);
  Step(40);
  EXPECT_LT(m.GetTransform().Forward().z, -0.99f) << "the movement's turn, no aim";
  m.Stop();
  Step(60);
  EXPECT_GT(m.GetTransform().Forward().x, 0.99f);
  EXPECT_NEAR(m.GetTransform().Forward().y, 0, 1e-4f) << "across the ground";
  // Right on the target there is nothing to turn to.
  target.GetTransform().SetPosition({0, 5, 0});
  const engine::Quaternion before = m.GetTransform().Rotation();
  Step(3);
  EXPECT_EQ(m.GetTransform().Rotation(), before);
  m.StopAim();
  EXPECT_EQ(m.AimTarget(), nullptr);
}

TEST_F(Monsters, AnAnchorOverridesEverythingButTheStopTimeRunsOn) {
  MonsterScript& m = Walker({0, 0, 0}, 7);
  MonsterLog log;
  log.Watch(m);
  GameObject& anchor = Place("Anchor", {3, 2, 1}, 0);
  anchor.GetTransform().SetEulerAngles({0, 90, 0});
  m.MoveToDir(0.25f, {0, 0, 1}, 4, 0, false);
  m.BeRepulsed({1, 0, 0}, 1);
  m.FollowAnchor(&anchor);
  Step(40);  // past the start's turn tween, which turns the monster whatever it follows
  ExpectNear(m.GetTransform().Position(), {3, 2, 1});
  ExpectNear(m.GetTransform().Forward(), {1, 0, 0});
  EXPECT_TRUE(log.lines.empty());
  m.FollowAnchor(nullptr);
  Step(1);
  EXPECT_EQ(log.lines, std::vector<std::string>{"end true"}) << "the first frame after the anchor is cleared";
  ExpectNear(m.GetTransform().Position(), {4, 2, 1});  // the knock-back steps again
  // A destroyed anchor counts as none.
  m.FollowAnchor(&anchor);
  Object::Destroy(&anchor);
  m.MoveToDir(1, {0, 0, 1}, 4, 0, false);
  Step(1);
  EXPECT_GT(m.GetTransform().Position().z, 1.0f);
}

TEST_F(Monsters, StopRaisesNothingAndLeavesAVerticalMoveWhereItIs) {
  MonsterScript& m = Walker({0, 0, 0}, 7);
  MonsterLog log;
  log.Watch(m);
  m.StartMoveEvent();
  m.MoveVertical(1, 3);
  Step(16);
  m.Stop();
  Step(100);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_NEAR(m.GetTransform().Position().y, 1.5f, 1e-5f);
  EXPECT_FALSE(m.MoveEvent()->On());
  // Replacing a movement calls no Stop and raises nothing either.
  m.MoveVertical(1, 5);
  Step(16);
  m.MoveToDir(0.5f, {1, 0, 0}, 0, 0, false);
  Step(10);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_NEAR(m.GetTransform().Position().y, 2.375f, 1e-5f);
}

TEST_F(Monsters, TryMoveStraightStartsOnlyWhenTheWayIsFreeOfAllButThePlayer) {
  MonsterScript& m = Walker({0, 0, 0}, 7);
  Player({4, 0, 0});
  Wall({0, 1, 4}, {6, 2, 1});
  const int mask = Layer::StaticBlockLayer | Mask({Layer::Player});
  EXPECT_FALSE(m.TryMoveStraightToPosition(1, {0, 9, 6}, 4, mask)) << "the wall is in the way";
  EXPECT_EQ(m.CurrentMove(), nullptr);
  EXPECT_TRUE(m.TryMoveStraightToPosition(1, {8, 9, 0}, 4, mask)) << "the player is not looked for";
  MonsterLog log;
  log.Watch(m);
  Step(64);
  EXPECT_GT(log.Count("end false"), 0u) << "but the walk itself stops at the player";
  EXPECT_LT(m.GetTransform().Position().x, 3.0f);
}

TEST_F(Monsters, MeleeContactIsReportedOncePerIntervalAndOnlyForThePlayer) {
  GameObject& go = LoadMonster({0, 0, 0});
  MonsterScript& m = *go.GetComponent<MonsterScript>();
  m.Init(true, nullptr, Layer::StaticBlockLayer);
  MonsterLog log;
  log.Watch(m);
  PawnScript& player = Player({0, 0, 1.5f});  // inside the melee sphere, clear of the body
  Step(160);
  ASSERT_EQ(log.touchTimes.size(), 3u);
  EXPECT_LT(log.touchTimes[0], 0.1f) << "the first touch at once";
  for (size_t i = 1; i < log.touchTimes.size(); ++i) {
    EXPECT_GE(log.touchTimes[i] - log.touchTimes[i - 1], 1.0f);
    EXPECT_LT(log.touchTimes[i] - log.touchTimes[i - 1], 1.05f);
  }
  // Where the flat ray from the melee object towards the tank meets it.
  ExpectNear(log.touchPoints[0], {0, 1, 1});
  ExpectNear(log.touchNormals[0], {0, 0, -1});
  // Another kind of unit, a switched-off reporter, a retired monster: no touch.
  struct Case {
    const char* what;
    std::function<void()> set, reset;
  } cases[] = {
      {"wingman", [&] { player.PawnType = "Wingman"; }, [&] { player.PawnType = "Player"; }},
      {"collide off", [&] { m.EnableCollide(false); }, [&] { m.EnableCollide(true); }},
      {"disposed", [&] { m.Dispose(); }, [&] { m.Init(true, nullptr, Layer::StaticBlockLayer); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    Step(90);
    EXPECT_EQ(log.touchTimes.size(), 3u);
    c.reset();
  }
  Step(10);
  EXPECT_EQ(log.touchTimes.size(), 4u) << "touching again once set up again";
  EXPECT_TRUE(m.Capsule()->Enabled());
}

TEST_F(Monsters, MeleeAttackSweepsTheBodyForwardAgainstThePlayer) {
  MonsterScript& m = Walker({0, 0, 0}, 7);  // facing +z
  Player({0, 0, 2.5f});                      // its surface 1.5 before the body's
  Wall({0, 1, 1.2f}, {6, 2, 0.2f});
  Vector3 at{9}, normal{9};
  EXPECT_FALSE(m.MeleeAttack(0.9f, at, normal)) << "radius + 0.9 falls short; walls are not looked at";
  ExpectNear(at, {0, 0, 0});
  ExpectNear(normal, {0, 0, 0});
  EXPECT_TRUE(m.MeleeAttack(1.1f, at, normal));
  EXPECT_NEAR(at.z, 2.0f, 1e-4f);
  ExpectNear(normal, {0, 0, -1});
}

TEST_F(Monsters, TheOwnerLookupStopsAtAMonsterLod) {
  MonsterScript& m = Walker({0, 0, 0}, 7);
  GameObject& body = GameObject::Create("Body");
  body.GetTransform().SetParent(&m.GetTransform());
  GameObject& lod = GameObject::Create("Lod");
  lod.GetTransform().SetParent(&body.GetTransform());
  lod.AddComponent<battle::MonsterLod>();
  GameObject& far = GameObject::Create("Far");
  far.GetTransform().SetParent(&lod.GetTransform());
  // Columns: where the lookup starts; the monster it finds.
  struct Row {
    GameObject* from;
    MonsterScript* owner;
  } rows[] = {
      {&m.GetGameObject(), &m}, {&body, &m}, {&lod, nullptr}, {&far, nullptr}, {&GameObject::Create("Loose"), nullptr},
      {nullptr, nullptr},
  };
  for (const Row& r : rows) EXPECT_EQ(MonsterScript::FindOwner(r.from), r.owner) << (r.from ? r.from->Name() : "none");
  // The nearest monster wins.
  MonsterScript& inner = body.AddComponent<MonsterScript>();
  EXPECT_EQ(MonsterScript::FindOwner(&body), &inner);
}

// Listeners that act on the monster in the middle of its step: the step ends there and
// nothing is touched after.
TEST_F(Monsters, ListenersMayStopRetireOrDestroyTheMonsterInTheMiddleOfItsStep) {
  struct Row {
    const char* what;
    std::function<void(MonsterScript&)> act;
  } rows[] = {
      {"stop", [](MonsterScript& m) { m.Stop(); }},
      {"dispose", [](MonsterScript& m) { m.Dispose(); }},
      {"replace", [](MonsterScript& m) { m.MoveToDir(1, {0, 0, 1}, 1, 0, false); }},
      {"destroy at once", [](MonsterScript& m) { Object::DestroyImmediate(&m.GetGameObject()); }},
      {"destroy", [](MonsterScript& m) { Object::Destroy(&m.GetGameObject()); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // In a distance event of a knock-back, of a birth walk, of a movement; in a blocked
    // movement's report; in onBornOver and onMoveEnd(true).
    for (int where = 0; where < 5; ++where) {
      MonsterScript& m = Walker({0, 0, 0}, 7);
      Wall({0, 1, -3}, {6, 2, 1});
      const engine::Ref<MonsterScript> ref(m);
      int calls = 0;
      auto act = [&, ref] {
        ++calls;
        if (MonsterScript* live = ref.Get(); live && calls == 1) r.act(*live);
      };
      m.StartMoveEvent();
      switch (where) {
        case 0:
          m.onMove.Add([act](float) { act(); });
          m.BeRepulsed({1, 0, 0}, 2);
          m.MoveToDir(1, {1, 0, 0}, 4, 0, false);
          break;
        case 1:
          m.onMove.Add([act](float) { act(); });
          m.Born(2, {0, 1, 0}, {8, 1, 0}, 0.5f);
          m.MoveToDir(1, {1, 0, 0}, 4, 0, false);
          break;
        case 2:
          m.onMoveEnd.Add([act](bool) { act(); });
          m.MoveToDir(1, {0, 0, -1}, 4, Layer::StaticBlockLayer, false);
          break;
        case 3:
          m.onBornOver.Add([act] { act(); });
          m.Born(1, {0, 0, 0}, {1.5f, 0, 0}, 0);
          m.MoveToDir(1, {1, 0, 0}, 4, 0, false);
          break;
        case 4:
          m.onMoveEnd.Add([act](bool) { act(); });
          m.MoveToDir(0.25f, {1, 0, 0}, 4, 0, false);
          break;
      }
      Step(80);
      EXPECT_GE(calls, 1) << where;
      if (MonsterScript* live = ref.Get()) Object::DestroyImmediate(&live->GetGameObject());
      for (GameObject* wall = GameObject::Find("Wall"); wall; wall = GameObject::Find("Wall")) Object::DestroyImmediate(wall);
    }
  }
}

}  // namespace
}  // namespace battletest
