// The player's tank: moves through its character controller, never below the ground,
// shoves monsters at a third of its motion, is knocked back in shrinking steps while its
// own moves are refused, keeps its gun on the hull, aims the camera, fits the gun's
// wind-up, and scrolls its tracks with the distance driven.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "BattleFixture.h"
#include "battle/framework/BattleConfig.h"
#include "battle/units/MasterAnimator.h"
#include "battle/units/MasterMoveRepulsed.h"
#include "engine/animation/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace battletest {
namespace {

using battle::MasterScript;
using engine::physics::CollisionFlags;

// Drives a tank from LoadMaster through its public calls and compares where it, its gun, its
// camera point and its tracks end up. Move acts at once, so its result is read straight after the
// call, while the knock-back, the gun, the wind-up and the tracks advance only with Step. The
// current tank is shared state behind MasterScript::Master(). Tests that build a tank for each row
// therefore destroy it, and the monster it met, before the next row.
class Master : public BattleTest {
 protected:
  MasterScript& Tank(Vector3 feet = Vector3(0)) { return LoadMaster(feet); }
  static Vector3 Pos(const MasterScript& m) { return m.GetTransform().Position(); }
};

TEST_F(Master, InitMakesTheTankCurrentAndDisposeClearsIt) {
  MasterScript& m = Tank();
  EXPECT_EQ(MasterScript::Master(), &m);
  ASSERT_NE(m.Anim(), nullptr);
  EXPECT_NE(m.Pusher(), nullptr);
  m.Dispose();
  EXPECT_EQ(MasterScript::Master(), nullptr);
  EXPECT_EQ(m.Anim(), nullptr);
  // A disposed tank can still be asked to move: it answers None and stays where it is.
  EXPECT_EQ(m.Move({1, 0, 0}), CollisionFlags::None) << "no controller after Dispose";
  EXPECT_VEC_NEAR(Pos(m), Vector3(0), 1e-6f);
  // A destroyed tank is no longer current either.
  MasterScript& other = Tank({5, 0, 0});
  // Destroyed without a call to Dispose, so destruction alone has to clear the current tank.
  Object::DestroyImmediate(&other.GetGameObject());
  EXPECT_EQ(MasterScript::Master(), nullptr);
}

TEST_F(Master, MoveNeverTakesTheTankBelowTheGround) {
  // Columns: start height, motion, end position.
  struct Row {
    float height;
    Vector3 motion, end;
  };
  // Only the height is held at 0; motion along the ground is kept. From height 1 a fall of 5 ends
  // at 0 and not at -4, and from 0 the motion (0, -1, 1) still gains its 1 in z.
  const Row rows[] = {
      {1.0f, {0, -5, 0}, {0, 0, 0}},
      {1.0f, {2, -0.25f, 0}, {2, 0.75f, 0}},
      {0.0f, {0, -1, 1}, {0, 0, 1}},
      {0.5f, {0, -0.5f, 0}, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    MasterScript& m = Tank({0, r.height, 0});
    m.Move(r.motion);
    EXPECT_VEC_NEAR(Pos(m), r.end, 1e-4f) << "from " << r.height;
    // Fails only when the tank stands at or below 0 and isn't grounded. Being grounded above 0 is
    // allowed.
    EXPECT_TRUE(m.isGrounded() == (Pos(m).y <= 0) || m.isGrounded());
    Object::DestroyImmediate(&m.GetGameObject());
  }
}

TEST_F(Master, KnockBackStepsShrinkAndRefuseMovesUntilOver) {
  MasterScript& m = Tank();
  m.BeRepulsed({2, 0, 0}, 2.0f);
  // Moves are refused from the call on, before the first step has been made.
  EXPECT_EQ(m.Move({0, 0, 1}), CollisionFlags::None);
  std::vector<float> xs;
  for (int i = 0; i < 3; ++i) {
    Step();
    xs.push_back(Pos(m).x);
    // The third step is the last: the knock-back is gone after it, so there is nothing left to
    // refuse the move.
    if (i < 2) {
      EXPECT_NE(m.Repulsed(), nullptr) << "step " << i;
      EXPECT_EQ(m.Move({0, 0, 1}), CollisionFlags::None) << "refused during step " << i;
    }
  }
  ASSERT_EQ(xs.size(), 3u);
  // The steps are 2, 1 and 0.5, each half of the one before, which puts the tank at 2, 3 and 3.5.
  EXPECT_NEAR(xs[0], 2.0f, 1e-4f);
  EXPECT_NEAR(xs[1], 3.0f, 1e-4f);
  EXPECT_NEAR(xs[2], 3.5f, 1e-4f);
  // Refused moves are lost, not saved up and made afterwards.
  EXPECT_NEAR(Pos(m).z, 0.0f, 1e-6f) << "no move went through during the knock-back";
  EXPECT_EQ(m.Repulsed(), nullptr) << "dropped once over";
  m.Move({0, 0, 1});
  EXPECT_NEAR(Pos(m).z, 1.0f, 1e-4f);
}

TEST_F(Master, KnockBackWithoutDirectionStillBlocksForItsSteps) {
  MasterScript& m = Tank();
  m.BeRepulsed(Vector3(0), 3.0f);
  // A new knock-back replaces the running one.
  Step();
  m.BeRepulsed({0, 0, -1}, 1.0f);
  // The replaced knock-back had already run for a frame, so a count of 0 shows that the new one
  // starts afresh.
  EXPECT_EQ(m.Repulsed()->MoveCount(), 0);
  // Replaces the push along -z before any Step, so that push must leave no trace in the final
  // position.
  m.BeRepulsed(Vector3(0), 3.0f);
  int refused = 0;
  for (int i = 0; i < 3; ++i) {
    // Counts a frame only if the move was refused and the tank has not left x = 0, so a move that
    // went through with None as its answer would not count.
    refused += m.Move({1, 0, 0}) == CollisionFlags::None && Pos(m).x == 0.0f;
    Step();
  }
  EXPECT_EQ(refused, 3);
  EXPECT_VEC_NEAR(Pos(m), Vector3(0), 1e-6f);
  EXPECT_EQ(m.Repulsed(), nullptr);
}

TEST_F(Master, PushingMonstersSlowsTheTankToAThirdAndAStuckOneStopsIt) {
  // Columns: monster movable; tank's and monster's travel along z for a 0.9 motion.
  struct Row {
    bool movable;
    float tank, monster;
  };
  // A third of 0.9 is 0.3, and tank and monster travel it together. A monster that can't move
  // holds the tank at 0, as no share of the motion is left.
  const Row rows[] = {{true, 0.3f, 0.3f}, {false, 0.0f, 0.0f}};
  for (const Row& r : rows) {
    MasterScript& m = Tank();
    MonsterScript& monster = Walker({0, 0, 2}, 20);
    monster.Init(r.movable, nullptr, Layer::StaticBlockLayer);
    const Vector3 before = monster.GetTransform().Position();
    m.Move({0, 0, 0.9f});
    EXPECT_NEAR(Pos(m).z, r.tank, 1e-4f) << (r.movable ? "movable" : "stuck");
    EXPECT_NEAR(monster.GetTransform().Position().z - before.z, r.monster, 1e-4f);
    Object::DestroyImmediate(&m.GetGameObject());
    Object::DestroyImmediate(&monster.GetGameObject());
  }
  // Nothing in the way: the whole motion.
  MasterScript& m = Tank();
  m.Move({0, 0, 0.9f});
  EXPECT_NEAR(Pos(m).z, 0.9f, 1e-4f);
}

TEST_F(Master, AListenerOfAPushedMonsterMayDisposeDestroyOrKnockBackTheTank) {
  // Columns: what the monster's distance listener does to the tank in the middle of Move.
  const std::pair<const char*, std::function<void(MasterScript&)>> rows[] = {
      {"dispose", [](MasterScript& m) { m.Dispose(); }},
      {"destroy", [](MasterScript& m) { Object::DestroyImmediate(&m.GetGameObject()); }},
      {"knock back", [](MasterScript& m) { m.BeRepulsed({0, 0, -1}, 1); }},
  };
  for (const auto& [what, act] : rows) {
    MasterScript& m = Tank();
    // Reads as null once the tank is destroyed, which lets the listener and the checks below ask
    // whether it still exists.
    const engine::Ref<MasterScript> tank(&m);
    MonsterScript& monster = Walker({0, 0, 1.2f}, 21);
    monster.StartMoveEvent();
    bool acted = false;
    // act is copied by name because a structured binding can't be captured directly before C++20.
    monster.onMove.Add([&, act = act](float) {
      // Only the first distance mark acts; a later one in the same Move would dispose or knock
      // back the tank a second time.
      if (!acted && tank.Get()) act(*tank.Get());
      acted = true;
    });
    // The push runs listeners in the middle of Move. Afterwards Move has to find out that its tank
    // is gone, disposed or knocked back, and give up the rest of the motion.
    EXPECT_EQ(m.Move({0, 0, 3}), CollisionFlags::None) << what;
    EXPECT_TRUE(acted) << what << ": the push made a distance mark";
    if (MasterScript* alive = tank.Get()) {
      EXPECT_NEAR(Pos(*alive).z, 0.0f, 1e-6f) << what << ": the tank did not move";
      Object::DestroyImmediate(&alive->GetGameObject());
    }
    Object::DestroyImmediate(&monster.GetGameObject());
  }
}

TEST_F(Master, WallsStopTheTank) {
  MasterScript& m = Tank();
  Wall({0, 1, 2}, {4, 2, 1});
  // A motion of 3 would end beyond the wall's far face at 2.5, so the tank has to be stopped on
  // the way, not just at its end position.
  const CollisionFlags f = m.Move({0, 0, 3});
  EXPECT_TRUE(Any(f & CollisionFlags::Sides));
  EXPECT_LE(Pos(m).z, 1.0f + 1e-4f) << "its side stops at the wall's face (1.5)";
  EXPECT_GT(Pos(m).z, 0.8f);
}

TEST_F(Master, CameraAimPointKeepsOffTheWallsAndLeansTowardsTheBoss) {
  // Columns: tank x, boss x (NaN for none), aim point x.
  struct Row {
    float x;
    std::optional<float> boss;
    float aim;
  };
  // Without a boss, x is held within 4 of the room's centre: 8 gives 4. With a boss it is the
  // tank's x plus the gap to the boss, at most 6 either way: 0 and 10 give 6, 8 and 9 give 9, -9
  // and -20 give -15, which is beyond the wall.
  const Row rows[] = {
      {8, {}, 4},   {-9, {}, -4},  {2, {}, 2}, {0, {}, 0}, {-4, {}, -4}, {4, {}, 4},
      {0, 10, 6},   {0, -3, -3},   {8, 9, 9},  {-9, -20, -15},
  };
  MasterScript& m = Tank();
  Step();  // a frame time for the camera's fraction
  // A room 20 wide around x = 0, hence walls at -10 and 10.
  m.SetRoomInfo(0, 0, 20, 10);
  EXPECT_FLOAT_EQ(m.RoomLeftWallX(), -10);
  EXPECT_FLOAT_EQ(m.RoomRightWallX(), 10);
  GameObject& boss = GameObject::Create("Boss");
  for (const Row& r : rows) {
    m.GetTransform().SetPosition({r.x, 0, 3});
    boss.GetTransform().SetPosition({r.boss.value_or(0), 0, 9});
    // A row without a boss passes null, so the place given to the boss object above has no effect
    // there.
    m.SetAdjustCamera(true, r.boss ? &boss : nullptr);
    EXPECT_VEC_NEAR(m.GetCameraTargetPosition(), Vector3(r.aim, 0, 3), 1e-5f) << "tank at " << r.x;
    // The fraction grows with the frame time: about 0.047 with a boss and 0.066 without, at 1/64
    // second.
    EXPECT_FLOAT_EQ(m.GetCameraLerp(), float((r.boss ? 3.0 : 4.2) * kFrame));
  }
  // Switched off, the camera aims at the tank itself: 8 is no longer held to 4, and the boss
  // passed along is ignored.
  m.SetAdjustCamera(false, &boss);
  m.GetTransform().SetPosition({8, 0, 3});
  EXPECT_VEC_NEAR(m.GetCameraTargetPosition(), Vector3(8, 0, 3), 1e-6f);
}

TEST_F(Master, GunRidesOnTheAnchorAndTheFixedChildStaysUnturned) {
  MasterScript& m = Tank();
  GameObject* gun = m.GetTransform().Find("Gun") ? &m.GetTransform().Find("Gun")->GetGameObject() : nullptr;
  ASSERT_NE(gun, nullptr);
  m.GetTransform().SetRotation(engine::math::Euler(0, 90, 0));
  m.Move({3, 0, 0});
  // Turn and move come first: the gun is checked after a frame has run, against the anchor's place
  // at that time.
  Step();
  const Vector3 anchor = m.GetTransform().Find("Hull/Anchor")->Position();
  EXPECT_VEC_NEAR(gun->GetTransform().Position(), anchor, 1e-5f);
  const auto q = m.FixedRotation.Get()->GetTransform().Rotation();
  // A w of 1 or -1 is no rotation at all, since q and -q are the same turn; hence the absolute
  // value.
  EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-6f);
}

TEST_F(Master, AnimatorFansCommandsOutAndTheWindUpIsFitted) {
  MasterScript& m = Tank();
  battle::MasterAnimator& anim = *m.Anim();
  engine::Animator* gun = anim.TurretAnimator();
  ASSERT_NE(gun, nullptr);
  // The gun's animator is not among these two. Walk reaches it all the same, but the walk speed
  // doesn't.
  ASSERT_EQ(anim.Count(), 2) << "the tank's and the hull's";
  anim.Walk(true);
  anim.SetWalkSpeed(2.5f);
  EXPECT_TRUE(gun->GetBool("Walk"));
  EXPECT_FLOAT_EQ(gun->GetFloat("WalkSpeed"), 0.0f) << "not on the gun";
  for (int i = 0; i < anim.Count(); ++i) {
    EXPECT_TRUE(anim.Get(i)->GetBool("Walk"));
    EXPECT_FLOAT_EQ(anim.Get(i)->GetFloat("WalkSpeed"), 2.5f);
  }
  // Columns: wind-up time asked, speed the state gets (its length is 0.5).
  const std::pair<float, float> rows[] = {{0.25f, 2.0f}, {1.0f, 0.5f}, {0.0f, 1000.0f}, {-1.0f, 1000.0f}};
  for (auto [time, speed] : rows) {
    anim.Attack("Fire", time, 1.5f);
    EXPECT_FLOAT_EQ(gun->GetFloat("AttackSpeed"), 1.5f);
    // AttackSpeed can be read at once, but the wind-up's speed is checked only after a frame.
    Step();
    EXPECT_FLOAT_EQ(gun->GetFloat("AttackPreSpeed"), speed) << "wind-up of " << time;
    anim.BreakAttack();
    Step(2);
  }
  EXPECT_EQ(anim.Get(0)->GetFloat("AttackPreTime"), 0.0f) << "the hull's animators get no attack";
}

TEST_F(Master, TracksScrollWithTheDistanceDrivenOrTheirStandingSpeed) {
  // Columns: WaitSpeed, Dir, motion per frame, frames, offset y expected.
  struct Row {
    float wait, dir;
    Vector3 motion;
    int frames;
    float offset;
  };
  // Standing, the offset is WaitSpeed × Dir × seconds: 0.5 × -1 × 1 = -0.5. Driving, it is
  // distance × Dir × 0.3: 16 frames of 0.125 are 2 units and give 0.6, with nothing added for
  // WaitSpeed. Motion along x counts like motion along z.
  const Row rows[] = {
      {0.0f, 1, Vector3(0), 64, 0.0f},
      {0.5f, -1, Vector3(0), 64, -0.5f},
      {0.5f, 1, {0, 0, 0.125f}, 16, 2.0f * 0.3f},
      {0.0f, -1, {0.125f, 0, 0}, 8, -1.0f * 0.3f},
  };
  for (const Row& r : rows) {
    MasterScript& m = Tank();
    auto& vehicle = *m.GetComponent<battle::VehicleScript>();
    GameObject& track = GameObject::Create("Track");
    track.GetTransform().SetParent(&m.GetTransform(), false);
    auto& renderer = track.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMaterial(std::make_shared<engine::Material>("Unlit/Texture", "Track"));
    // The null entry is skipped, which leaves one material to collect.
    vehicle.SetTrackRender({&renderer, nullptr});
    vehicle.WaitSpeed = r.wait;
    vehicle.Dir = r.dir;
    Step();  // Start collects the track material
    ASSERT_EQ(vehicle.TrackMaterialCount(), 1);
    // Read after the first Step, as that frame may already have scrolled the tracks.
    const float start = vehicle.UvOffset().y;
    for (int i = 0; i < r.frames; ++i) {
      // Moved before the Step, so that each frame finds the distance driven for it.
      m.Move(r.motion);
      Step();
    }
    EXPECT_NEAR(vehicle.UvOffset().y - start, r.offset, 1e-4f) << "wait " << r.wait << " dir " << r.dir;
    EXPECT_NEAR(renderer.GetMaterial()->GetTextureOffset("_Main_Tex").y, vehicle.UvOffset().y, 1e-6f);
    EXPECT_TRUE(renderer.HasMaterialInstance()) << "the tank's own track material";
    Object::DestroyImmediate(&m.GetGameObject());
  }
}

TEST_F(Master, ShowTailSwitchesTheTrailObjects) {
  MasterScript& m = Tank();
  auto& vehicle = *m.GetComponent<battle::VehicleScript>();
  GameObject& tail = GameObject::Create("Tail");
  auto& ps = tail.AddComponent<engine::ParticleSystem>();
  vehicle.SetTail({&ps});
  // Off first, then on: the second check can't pass just because the object was never switched.
  vehicle.ShowTail(false);
  EXPECT_FALSE(tail.ActiveSelf());
  vehicle.ShowTail(true);
  EXPECT_TRUE(tail.ActiveSelf());
}

}  // namespace
}  // namespace battletest
