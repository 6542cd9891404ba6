// The monster's animation: MonsterAnimator's commands reaching every animator of the
// template, and the state behaviours that controllers name (fitted wind-up and birth
// states, idle resets, hit moments with their muzzles, counted-down shots), reporting to
// the owner monster and never past a MonsterLod.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "BattleFixture.h"
#include "battle/framework/TurretScript.h"
#include "battle/units/MonsterAnimator.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AnimatorController.h"

namespace battletest {
namespace {

using engine::Animator;

class MonsterAnimation : public BattleTest {
 protected:
  // The template's monster, set up with its turret, its animators past their birth state.
  MonsterScript& Ready() {
    GameObject& go = LoadMonster({0, 0, 0});
    MonsterScript& m = *go.GetComponent<MonsterScript>();
    engine::Transform* turret = go.GetTransform().Find("Turret");
    m.Init(true, turret ? turret->GetGameObject().GetComponent<battle::TurretScript>() : nullptr, Layer::StaticBlockLayer);
    log.Watch(m);
    Step(2);
    return m;
  }
  static Animator& Body(MonsterScript& m) { return *m.GetComponent<Animator>(); }
  static bool In(const Animator& a, const char* state) { return a.GetCurrentAnimatorStateInfo(0).IsName(state); }

  MonsterLog log;
};

TEST_F(MonsterAnimation, CommandsSetTheSharedParametersOnEveryAnimator) {
  MonsterScript& m = Ready();
  battle::MonsterAnimator& anim = *m.Anim();
  Animator& body = Body(m);
  Animator& gun = *anim.Get(0);
  Animator& far = *anim.Get(2);
  anim.Walk(true, 0.7f);
  anim.WalkBack(true);
  anim.Aim(true);
  anim.DrillDown();
  anim.SetInteger("Shots", 9);
  for (Animator* a : {&body, &far}) {
    EXPECT_TRUE(a->GetBool("Walk"));
    EXPECT_FLOAT_EQ(a->GetFloat("WalkTime"), 0.7f);
    EXPECT_TRUE(a->GetBool("WalkBack"));
    EXPECT_TRUE(a->GetBool("Drill"));
    EXPECT_EQ(a->GetInteger("Shots"), 9);
  }
  EXPECT_TRUE(gun.GetBool("Aim")) << "the gun's own controller hears what it has";
  Step(1);
  EXPECT_TRUE(gun.GetCurrentAnimatorStateInfo(0).IsName("Aiming"));
  EXPECT_TRUE(In(body, "Walk"));
  anim.DrillUp();
  EXPECT_FALSE(body.GetBool("Drill"));
  // The commands that skip an animator without a controller, and those that do not mind.
  far.SetController(nullptr);
  anim.Born(3);
  anim.Attack("Attack", 0.5f, 2);
  EXPECT_FLOAT_EQ(body.GetFloat("BornTime"), 3);
  EXPECT_FLOAT_EQ(body.GetFloat("AttackSpeed"), 2);
  EXPECT_TRUE(body.GetBool("Attack"));
  anim.SetTrigger("BreakAttack");
  anim.Freeze();
  for (int i = 0; i < anim.Count(); ++i) EXPECT_FALSE(anim.Get(i)->Enabled()) << i;
  // Frozen where it was.
  const float t = body.GetCurrentAnimatorStateInfo(0).normalizedTime;
  Step(10);
  EXPECT_EQ(body.GetCurrentAnimatorStateInfo(0).normalizedTime, t);
  // Gone animators are skipped.
  Object::DestroyImmediate(&gun);
  anim.Walk(false, 1);
  EXPECT_EQ(anim.Get(0), nullptr);
}

// The wind-up state (1 s long) asked to last AttackPreTime. Columns: AttackPreTime; the
// AttackPreSpeed written on entry; the frames until the attack plays (0: in the frame the
// wind-up was entered). The rows run one after another, each wind-up starting at the
// multiplier the one before left.
TEST_F(MonsterAnimation, TheWindUpIsFittedToTheTimeAskedFor) {
  struct Row {
    float time, speed;
    int frames;
  } rows[] = {{0.25f, 4, 16}, {0.5f, 2, 32}, {1.5f, 1.0f / 1.5f, 96}, {0, 1000, 0}, {-1, 1000, 0}, {0.25f, 4, 16}};
  MonsterScript& m = Ready();
  Animator& body = Body(m);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.time);
    ASSERT_TRUE(In(body, "Idle"));
    m.Anim()->Attack("Attack", r.time, 1);
    Step(1);
    EXPECT_NEAR(body.GetFloat("AttackPreSpeed"), r.speed, 1e-4f);
    const int played = In(body, "Attack") ? 0 : 1 + StepUntil([&] { return In(body, "Attack"); }, 200);
    EXPECT_NEAR(played, r.frames, 1);
    StepUntil([&] { return In(body, "Idle"); }, 200);
  }
}

TEST_F(MonsterAnimation, TheBirthStateIsFittedToTheBirthTime) {
  GameObject& go = LoadMonster({0, 0, 0});
  MonsterScript& m = *go.GetComponent<MonsterScript>();
  m.Init(true, nullptr, 0);
  log.Watch(m);
  m.Anim()->Born(0.5f);
  const int frames = StepUntil([&] { return log.Count("reset") > 0; }, 200);
  EXPECT_NEAR(frames, 32, 1) << "idle entered when the birth state's half second is over";
  EXPECT_FLOAT_EQ(Body(m).GetFloat("BornSpeed"), 2);
  EXPECT_EQ(log.Count("reset"), 1u) << "only the body reports: the stand-in's animator is under a MonsterLod";
}

TEST_F(MonsterAnimation, AnAttackHitsOncePerVisitWithItsMuzzlesAndCountsItsShotsDown) {
  MonsterScript& m = Ready();
  Animator& body = Body(m);
  Animator& far = *m.Anim()->Get(2);
  log.Clear();
  for (int attack = 1; attack <= 4; ++attack) {
    SCOPED_TRACE(attack);
    m.Anim()->Attack("Attack", 0.25f, 1);
    StepUntil([&] { return In(body, "Attack"); }, 100);
    const int frames = StepUntil([&] { return log.Count("hit 0 2") == size_t(attack); }, 100);
    // The first update past 0.4 of the one-second state: 26/64 in, give or take the part
    // of a frame the wind-up left.
    EXPECT_NEAR(frames, 26, 1);
    EXPECT_EQ(body.GetInteger("Shots"), 3 - attack);
    EXPECT_EQ(far.GetInteger("Shots"), 3 - attack) << "counted down there too, reported nowhere";
    StepUntil([&] { return In(body, "Idle"); }, 100);
    EXPECT_EQ(log.Count("hit 0 2"), size_t(attack));
  }
  const MonsterAnimatorHit& hit = log.hits.back();
  EXPECT_EQ(std::vector<int>({hit.MuzzleIndex, hit.MuzzleIndex1, hit.MuzzleIndex2, hit.MuzzleIndex3, hit.MuzzleIndex4,
                              hit.MuzzleIndex5}),
            std::vector<int>({0, 2, -1, -1, -1, -1}));
  // Broken off before its moment, the attack hits as it is left.
  m.Anim()->Attack("Attack", 0.25f, 1);
  StepUntil([&] { return In(body, "Attack"); }, 100);
  Step(10);
  m.Anim()->BreakAttack();
  Step(1);
  EXPECT_TRUE(In(body, "Idle"));
  EXPECT_EQ(log.Count("hit 0 2"), 5u);
}

// One attack state of length 1 on a controller of the test's own, under a monster.
// Columns: HitNormalizedTime; HitEvent; whether the state loops; the frame after entry in
// which it is left (0: not within the test's two seconds); the hits raised; the frame of
// the hit. The state plays the whole frame it is entered in, so frame k is (k + 1)/64 in.
TEST_F(MonsterAnimation, TheHitMomentIsTheFirstUpdatePastItsTimeOrTheStatesEnd) {
  struct Row {
    float at;
    bool event, loop;
    int leaveAfter;
    size_t hits;
    int hitFrame;
  } rows[] = {
      {0.4f, true, true, 0, 1, 25},    // 26/64 in; looping for two seconds, one hit all the same
      {0.9f, true, false, 38, 1, 38},  // left at 60 %: hit when left
      {0.4f, false, true, 0, 0, 0},    // no hit at all
      {0.0f, true, false, 0, 1, 1},    // the first update
  };
  MonsterScript& m = Walker({0, 0, 0}, 7);
  log.Watch(m);
  for (const Row& r : rows) {
    SCOPED_TRACE(fmt::format("at {} event {} loop {} leave {}", r.at, r.event, r.loop, r.leaveAfter));
    auto controller = engine::AnimatorController::FromJson("Test/Hit.controller", nlohmann::json::parse(fmt::format(R"({{
      "parameters": [{{"name": "Go", "type": "trigger"}}, {{"name": "Leave", "type": "trigger"}}],
      "layers": [{{"states": [
        {{"name": "Idle", "transitions": [{{"to": "Hit", "conditions": [{{"parameter": "Go", "mode": "if"}}]}}]}},
        {{"name": "Hit", "length": 1, "loop": {},
          "behaviours": [{{"type": "MonsterAnimStateScript",
                           "fields": {{"HitNormalizedTime": {}, "HitEvent": {}, "MuzzleIndex": 4, "MuzzleIndex1": 1}}}}],
          "transitions": [{{"to": "Idle", "conditions": [{{"parameter": "Leave", "mode": "if"}}]}}]}}]}}]}})",
                                                                                                     r.loop, r.at, r.event)));
    ASSERT_TRUE(controller) << controller.Error();
    GameObject& holder = GameObject::Create("Skin");
    holder.GetTransform().SetParent(&m.GetTransform());
    Animator& a = holder.AddComponent<Animator>();
    a.SetController(*controller);
    std::vector<int> frames;
    int frame = 0;
    const engine::ListenerId id = m.onAnimHit.Add([&](const MonsterAnimatorHit& h) {
      EXPECT_EQ(h.MuzzleIndex, 4);
      EXPECT_EQ(h.MuzzleIndex1, 1);
      frames.push_back(frame);
    });
    Step(1);
    a.SetTrigger("Go");
    Step(1);
    ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    for (frame = 1; frame <= 128; ++frame) {
      if (frame == r.leaveAfter) a.SetTrigger("Leave");
      Step(1);
    }
    ASSERT_EQ(frames.size(), r.hits);
    if (r.hits) {
      EXPECT_EQ(frames[0], r.hitFrame);
    }
    m.onAnimHit.Remove(id);
    Object::DestroyImmediate(&holder);
  }
}

}  // namespace
}  // namespace battletest
