// The player's tank as the scripts drive it: the classes as globals; a Lua driver that
// reads the virtual joystick (keys, then a dragged finger) and moves the tank through a
// test scene; every weapon kind fired from Lua with its events in Lua; drops thrown from a
// beaten monster and collected by the tank; a trap and an effect; and replacements of
// the tank's methods from Lua.

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/weapons/DropItemScript.h"
#include "engine/core/Engine.h"
#include "engine/hotfix/Slots.h"
#include "engine/input/Input.h"

namespace battletest {
namespace {

// The tests share state through Lua globals: a local ends with the Run call that made it, while a
// global set in one chunk can be read by later Run and Eval calls.
class TankScripts : public BattleTest {
 protected:
  // Steps one frame, then runs the Lua driver, as the scripts' frame call would.
  void Drive(int frames) {
    // The global drive must be defined first. Stepping before it means the driver scales its
    // motion by the deltaTime of the frame just stepped.
    for (int i = 0; i < frames; ++i) {
      Step();
      Run("drive()");
    }
  }
  engine::Input& In() { return E().GetInput(); }
};

TEST_F(TankScripts, EveryClassIsAGlobalOfItsOwnName) {
  Run(R"lua(
    local names = {"MasterScript", "MasterAnimator", "MasterMoveRepulsed", "MasterAttackPreStateScript",
                   "VehicleScript", "LaserParam", "LaserScript", "DrawLineParam", "DrawLineScript", "AimLineScript",
                   "IDropItemMove", "DropItemMoveParabolic", "DropItemMoveStraight", "DropItemScript", "IFxFly",
                   "FxFlyStraightDir", "FxFlyStraightTarget", "FxScript", "TrapScript"}
    for _, name in ipairs(names) do assert(tostring(_G[name]) == "class " .. name, name) end
    assert(MasterScript.cameraWallDistance == 6 and MasterScript.cameraMaxXOffset == 6)
    assert(MasterScript.Master == nil)
    assert(tostring(Engine.VirtualJoystick) == "class Engine.VirtualJoystick")
  )lua");
}

TEST_F(TankScripts, ALuaDriverMovesTheTankFromKeysAndADraggedFinger) {
  GameObject& go = LoadMaster({0, 0, 0}).GetGameObject();
  // The wall is centred at z 6.5 and 1 deep, so its near face is at 6.5 - 0.5 = 6. It spans x -10
  // to 10, wide enough that the tank cannot get round its end below.
  Wall({0, 1, 6.5f}, {20, 2, 1});
  M().SetGlobal<GameObject*>("go", &go);
  // Move's result is stored on every call, so the last entry of flags tells what the tank touched
  // in the latest frame.
  Run(R"lua(
    tank = MasterScript.Master
    assert(tank == go:GetComponent(MasterScript))
    stick = Engine.VirtualJoystick()
    stick.Radius = 100
    speed = 8
    flags = {}
    function drive()
      stick:Update()
      local d = stick.Direction
      flags[#flags + 1] = tank:Move(Engine.Vector3(d.x, 0, d.y) * (speed * Engine.Time.deltaTime))
      tank.Anim:Walk(stick.Active)
    end
  )lua");
  // W held for half a second: 4 forward.
  In().SetKey(engine::KeyCode::W, true);
  // With 32 frames to half a second a frame is 1/64 s, so each call moves 8 / 64 = 0.125, and 32
  // of them make 4, still short of the wall.
  Drive(32);
  EXPECT_NEAR(go.GetTransform().Position().z, 4.0f, 1e-3f);
  EXPECT_TRUE(Eval<bool>("tank.Anim.TurretAnimator:GetBool('Walk')"));
  // W and the right arrow: diagonal at the same speed; into the wall, which stops it.
  In().SetKey(engine::KeyCode::RightArrow, true);
  // One second at 8 / sqrt(2), about 5.66 on each axis, would take z from 4 to 9.66 without the
  // wall. The x check shows that the tank slides along the face instead of sticking to it.
  Drive(64);
  EXPECT_LE(go.GetTransform().Position().z, 6.0f + 1e-3f) << "the wall's face is at 6, the tank 0.5 wide";
  EXPECT_GT(go.GetTransform().Position().x, 3.0f);
  // In Lua & binds tighter than ~=, unlike in C, so this compares the masked flags with 0 without
  // brackets.
  EXPECT_TRUE(Eval<bool>("flags[#flags] & Engine.CollisionFlags.Sides ~= 0"));
  In().SetKey(engine::KeyCode::W, false);
  In().SetKey(engine::KeyCode::RightArrow, false);
  Drive(1);
  EXPECT_FALSE(Eval<bool>("stick.Active"));
  // A finger down at (300, 300), dragged 50 px left: half tilt to -x, 4 a second.
  const Vector3 before = go.GetTransform().Position();
  In().BeginTouch(1, {300, 300});
  // The finger gets a frame at its starting point before it is dragged, so the tilt is measured
  // from there: 50 px of the stick's Radius of 100 is 0.5.
  Drive(1);
  In().MoveTouch(1, {250, 300});
  Drive(1);
  EXPECT_EQ(Eval<int>("stick.FingerId"), 1);
  // Taken after the frame that handled the drag, so that exactly the 64 frames below, one second,
  // are measured.
  const Vector3 start = go.GetTransform().Position();
  Drive(64);
  EXPECT_NEAR(go.GetTransform().Position().x - start.x, -4.0f, 1e-3f);
  EXPECT_NEAR(go.GetTransform().Position().z, before.z, 1e-3f);
  // Keys do not override the finger; lifting it stops the tank.
  In().SetKey(engine::KeyCode::S, true);
  In().EndTouch(1);
  Drive(2);
  EXPECT_EQ(Eval<int>("stick.FingerId"), -1);
  EXPECT_NEAR(Eval<float>("stick.Direction.y"), -1.0f, 1e-6f) << "the keys again once the finger is up";
}

TEST_F(TankScripts, TheTankFiresEveryWeaponKindAndCollectsTheDrops) {
  GameObject& go = LoadMaster({0, 0, 0}).GetGameObject();
  M().SetGlobal<GameObject*>("go", &go);
  Monster({0, 0, 8}, 70);
  // Handlers are added before Init so that no event raised from then on is missed, and they count
  // only pawn 70, the monster placed above. The laser's Init replaces a zero Radius in the
  // caller's own param object, so a param used again carries the new value.
  Run(R"lua(
    tank = go:GetComponent(MasterScript)
    pawn = go:GetComponent(PawnScript)
    local muzzle = pawn:GetMuzzle(0)
    local targets = 1 << Layer.Monster
    hits = {laser = 0, line = 0, bullet = 0}
    -- A beam on the gun's muzzle.
    local beamGo = Engine.GameObject("Laser")
    local fx = Engine.GameObject("LaserFx")
    fx.transform:SetParent(beamGo.transform, false)
    laser = beamGo:AddComponent(LaserScript)
    local lp = LaserParam()
    lp.Time, lp.Radius, lp.TargetLayerMask = 1, 0, targets
    laser.onHit:Add(function(id, point, normal) if id == 70 then hits.laser = hits.laser + 1 end end)
    laser:Init(muzzle, fx, lp)
    assert(lp.Radius == BattleConfig.BulletRadius, "written back")
    -- A line drawn from the muzzle towards the monster.
    line = Engine.GameObject("Line"):AddComponent(DrawLineScript)
    local dp = DrawLineParam()
    dp.Origin, dp.Dir, dp.DrawTime, dp.DrawDis, dp.TargetLayerMask = muzzle.transform.position, Engine.Vector3(0, 0, 1), 0.5, 10, targets
    line.onHit:Add(function(id) if id == 70 then hits.line = hits.line + 1 end end)
    line:Init(muzzle, nil, nil, nil, dp)
    -- The aim line with one bounce.
    local aimGo = Engine.GameObject("Aim")
    aimGo:AddComponent(Engine.LineRenderer)
    aim = aimGo:AddComponent(AimLineScript)
    aim:Init(pawn, 0, 1, 0, 0)
    -- A straight bullet.
    local bulletGo = Engine.GameObject("Bullet")
    bulletGo.transform.position = muzzle.transform.position
    bullet = bulletGo:AddComponent(BulletScript)
    local bp = BulletScriptParam()
    bp.ID, bp.FlyType, bp.Direction, bp.Speed, bp.MaxDistance, bp.TargetLayerMask = 1, 1, Engine.Vector3(0, 0, 1), 30, 20, targets
    bullet.onHit:Add(function(info) if info.PawnID == 70 then hits.bullet = hits.bullet + 1 end end)
    bullet:Init(bp)
    -- The gun's attack animation.
    tank.Anim:Attack("Fire", 0.25, 1)
  )lua");
  // 70 frames are about 1.09 s, longer than the laser's 1 s, the line's 0.5 s and the bullet's
  // longest flight of 20 / 30 = 0.67 s.
  Step(70);
  Run(R"lua(
    assert(hits.laser == 2, "laser " .. hits.laser)
    assert(hits.line >= 1, "line " .. hits.line)
    assert(hits.bullet == 1, "bullet " .. hits.bullet)
    assert(#aim.Points == 3, #aim.Points)
    assert(tank.Anim.TurretAnimator:GetFloat("AttackPreSpeed") == 2)
  )lua");
  // The monster is beaten: five drops are thrown around it, then fly to the tank.
  Run(R"lua(
    collected, rested = 0, 0
    drops, collecting = {}, {}
    for i = 1, 5 do
      local d = Engine.GameObject("Drop" .. i)
      d.transform.position = Engine.Vector3(0, 0, 8)
      local drop = d:AddComponent(DropItemScript)
      drop:Init()
      drop.onMoveEnd:Add(function()
        assert(drop.CurrentMove == nil, "the movement is dropped before its end is raised")
        if not collecting[i] then
          collecting[i] = true
          rested = rested + 1
          drop:MoveStraightTo(tank.gameObject, Engine.Vector3(0, 1, 0))
        else
          collected = collected + 1
        end
      end)
      drop:MoveThrow(Engine.Vector3(i - 3, 0, 10))
      drops[i] = drop
    end
  )lua");
  // A drop's first end counts it as rested and starts the straight flight from inside the handler,
  // which is why CurrentMove must already be nil there; its second end counts it as collected. The
  // throws aim at x -2 to 2 for i 1 to 5.
  Step(200);
  EXPECT_EQ(Eval<int>("rested"), 5);
  EXPECT_EQ(Eval<int>("collected"), 5);
  Run(R"lua(
    for _, d in ipairs(drops) do
      local p = d.transform.position
      assert((p - (tank.transform.position + Engine.Vector3(0, 1, 0))).magnitude < 1e-4, tostring(p))
    end
  )lua");
}

TEST_F(TankScripts, ATrapAndAnEffectReportToLuaAndTheTanksMethodsCanBeReplaced) {
  GameObject& go = LoadMaster({0, 0, 0}).GetGameObject();
  M().SetGlobal<GameObject*>("go", &go);
  // The replacement hands the doubled motion to the original Move and returns its result, so
  // callers still get their collision flags.
  Run(R"lua(
    tank = go:GetComponent(MasterScript)
    local trapGo = Engine.GameObject("Trap")
    local box = trapGo:AddComponent(Engine.BoxCollider)
    box.isTrigger = true
    trap = trapGo:AddComponent(TrapScript)
    trap:ResizeCube(4, 4)
    springs = 0
    trap.onCollideMaster:Add(function() springs = springs + 1 end)
    trap:Init(0.5)
    fx = Engine.GameObject("Fx"):AddComponent(FxScript)
    fx:MoveTargetPos(Engine.Vector3(0, 0, 0), Engine.Vector3(0, 0, 4), 8)
    hotfix.set("MasterScript", "Move", function(self, motion)
      moves = (moves or 0) + 1
      return hotfix.original("MasterScript", "Move", self, motion * 2)
    end)
    tank:Move(Engine.Vector3(1, 0, 0))
  )lua");
  EXPECT_NEAR(go.GetTransform().Position().x, 2.0f, 1e-4f) << "the replacement doubled the motion";
  // 100 frames are about 1.56 s: time for the trap's events at 1.0 and 1.5 but not for one at 2.0,
  // and for the effect to cover 4 units at 8 a second in 0.5 s.
  Step(100);
  EXPECT_EQ(Eval<int>("springs"), 2) << "at 1.0 s after Init, then 0.5 s later";
  EXPECT_TRUE(Eval<bool>("fx.Fly == nil"));
  // Once cleared, the same call moves the tank by 1 again, from 2 to 3, and moves staying at 1
  // shows that the Lua function was not entered.
  Run(R"lua(
    hotfix.clear("MasterScript", "Move")
    tank:Move(Engine.Vector3(1, 0, 0))
    assert(moves == 1)
  )lua");
  EXPECT_NEAR(go.GetTransform().Position().x, 3.0f, 1e-4f);
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
}

}  // namespace
}  // namespace battletest
