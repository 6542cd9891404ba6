// The battle as the scripts reach it: globals of their own names, a small battle built
// and fought from Lua (records as tables, events to Lua functions, SetPass from a
// handler, out parameters as extra results), replacements of host methods, and the
// random generator.

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/framework/BattleRandom.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/hotfix/Slots.h"

namespace battletest {
namespace {

// Checks the Lua side of the battle mostly with asserts inside Lua chunks, while the host steps
// frames between them. A chunk's locals end with it, so whatever a later chunk or Eval needs, such
// as lines, rows or flashed, is left in a global. Host objects go the other way through SetGlobal.
// A typical test builds a scene and attaches handlers in one chunk, steps long enough for the
// flights to end, then reads the collected lines in a second chunk.
class BattleScripts : public BattleTest {};

// The tostring check proves that each global is the class of that very name, not merely that
// something is there. Plain layers are bit numbers, while the two block layers are masks: 13312 is
// bits 10, 12 and 13, and 5120 is bits 10 and 12, so TileWall, number 12, is in both. Decimal
// constants are compared with a tolerance, because a float 9.8 is not equal to Lua's double 9.8.
TEST_F(BattleScripts, EveryClassIsAGlobalOfItsOwnNameWithTheConstantsOfItsHolder) {
  Run(R"lua(
    local names = {"BattleConfig", "Layer", "Tag", "PawnType", "BattleRandom", "PawnScript", "PawnHitFlash",
                   "PawnWaitDeadFlash", "TurretScript", "RaycastTool", "RaycastHitPool", "FindChildTool",
                   "BulletScript", "BulletScriptParam", "BulletHitInfo", "IBulletFly", "BulletFlyStraight",
                   "BulletFlyParabolic", "BulletFlyDrop", "BulletFlyFxChain", "BulletFlyLaser", "BulletFlyFlamer",
                   "BulletFlyCrook", "BulletFlyTrack", "BulletFlySine", "BulletFlyBezier", "BulletReturnFly",
                   "BezierMaker"}
    for _, name in ipairs(names) do assert(tostring(_G[name]) == "class " .. name, name) end
    assert(Layer.Player == 8 and Layer.TileWall == 12 and Layer.MonsterBulletBlock == 16)
    assert(Layer.StaticBlockLayer == 13312 and Layer.BulletBlockLayer == 5120)
    assert(Tag.GuiCamera == "GuiCamera" and Tag.GameCameraRoot == "GameCameraRoot" and Tag.MainCamera == "MainCamera")
    assert(PawnType.Player == "Player" and PawnType.Scene == "Scene")
    assert(math.abs(BattleConfig.Gravity - 9.8) < 1e-6 and BattleConfig.BulletStraightFlyPassCount == 2)
    assert(math.abs(BattleConfig.DropItemBounceMinSpeed - 9.8) < 1e-5)
    assert(BattleConfig.DropItemThrowTime.Count == 2 and BattleConfig.DropItemThrowTime[1] == 1)
    assert(RaycastHitPool.BufferLength == 20)
  )lua");
}

// The monsters stand at x 5 and 10 with ids 7 and 8, and the wall at 15 has its near face at 14.5.
// The direction is given with length 2 to show that the record keeps it as written. Handlers are
// added before Init, so lines holds the events from the first frame on.
TEST_F(BattleScripts, ABattleFoughtFromLua) {
  Run(R"lua(
    local function place(name, layer, x, y, z)
      local go = Engine.GameObject(name)
      go.layer = layer
      go.transform.position = Engine.Vector3(x, y, z)
      return go
    end
    for i, x in ipairs({5, 10}) do
      local m = place("Monster" .. i, Layer.Monster, x, 1, 0)
      m:AddComponent(Engine.CapsuleCollider)
      local pawn = m:AddComponent(PawnScript)
      pawn.PawnType = PawnType.Monster
      pawn.PawnID = 6 + i
      pawn:Init(0.5)
    end
    local wall = place("Wall", Layer.TileWall, 15, 1, 0)
    wall:AddComponent(Engine.BoxCollider)
    bullet = place("Bullet", Layer.Bullet, 0, 0.5, 0):AddComponent(BulletScript)
    lines = {}
    bullet.onHit:Add(function(info)
      lines[#lines + 1] = string.format("hit %d p%d b%d", info.PawnID, info.PierceCount, info.BounceCount)
    end)
    bullet.onPass:Add(function(point, pawnID)
      lines[#lines + 1] = "pass " .. pawnID
      if pawnID == 7 then bullet:SetPass() end
    end)
    bullet.onMoveEnd:Add(function(position)
      lines[#lines + 1] = "end"
      lastEnd = position
    end)
    bullet:Init({ID = 3, FlyType = 1, Direction = Engine.Vector3(2, 0, 0), Speed = 64, MaxDistance = 40,
                 TargetLayerMask = (1 << Layer.Monster) | (1 << Layer.TileWall), Pass = true, Pierce = true})
    assert(bullet.ID == 3 and math.abs(bullet.Radius - 0.4) < 1e-6)
    assert(bullet.Param.Direction.x == 2, "the record as given")
    assert(tostring(bullet.Fly) and bullet.Fly.Speed == 64)
  )lua");
  // Speed 64 carries a bullet one unit a frame, so 20 frames are enough to reach the wall at 14.5.
  // The wall has no pawn and reports id 0. Its pierce count is 1 because only monster 8 was
  // pierced; the pass through 7 is not counted, as the hit on 8 still shows p0. The backward test
  // from the wall then meets Monster2 at 10 before the one at 5.
  Step(20);
  // Passed through 7, pierced 8 (offered a pass it did not take), stopped at the wall.
  Run(R"lua(
    local want = {"hit 7 p0 b0", "pass 7", "hit 8 p0 b0", "pass 8", "hit 0 p1 b0", "end"}
    for i = 1, #want do assert(lines[i] == want[i], i .. ": " .. tostring(lines[i])) end
    assert(math.abs(lastEnd.x - 14.5) < 1e-4)
    -- The hit tests themselves, with the hit as a second result.
    local first, hit = bullet:CheckHit(false, Engine.Vector3(-1, 0, 0), 20, 1 << Layer.Monster)
    assert(first and hit.collider.gameObject.name == "Monster2", tostring(first))
    -- Resting on the wall's face, the thin ray starts two radii behind and meets it there.
    local wallHit, onWall = bullet:CheckHitWall(false, Engine.Vector3(1, 0, 0), 1)
    assert(wallHit and math.abs(onWall.point.x - 14.5) < 1e-4 and math.abs(onWall.distance - 0.8) < 1e-4)
  )lua");
}

// The values in a row's second column overwrite the shared defaults, speed 20 and distance 30,
// just before Init. All ten bullets fly at once, but their mask names the monster layer alone, so
// they do not target each other. Each handler closes over its own row and bullet, and stopping at
// the end event keeps a bullet from reporting further. Kinds 3 and 10 are expected to end with id
// 0, a hit on no pawn.
TEST_F(BattleScripts, EveryKindFliesAndReportsFromLua) {
  // One bullet of each kind at (0, 0.5, 0) towards a monster (id 7) 6 ahead. Columns:
  // the kind and its record's own values; the lines until its first end.
  Run(R"lua(
    local m = Engine.GameObject("Monster")
    m.layer = Layer.Monster
    m.transform.position = Engine.Vector3(6, 1, 0)
    m:AddComponent(Engine.CapsuleCollider)
    local pawn = m:AddComponent(PawnScript)
    pawn.PawnType, pawn.PawnID = PawnType.Monster, 7
    rows = {
      {1, {}, {"hit 7 p0 b0", "end"}},
      {2, {TargetPosition = Engine.Vector3(6, 0, 0), Speed = 8}, {"hit 7 p0 b0", "end"}},
      {3, {TargetPosition = Engine.Vector3(20, 0, 0), MaxDistance = 40}, {"hit 0 p0 b0", "end"}},
      {4, {TargetPosition = Engine.Vector3(10, 0, 0)}, {"hit 7 p0 b0", "end"}},
      {5, {}, {"hit 7 p0 b0", "end"}},
      {6, {Speed = 0}, {"hit 7 p0 b0", "end"}},
      {7, {}, {"hit 7 p0 b0", "end"}},
      {8, {}, {"hit 7 p0 b0", "end"}},
      {9, {FlyParam1 = 2, FlyParam2 = 0.1}, {"hit 7 p0 b0", "end"}},
      {10, {TargetPosition = Engine.Vector3(6, 0.5, 0)}, {"hit 0 p0 b0", "end"}},
    }
    for _, row in ipairs(rows) do
      local go = Engine.GameObject("Bullet" .. row[1])
      go.layer = Layer.Bullet
      go.transform.position = Engine.Vector3(0, 0.5, 0)
      local b = go:AddComponent(BulletScript)
      row.lines = {}
      b.onHit:Add(function(h) row.lines[#row.lines + 1] = string.format("hit %d p%d b%d", h.PawnID, h.PierceCount, h.BounceCount) end)
      b.onMoveEnd:Add(function() row.lines[#row.lines + 1] = "end"; b:Stop() end)
      local p = BulletScriptParam()
      p.ID, p.FlyType, p.Direction, p.Speed, p.MaxDistance = row[1], row[1], Engine.Vector3(1, 0, 0), 20, 30
      p.TargetLayerMask = 1 << Layer.Monster
      for k, v in pairs(row[2]) do p[k] = v end
      b:Init(p)
    end
  )lua");
  // At speed 20 a straight flight of 30 units takes 96 frames, so 200 leave room for the slower
  // and the curved kinds.
  Step(200);
  // Comparing the joined lists catches extra and missing lines as well as wrong ones, and the
  // message names the kind.
  Run(R"lua(
    for _, row in ipairs(rows) do
      local got = table.concat(row.lines, ", ")
      assert(got == table.concat(row[3], ", "), "kind " .. row[1] .. ": " .. got)
    end
  )lua");
}

TEST_F(BattleScripts, ToolsTakeCollidersTypesAndBuffersFromLua) {
  Run(R"lua(
    local unit = Engine.GameObject("Unit")
    local capsule = unit:AddComponent(Engine.CapsuleCollider)
    capsule.enabled = false
    local gun = Engine.GameObject("Gun")
    gun.transform.parent = unit.transform
    local muzzle = Engine.GameObject("Muzzle")
    muzzle.transform.parent = gun.transform
    local pawn = muzzle:AddComponent(PawnScript)
    local wall = Engine.GameObject("Wall")
    wall.layer = Layer.TileWall
    wall.transform.position = Engine.Vector3(5, 1, 0)
    wall:AddComponent(Engine.BoxCollider)
    local found, hit = RaycastTool.CapsuleCastHit(capsule, Engine.Vector3(1, 0, 0), 10, 1 << Layer.TileWall)
    assert(found and math.abs(hit.distance - 4) < 1e-4, tostring(found))
    assert(RaycastTool.CheckHitFromTo(Engine.Vector3(0, 9, 0), Engine.Vector3(9, 9, 0), Layer.BulletBlockLayer))
    assert(FindChildTool.FindChild(unit.transform, "Muzzle") == muzzle.transform)
    assert(FindChildTool.FindChild(unit.transform, "Muzzle", PawnScript) == pawn)
    assert(FindChildTool.FindChild(unit.transform, "Nope") == nil)
    local a, b = RaycastHitPool.GetRaycastHitBuff(), RaycastHitPool.GetRaycastHitBuff()
    assert(a ~= b and a.Length == 20)
    RaycastHitPool.RecycleRaycastHit(a)
    RaycastHitPool.RecycleRaycastHit(b)
    assert(RaycastHitPool.Count == 2 and RaycastHitPool.GetRaycastHitBuff() == a)
  )lua");
}

TEST_F(BattleScripts, ReplacementsReachHostAndScriptCalls) {
  PawnScript& pawn = Monster({10, 0, 0}, 7);
  BulletScript& b = Bullet({0, 0.5f, 0});
  // Has to be set before the chunk below runs, since that chunk starts the host's bullet under
  // this name.
  M().SetGlobal<BulletScript*>("bullet", &b);
  M().SetGlobal<PawnScript*>("pawn", &pawn);
  Run(R"lua(
    hotfix.set("BulletFlyStraight", "Update", function(self)
      steps = (steps or 0) + 1
      if steps > 2 then hotfix.original("BulletFlyStraight", "Update", self) end
    end)
    hotfix.set("PawnScript", "ShowHitFlash", function(self) flashed = self.PawnID end)
    hotfix.set("BattleRandom", "Range", function(min, max) return max end)
    bullet:Init({FlyType = 1, Direction = Engine.Vector3(1, 0, 0), Speed = 64, MaxDistance = 100,
                 TargetLayerMask = 1 << Layer.Monster})
  )lua");
  // The replacement counts its calls in the global steps and passes on to the original only from
  // the third, so frames 1 and 2 hold the bullet and frames 3 and 4 move it one unit each.
  Step(4);
  EXPECT_NEAR(b.GetTransform().Position().x, 2, 1e-4f) << "two frames held by the replacement, two flown";
  // Called from the host, yet it runs the Lua function, which receives the pawn as self and leaves
  // its id in flashed.
  pawn.ShowHitFlash();
  EXPECT_EQ(Eval<int>("flashed"), 7);
  // The crook kind draws its bend speed through BattleRandom.Range: the upper bound now.
  BulletScriptParam p = Straight({1, 0, 0}, 64, 100, 0);
  p.FlyType = 7;
  p.FlyParam1 = 10;
  p.FlyParam2 = 20;
  BulletScript& crook = Bullet({0, 0.5f, 5});
  crook.Init(p);
  M().SetGlobal<BulletScript*>("crook", &crook);
  // With bounds 10 and 20 an ordinary draw could be anything between; exactly 20 shows that the
  // host's own call went through the replacement.
  EXPECT_EQ(Eval<double>("crook.Fly.AngleSpeed"), 20);
  Run(R"lua(
    hotfix.clear("BulletFlyStraight", "Update")
    hotfix.clear("PawnScript", "ShowHitFlash")
    hotfix.clear("BattleRandom", "Range")
  )lua");
  // With the replacement cleared, one frame moves the bullet one unit again, from 2 to 3.
  Step(1);
  EXPECT_NEAR(b.GetTransform().Position().x, 3, 1e-4f);
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
}

// Seeding also restarts the draw count, and the same seed gives the same five values again. Range
// may return both of its bounds, while RangeInt leaves out the upper one, so 4 to 7 gives 4, 5 or
// 6. An empty or reversed integer range answers its lower argument, 5 for both (5, 5) and (5, 2).
TEST_F(BattleScripts, TheRandomGeneratorIsSeededFromLua) {
  Run(R"lua(
    assert(BattleRandom.Seed == 0 and BattleRandom.Draws == 0, "a new engine starts at seed 0")
    BattleRandom.SetSeed(1234)
    local first = {}
    for i = 1, 5 do first[i] = BattleRandom.Value() end
    assert(BattleRandom.Draws == 5 and BattleRandom.Seed == 1234)
    BattleRandom.SetSeed(1234)
    for i = 1, 5 do assert(BattleRandom.Value() == first[i], i) end
    for i = 1, 200 do
      local v = BattleRandom.Range(-2, 3)
      assert(v >= -2 and v <= 3)
      local n = BattleRandom.RangeInt(4, 7)
      assert(n >= 4 and n < 7 and math.type(n) == "integer")
      local u = BattleRandom.OnUnitSphere()
      assert(math.abs(u.magnitude - 1) < 1e-5)
    end
    assert(BattleRandom.RangeInt(5, 5) == 5 and BattleRandom.RangeInt(5, 2) == 5)
  )lua");
  // The host draws from the same stream the scripts seeded.
  Run("BattleRandom.SetSeed(99); luaDraw = BattleRandom.Value()");
  // The Lua draw has already advanced the stream, so it is seeded again to make this the first
  // draw after 99 too. Exact equality holds because a Lua double carries a float without loss.
  battle::BattleRandom::SetSeed(99);
  EXPECT_EQ(battle::BattleRandom::Value(), Eval<float>("luaDraw"));
}

}  // namespace
}  // namespace battletest
