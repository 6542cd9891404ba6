// Monsters as the scripts reach them: the classes as globals, a monster built, moved by
// every kind, knocked back and probed from Lua with its events in Lua functions, the
// template's animation states reporting to Lua, the pusher from Lua, and replacements of
// the monster's methods, its movement kinds' and its state behaviours'.

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/animation/Animator.h"
#include "engine/hotfix/Slots.h"

namespace battletest {
namespace {

// Each test runs Lua chunks against one battle scene and steps frames between them. A first chunk
// builds or fetches monsters and starts something, Step lets the frames pass, and a later chunk,
// Eval or a C++ expectation reads the outcome. The chunks of a test share Lua globals such as
// rows, m and hits, while a local ends with its chunk, so whatever must be checked after a Step
// has to be global. Objects made in C++ reach Lua through SetGlobal. A frame lasts 1/64 second,
// which the expected distances and the step counts rely on.
class MonsterScripts : public BattleTest {};

// The list is written out by hand, so a class bound later is covered only once its name is added
// here. The name is also the assert's message and tells which class failed. A fresh
// MonsterAnimatorHit holds -1, an index for which GetMuzzle finds no muzzle.
TEST_F(MonsterScripts, EveryClassIsAGlobalOfItsOwnName) {
  Run(R"lua(
    local names = {"MonsterScript", "MonsterAnimatorHit", "MonsterAnimator", "MonsterMoveEventGen",
                   "MonsterMeleeColliderScript", "MonsterLod", "IMonsterBorn", "MonsterBornThrow", "MonsterBornWalk",
                   "IMonsterMove", "MonsterMoveToDir", "MonsterMoveByPath", "MonsterMoveToTarget", "MonsterJumpToDir",
                   "MonsterMoveVertical", "MonsterSplitMoveToDir", "MonsterMoveSineToDir", "MonsterMoveRepulsed",
                   "MonsterAttackPreStateScript", "MonsterBornStateScript", "MonsterIdleStateScript",
                   "MonsterAnimStateScript", "PawnPusher"}
    for _, name in ipairs(names) do assert(tostring(_G[name]) == "class " .. name, name) end
    assert(math.abs(MonsterScript.AimRotateSpeed - 0.3) < 1e-6)
    local hit = MonsterAnimatorHit()
    assert(hit.MuzzleIndex == -1 and hit.MuzzleIndex5 == -1)
  )lua");
}

// The second script checks the monsters through the global rows, where the listeners have
// collected the end reports and the last distance mark. In the last row the refused second call
// must leave the walk begun by the first one running, or the check of its kind fails.
TEST_F(MonsterScripts, AMonsterMovesByEveryKindAndReportsToLua) {
  Run(R"lua(
    local function place(name, layer, x, y, z)
      local go = Engine.GameObject(name)
      go.layer = layer
      go.transform.position = Engine.Vector3(x, y, z)
      return go
    end
    local wall = place("Wall", Layer.TileWall, 25, 1, -3)
    wall:AddComponent(Engine.BoxCollider).size = Engine.Vector3(100, 2, 1)
    target = place("Target", 0, 10, 1, 10)
    -- One monster per kind, 5 apart along x, each body centred 1 above the ground.
    rows = {
      {"MonsterMoveToDir", function(m) m:MoveToDir(1, Engine.Vector3(0, 0, 1), 4, Layer.StaticBlockLayer, false) end},
      {"MonsterMoveToDir", function(m) m:MoveBackToDir(1, Engine.Vector3(0, 0, 1), 4, Layer.StaticBlockLayer) end},
      {"MonsterMoveByPath", function(m) m:MoveByPath2(1, 4, m.transform.position + Engine.Vector3(0, 0, 9),
                                                      Engine.Vector3(0, 0, 0), Layer.StaticBlockLayer) end},
      {"MonsterMoveToTarget", function(m) m:MoveToTarget(1, target.transform, 4, Layer.StaticBlockLayer) end},
      {"MonsterJumpToDir", function(m) m:JumpToDir(1, Engine.Vector3(0, 0, 1), 4) end},
      {"MonsterMoveVertical", function(m) m:MoveVertical(1, 3) end},
      {"MonsterSplitMoveToDir", function(m) m:SplitMove(1, Engine.Vector3(0, 0, 1), 4, 0.5, 0) end},
      {"MonsterMoveSineToDir", function(m) m:MoveSineToDir(1, Engine.Vector3(0, 0, 1), 4, 2, 0.5, Layer.StaticBlockLayer) end},
      {"MonsterMoveToDir", function(m)
        assert(m:TryMoveStraightToPosition(1, m.transform.position + Engine.Vector3(0, 0, 5), 4, Layer.StaticBlockLayer))
        assert(not m:TryMoveStraightToPosition(1, m.transform.position + Engine.Vector3(0, 0, -9), 4, Layer.StaticBlockLayer))
      end},
    }
    for i, row in ipairs(rows) do
      local go = place("Monster" .. i, Layer.Monster, 5 * i, 1, 0)
      go:AddComponent(Engine.CapsuleCollider)
      local m = go:AddComponent(MonsterScript)
      m:Init(true, nil, Layer.StaticBlockLayer)
      row.monster, row.ends, row.marks, row.start = m, {}, 0, go.transform.position
      m.onMoveEnd:Add(function(ended) row.ends[#row.ends + 1] = ended end)
      m.onMove:Add(function(mark) row.marks = mark end)
      m:StartMoveEvent()
      row[2](m)
      local kind = tostring(m.CurrentMove):match("^(%w+)")
      assert(kind == row[1], i .. ": " .. tostring(m.CurrentMove))
    end
    assert(rows[2].monster.CurrentMove.Dir.z == -1, "backs away from where it faces")
    assert(rows[3].monster.CurrentMove.PathIndex == 0)
    assert(rows[1].monster.CurrentMove:CanBeRepulsed() and not rows[5].monster.CurrentMove:CanBeRepulsed())
  )lua");
  // Each movement is given 1 second, which is 64 frames; the six more leave room for the end
  // report and for CurrentMove to become nil.
  Step(70);
  // The heights are absolute, not offsets from the start at y 1: the jump ends at 0, the vertical
  // move at 3 and the split move at 0.5. The wall's near face is at z -2.5, so the backing body of
  // radius 0.5 meets it after about 2 of its 4 units. It then reports false while time is left,
  // and true at the end.
  Run(R"lua(
    for i, row in ipairs(rows) do
      assert(row.monster.CurrentMove == nil, i)
      assert(row.ends[#row.ends] == true, i)
    end
    -- 63 steps of 0.0625 = 3.9375 walked: seven marks of 0.5.
    assert(rows[1].marks == 3.5, tostring(rows[1].marks))
    local p = rows[1].monster.transform.position
    assert(math.abs(p.z - 3.9375) < 1e-4, tostring(p))
    assert(math.abs(rows[5].monster.transform.position.y) < 1e-6, "a jump ends on the ground")
    assert(math.abs(rows[6].monster.transform.position.y - 3) < 1e-6)
    assert(math.abs(rows[7].monster.transform.position.y - 0.5) < 1e-6)
    -- The backwards walk ran into the wall: blocked reports before its end.
    assert(#rows[2].ends > 1 and rows[2].ends[1] == false)
  )lua");
}

// A C++ out parameter comes back to Lua as a further result, after the bool. The monster's front
// is at z 0.5 and the player's surface at 2.5, a gap of 2, so both the melee probe and the move of
// 2 reach it. The blocked move must leave the monster in place, and the mask of 0 then lets the
// sideways one through untested. Not being movable refuses a push but not a knock-back.
TEST_F(MonsterScripts, KnockBacksProbesAndMovesGiveTheirResultsToLua) {
  Player({0, 0, 3});
  Run(R"lua(
    local go = Engine.GameObject("Monster")
    go.layer = Layer.Monster
    go.transform.position = Engine.Vector3(0, 1, 0)
    go:AddComponent(Engine.CapsuleCollider)
    m = go:AddComponent(MonsterScript)
    m:Init(false, nil, Layer.StaticBlockLayer | (1 << Layer.TileWall))
    assert(m.Radius == 0.5 and not m.Movable and m:IsBlock())
    local hit, position, normal = m:MeleeAttack(2)
    assert(hit and math.abs(position.z - 2.5) < 1e-4 and math.abs(normal.z + 1) < 1e-5, tostring(position))
    local moved, blocking = m:MonsterCapsuleMove(Engine.Vector3(0, 0, 2), 1 << Layer.Player)
    assert(not moved and blocking.collider.gameObject.name == "Player")
    moved = m:MonsterCapsuleMove(Engine.Vector3(1, 0, 0), 0)
    assert(moved and m.transform.position.x == 1)
    assert(not m:MonsterMovePushed(Engine.Vector3(1, 0, 0)), "not movable")
    assert(m:BeRepulsed(Engine.Vector3(-1, 0, 0), 0.5))
    assert(m.CurrentRepulsed.Distance == 0.5)
    m:SetMoveSpeedRate(2)
    assert(m:Speed(3) == 6 and m.MoveSpeedRate == 2)
    m:StartAim(Engine.GameObject.Find("Player"))
    m:AimRatio(0)
    assert(m:GetAimRatio() == 0 and m.AimTarget.name == "Player")
  )lua");
  // The knock-back is over within these three frames. It takes x from 1 to 0.125, so 0.875 in all,
  // although Distance read 0.5 at its start: that field is not the whole way travelled.
  Step(3);
  Run(R"lua(
    assert(m.CurrentRepulsed == nil)
    assert(math.abs(m.transform.position.x - (1 - 0.875)) < 1e-5)
    assert(MonsterScript.FindOwner(m.gameObject) == m)
    m:Dispose()
    assert(m.Anim == nil and m.MoveEvent == nil and m.Disposed)
  )lua");
}

// Init gets no turret here, yet the monster still has three animators. The birth covers 7.5 at a
// throw speed of 15, hence the flight time of 0.5.
TEST_F(MonsterScripts, TheTemplatesAnimationStatesReportToLuaHandlers) {
  GameObject& go = LoadMonster({0, 0, 0});
  M().SetGlobal<GameObject*>("go", &go);
  Run(R"lua(
    m = go:GetComponent(MonsterScript)
    m:Init(true, nil, 0)
    hits, resets, born = {}, 0, 0
    m.onAnimHit:Add(function(hit) hits[#hits + 1] = hit.MuzzleIndex .. "," .. hit.MuzzleIndex1 end)
    m.onAnimReset:Add(function() resets = resets + 1 end)
    m.onBornOver:Add(function() born = born + 1 end)
    m:Born(1, Engine.Vector3(0, 0, 0), Engine.Vector3(7.5, 0, 0), 0)
    assert(m.CurrentBorn.FlightTime == 0.5)
    assert(m.Anim.Count == 3)
  )lua");
  // The flight takes 32 frames and the landing shows one frame later, once the height is below 0.
  // Forty frames therefore include it, and the counters must stand at exactly one.
  Step(40);
  Run(R"lua(
    assert(born == 1 and resets == 1, born .. " " .. resets)
    m.Anim:Attack("Attack", 0.25, 1)
  )lua");
  // The hits are joined with spaces, so a second report within these frames would show as a second
  // pair and fail the comparison.
  Step(60);
  EXPECT_EQ(Eval<std::string>("table.concat(hits, ' ')"), "0,2");
}

// Both bodies have radius 0.5, which leaves a gap of 0.1 between centres 1.1 apart. The motion of
// 0.3 closes it and shoves the monster by 0.1, to x 1.2, not by the full motion. The name Monster7
// comes from the id given to Walker. A disposed pusher answers false instead of failing.
TEST_F(MonsterScripts, APusherShovesFromLua) {
  Walker({1.1f, 0, 0}, 7, 0.5f, Layer::StaticBlockLayer);
  Run(R"lua(
    local tank = Engine.GameObject("Tank")
    tank.layer = Layer.Player
    tank.transform.position = Engine.Vector3(0, 1, 0)
    tank:AddComponent(Engine.CapsuleCollider)
    local pusher = PawnPusher(tank)
    local pushed, blocked = pusher:TryPush(tank.transform.position, Engine.Vector3(0.3, 0, 0))
    assert(pushed and not blocked)
    assert(math.abs(Engine.GameObject.Find("Monster7").transform.position.x - 1.2) < 1e-5)
    pusher:Dispose()
    assert(not pusher:TryPush(tank.transform.position, Engine.Vector3(0.3, 0, 0)))
  )lua");
}

TEST_F(MonsterScripts, ReplacementsReachTheMonsterItsKindsAndItsStateBehaviours) {
  MonsterScript& m = Walker({0, 0, 0}, 7, 0.5f, 0);  // not a blocking one
  GameObject& go = LoadMonster({10, 0, 0});
  MonsterScript& templated = *go.GetComponent<MonsterScript>();
  templated.Init(true, nullptr, 0);
  M().SetGlobal<MonsterScript*>("m", &m);
  M().SetGlobal<MonsterScript*>("templated", &templated);
  // The Update replacement counts its calls in a global and passes on to the built-in method from
  // the third call, so the first two frames move nothing. IsBlock is replaced for the whole class,
  // not for one monster.
  Run(R"lua(
    hotfix.set("MonsterMoveToDir", "Update", function(self)
      steps = (steps or 0) + 1
      if steps > 2 then hotfix.original("MonsterMoveToDir", "Update", self) end
    end)
    hotfix.set("MonsterScript", "IsBlock", function(self) return true end)
    hotfix.set("MonsterAttackPreStateScript", "OnStateEnter", function(self, animator, info, layer)
      windups = (windups or 0) + 1
      animator:SetFloat("AttackPreSpeed", 1000)
    end)
    m:MoveToDir(1, Engine.Vector3(1, 0, 0), 4, 0, false)
    templated.Anim:Attack("Attack", 1, 1)
  )lua");
  // Two of the four frames walk 4 / 64 = 0.0625 each, which gives the expected 0.125.
  Step(4);
  EXPECT_NEAR(m.GetTransform().Position().x, 0.125f, 1e-5f) << "two frames held by the replacement, two walked";
  EXPECT_TRUE(m.IsBlock());
  EXPECT_EQ(Eval<int>("windups"), 2) << "the body's wind-up and its stand-in's";
  EXPECT_TRUE(templated.GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Attack"))
      << "the replacement's speed skipped the wind-up";
  // The replacements must go before the last IsBlock check: with a block mask of 0, the built-in
  // method answers false again.
  Run(R"lua(
    hotfix.clear("MonsterMoveToDir", "Update")
    hotfix.clear("MonsterScript", "IsBlock")
    hotfix.clear("MonsterAttackPreStateScript", "OnStateEnter")
  )lua");
  EXPECT_FALSE(m.IsBlock());
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
}

}  // namespace
}  // namespace battletest
