// The pawn: its flashes read back frame by frame from the renderers' own materials, its
// muzzles and attack position and direction with their fallbacks, templates that preset
// its fields; and the turret: binding by path (and the failure line), the aim step,
// pausing, the aim ratio, Rotate.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BattleFixture.h"
#include "battle/framework/PawnFlash.h"
#include "battle/framework/TurretScript.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

using services::Logger;

namespace battletest {
namespace {

using battle::TurretScript;
using engine::Color;
using engine::Material;
using engine::Transform;
using testsupport::ExpectNear;

GameObject& Child(GameObject& parent, const char* name, Vector3 local = Vector3(0.0f)) {
  GameObject& go = GameObject::Create(name);
  go.GetTransform().SetParent(&parent.GetTransform(), false);
  go.GetTransform().SetLocalPosition(local);
  return go;
}

template <class R>
R& Drawn(GameObject& go) {
  R& r = go.AddComponent<R>();
  r.SetSharedMaterial(std::make_shared<Material>("Ironvale/Units_Rim"));
  return r;
}

// The rim as a renderer's own material shows it.
struct Rim {
  Color color;
  float power;
  friend bool operator==(const Rim&, const Rim&) = default;
};
Rim RimOf(engine::Renderer& r) { return {r.GetMaterial()->GetColor("_RimColor"), r.GetMaterial()->GetFloat("_RimPower")}; }
std::ostream& operator<<(std::ostream& os, const Rim& r) { return os << r.color.ToString() << " power " << r.power; }

const Rim kWhite2{Color::White(), 2}, kRed2{Color::Red(), 2}, kOff{Color::White(), 0};

class PawnTest : public BattleTest {
 protected:
  // A tank: a mesh on its hull, a skinned body below it, and an inactive child mesh.
  PawnTest()
      : tank_(Place("Tank", {0, 0, 0}, Layer::Player)),
        hull_(Drawn<engine::MeshRenderer>(tank_)),
        body_(Drawn<engine::SkinnedMeshRenderer>(Child(tank_, "Body"))),
        hidden_(Drawn<engine::MeshRenderer>(Child(tank_, "Hidden"))),
        pawn_(tank_.AddComponent<PawnScript>()) {
    hidden_.GetGameObject().SetActive(false);
    pawn_.PawnType = "Player";
    pawn_.PawnID = 1;
    pawn_.Init(1.5f);
  }
  // Steps a frame at a time and reads the rim after each: both renderers agree.
  std::vector<Rim> Frames(int n) {
    std::vector<Rim> out;
    for (int i = 0; i < n; ++i) {
      Step();
      EXPECT_EQ(RimOf(hull_), RimOf(body_)) << "frame " << i;
      out.push_back(RimOf(hull_));
    }
    return out;
  }

  GameObject& tank_;
  engine::MeshRenderer& hull_;
  engine::SkinnedMeshRenderer& body_;
  engine::MeshRenderer& hidden_;
  PawnScript& pawn_;
};

TEST_F(PawnTest, AHitFlashIsWhiteForFourFramesRedForFourThenOff) {
  pawn_.ShowHitFlash();
  EXPECT_EQ(Frames(10), (std::vector<Rim>{kWhite2, kWhite2, kWhite2, kWhite2, kRed2, kRed2, kRed2, kRed2, kOff, kOff}));
  EXPECT_TRUE(pawn_.HitFlash()->Over());
  EXPECT_FALSE(hidden_.HasMaterialInstance()) << "an inactive child was not collected: its material was never touched";
}

TEST_F(PawnTest, AHitFlashRestartedAtFrameSixIsWhiteAtOnceAndRedFourFramesLater) {
  pawn_.ShowHitFlash();
  Frames(6);
  EXPECT_EQ(pawn_.HitFlash()->Frame(), 6);
  pawn_.ShowHitFlash();
  EXPECT_EQ(Frames(10), (std::vector<Rim>{kWhite2, kWhite2, kWhite2, kWhite2, kRed2, kRed2, kRed2, kRed2, kOff, kOff}));
}

TEST_F(PawnTest, TheDyingFlashAlternatesAndBrightensWithoutEndAndStopsHitFlashes) {
  pawn_.ShowHitFlash();
  Frames(2);
  pawn_.ShowWaitDeadFlash();
  const Color red = Color::Red(), white = Color::White();
  const std::vector<Rim> expected{{red, 0},      {red, 0},      {white, 0},    {white, 0.2f}, {white, 0},    {white, 0},
                                  {red, 0.4f},   {red, 0.4f},   {white, 0.4f}, {white, 0.6f}, {white, 0},    {white, 0}};
  std::vector<Rim> got = Frames(6);
  pawn_.ShowHitFlash();       // no longer shows
  pawn_.ShowWaitDeadFlash();  // once only: it does not restart
  for (const Rim& r : Frames(6)) got.push_back(r);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].color, expected[i].color) << "frame " << i;
    EXPECT_FLOAT_EQ(got[i].power, expected[i].power) << "frame " << i;
  }
  Frames(595);
  EXPECT_EQ(pawn_.WaitDeadFlash()->Frame(), 607);
  EXPECT_EQ(RimOf(hull_).color, red);
  EXPECT_FLOAT_EQ(RimOf(hull_).power, float(606 / 3) * 0.2f) << "frame 606 is red, ever brighter";
}

TEST_F(PawnTest, DisposeLeavesTheRimOffAndForgetsTheFlashes) {
  pawn_.ShowHitFlash();
  Frames(5);
  ASSERT_EQ(RimOf(hull_), kRed2);
  pawn_.Dispose();
  EXPECT_EQ(RimOf(hull_), kOff);
  EXPECT_EQ(RimOf(body_), kOff);
  EXPECT_EQ(pawn_.HitFlash(), nullptr);
  pawn_.ShowHitFlash();
  pawn_.ShowWaitDeadFlash();
  Frames(3);
  EXPECT_EQ(RimOf(hull_), kOff) << "nothing flashes any more";
}

TEST_F(PawnTest, MuzzlesAttackPositionsAndDirectionsFallBackInOrder) {
  GameObject* muzzles[10];
  for (int i = 0; i < 10; ++i) muzzles[i] = &Child(tank_, "M", {float(i), 1, 0});
  pawn_.Muzzle = muzzles[0];
  pawn_.Muzzle1 = muzzles[1], pawn_.Muzzle2 = muzzles[2], pawn_.Muzzle3 = muzzles[3], pawn_.Muzzle4 = muzzles[4];
  pawn_.Muzzle5 = muzzles[5], pawn_.Muzzle6 = muzzles[6], pawn_.Muzzle7 = muzzles[7], pawn_.Muzzle8 = muzzles[8];
  pawn_.Muzzle9 = muzzles[9];
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(pawn_.GetMuzzle(i), muzzles[i]) << i;
    ExpectNear(pawn_.GetAttackPosition(i), {float(i), 1, 0});
  }
  EXPECT_EQ(pawn_.GetMuzzle(10), nullptr);
  EXPECT_EQ(pawn_.GetMuzzle(-1), nullptr);
  tank_.GetTransform().SetPosition({5, 0, 5});
  tank_.GetTransform().SetEulerAngles({-30, 0, 0});  // pitched up: forward (0, 0.5, 0.866)
  // Without a turret: the unit's position, its forward flattened (not renormalised).
  ExpectNear(pawn_.GetAttackPosition(10), {5, 0, 5});
  ExpectNear(pawn_.GetAttackDirection(), {0, 0, std::cos(30 * engine::math::kDeg2Rad)});
  EXPECT_EQ(pawn_.GetMasterMuzzle(), nullptr);
  EXPECT_EQ(pawn_.GetMuzzleFx(), &tank_);
  ExpectNear(pawn_.GetPosition(), {5, 0, 5});

  // With a turret (found by Init) that has a muzzle.
  GameObject& gun = Child(tank_, "Gun", {0, 2, 0});
  GameObject& muzzle = Child(gun, "Muzzle", {0, 0, 3});
  auto& turret = tank_.AddComponent<TurretScript>();
  turret.Init("Gun", false);
  pawn_.Init(1.5f);
  EXPECT_EQ(pawn_.Turret(), &turret);
  ExpectNear(pawn_.GetAttackPosition(-1), muzzle.GetTransform().Position());
  EXPECT_EQ(pawn_.GetMasterMuzzle(), &muzzle);
  EXPECT_EQ(pawn_.GetMuzzleFx(), &muzzle);
  ExpectNear(pawn_.GetAttackDirection(), turret.GetAttackDirection());
  GameObject& fx = Child(tank_, "Fx");
  pawn_.MuzzleFx = &fx;
  EXPECT_EQ(pawn_.GetMuzzleFx(), &fx);
}

TEST_F(PawnTest, TemplatesPresetTheFieldsAndNameMuzzlesOfTheirOwnTree) {
  nlohmann::json tree = nlohmann::json::parse(R"({
    "name": "Monster", "layer": 9,
    "components": [
      { "type": "Engine.CapsuleCollider", "fields": { "radius": 0.6, "height": 2 } },
      { "type": "PawnScript", "fields": { "PawnType": "Monster", "PawnID": 42, "Movable": true,
          "Muzzle": { "object": "Turret/Muzzle" }, "Muzzle1": { "object": "" },
          "Muzzle2": { "object": "Turret/Nowhere" }, "MuzzleFx": { "object": "Fx" } } },
      { "type": "TurretScript", "fields": { "RotateSpeed": 0.5 } }
    ],
    "children": [
      { "name": "Turret", "children": [ { "name": "Muzzle", "transform": { "position": [0, 1, 2] } } ] },
      { "name": "Fx" }
    ]
  })");
  ASSERT_TRUE(engine::ObjectTemplate::Validate(tree));
  engine::ObjectTemplate monster("Battle/Monster.prefab", tree);
  testsupport::LogCapture log;
  GameObject* go = engine::Instantiate(monster);
  ASSERT_NE(go, nullptr);
  auto* pawn = go->GetComponent<PawnScript>();
  ASSERT_NE(pawn, nullptr);
  EXPECT_EQ(pawn->PawnType, "Monster");
  EXPECT_EQ(pawn->PawnID, 42);
  EXPECT_TRUE(pawn->Movable);
  EXPECT_EQ(pawn->GetMuzzle(0), &go->GetTransform().Find("Turret/Muzzle")->GetGameObject());
  EXPECT_EQ(pawn->GetMuzzle(1), go) << "\"\" is the template's root";
  EXPECT_EQ(pawn->GetMuzzle(2), nullptr);
  EXPECT_TRUE(log.Contains("field 'Muzzle2' names \"Turret/Nowhere\", which is no object of the template"));
  EXPECT_EQ(pawn->GetMuzzleFx(), &go->GetTransform().Find("Fx")->GetGameObject());
  EXPECT_FLOAT_EQ(go->GetComponent<TurretScript>()->RotateSpeed, 0.5f);
  // Two instances name their own objects.
  GameObject* other = engine::Instantiate(monster);
  EXPECT_EQ(other->GetComponent<PawnScript>()->GetMuzzle(1), other);
}

class TurretTest : public BattleTest {
 protected:
  TurretTest() : tank_(Place("Tank", {0, 0, 0}, Layer::Player)), turret_(tank_.AddComponent<TurretScript>()) {
    Child(Child(tank_, "Turret"), "Gun", {0, 1, 0});
  }
  Transform& Gun() { return *tank_.GetTransform().Find("Turret/Gun"); }
  // The gun's heading in degrees, clockwise from +z.
  float Heading() {
    const Vector3 f = Gun().Forward();
    return std::atan2(f.x, f.z) * engine::math::kRad2Deg;
  }

  GameObject& tank_;
  TurretScript& turret_;
};

TEST_F(TurretTest, ReloadBindsTheGunByPathOrLogsItsFailureAndKeepsTheRest) {
  turret_.Reload("Turret/Gun", true);
  EXPECT_EQ(turret_.Turret(), &Gun().GetGameObject());
  EXPECT_EQ(turret_.MuzzleTrans(), nullptr) << "the gun has no child named Muzzle";
  // Columns: paths that find no gun (each a direct child of the one before).
  for (const char* path : {"Gun", "Turret/Muzzle", "", "Turret//Gun"}) {
    Logger::ResetState();
    turret_.Reload(path, false);
    ASSERT_FALSE(Logger::PendingErrors().empty()) << path;
    EXPECT_NE(Logger::PendingErrors().back().find(fmt::format("Tank.{} find turret fail", path)), std::string::npos)
        << Logger::PendingErrors().back();
    EXPECT_EQ(turret_.Turret(), &Gun().GetGameObject()) << "the other fields keep their values";
    EXPECT_TRUE(turret_.Aiming()) << path;
  }
  EXPECT_EQ(turret_.TurretName(), "Turret//Gun");
}

TEST_F(TurretTest, EachAimStepTurnsRotateSpeedOfTheRemainingTurn) {
  GameObject& target = Place("Target", {10, 7, 10}, 0);  // 45 degrees, far above: height is dropped
  turret_.Init("Turret/Gun", true);
  turret_.StartAim(&target);
  // Columns: the heading after each frame: 45 × (1 − 0.7^n).
  float expected = 0;
  for (int frame = 1; frame <= 6; ++frame) {
    Step();
    expected += (45 - expected) * 0.3f;
    EXPECT_NEAR(Heading(), expected, 1e-3f) << "frame " << frame;
  }
  EXPECT_NEAR(Gun().Forward().y, 0, 1e-6f) << "the height difference is dropped";
  // Straight above the gun there is no heading to turn to: it holds.
  const float before = Heading();
  target.GetTransform().SetPosition(Gun().Position() + Vector3(0, 5, 0));
  Step();
  EXPECT_NEAR(Heading(), before, 1e-4f);
  target.GetTransform().SetPosition({10, 7, 10});
  Step();
  expected += (45 - expected) * 0.3f;
  EXPECT_NEAR(Heading(), expected, 1e-3f);
  turret_.StartAim(nullptr);
  Step();
  EXPECT_EQ(turret_.AimTarget(), &target.GetTransform()) << "StartAim with none keeps the target";
  // A pause holds the gun; clearing it steps at once.
  const float held = Heading();
  turret_.PauseAim(true);
  Step(3);
  EXPECT_NEAR(Heading(), held, 1e-4f);
  turret_.PauseAim(false);
  EXPECT_NEAR(Heading(), held + (45 - held) * 0.3f, 1e-3f);
  // The ratio multiplies the fraction; 0 stops all turning.
  turret_.AimRatio(0);
  const float stopped = Heading();
  Step(3);
  EXPECT_NEAR(Heading(), stopped, 1e-4f);
  turret_.AimRatio(2);
  Step();
  EXPECT_NEAR(Heading(), stopped + (45 - stopped) * 0.6f, 1e-3f);
  // StopAim sets the gun straight at once. Without a target the next step turns towards
  // the hull's heading, from where the last step left the gun.
  const float last = Heading();
  turret_.StopAim();
  EXPECT_NEAR(Heading(), 0, 1e-4f);
  EXPECT_EQ(turret_.AimTarget(), nullptr);
  tank_.GetTransform().SetEulerAngles({0, 90, 0});
  turret_.AimRatio(1);
  Step();
  EXPECT_NEAR(Heading(), last + (90 - last) * 0.3f, 1e-2f) << "towards the hull's heading, by the same fraction";
}

TEST_F(TurretTest, RotateTurnsTheGunOverTimeAndAPausedStepTakesItAsTheNextStart) {
  GameObject& target = Place("Target", {0, 0, 10}, 0);  // straight ahead
  turret_.Init("Turret/Gun", false);
  turret_.StartAim(&target);
  turret_.PauseAim(true);
  turret_.Rotate({1, 0, 0}, 0.25f);
  Step(8);
  EXPECT_NEAR(Heading(), 45, 1e-2f) << "half way, linearly";
  Step(8);
  EXPECT_NEAR(Heading(), 90, 1e-2f);
  turret_.TryAim();  // paused: no turn, but the turned gun is where the next step starts
  EXPECT_NEAR(Heading(), 90, 1e-2f);
  turret_.PauseAim(false);
  EXPECT_NEAR(Heading(), 90 * 0.7f, 1e-2f);
}

TEST_F(TurretTest, TheAttackPositionIsTheMuzzleOrJustAboveAndAheadOfTheGun) {
  turret_.Init("Turret/Gun", false);
  Gun().SetEulerAngles({0, 90, 0});
  ExpectNear(turret_.GetAttackDirection(), {1, 0, 0});
  ExpectNear(turret_.GetAttackPosition(), Vector3(0, 1, 0) + Vector3(0, 0.2f, 0) + 0.2f * Vector3(1, 0, 0));
  GameObject& muzzle = Child(Gun().GetGameObject(), "Muzzle", {0, 0, 2});
  turret_.Reload("Turret/Gun", false);
  EXPECT_EQ(turret_.MuzzleTrans(), &muzzle.GetTransform());
  ExpectNear(turret_.GetAttackPosition(), {2, 1, 0});
  // An unbound turret answers the unit's own position and heading.
  TurretScript& loose = Place("Loose", {3, 0, 4}, 0).AddComponent<TurretScript>();
  loose.Init("Nothing", false);
  ExpectNear(loose.GetAttackPosition(), {3, 0, 4});
  ExpectNear(loose.GetAttackDirection(), {0, 0, 1});
}

}  // namespace
}  // namespace battletest
