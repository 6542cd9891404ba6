// The physics from scripts and templates: colliders made and sized from Lua and from an
// object template's fields, queries answering (hit, record), hit buffers held and
// indexed from 0, controller moves, trigger events, and replacements through hotfix.

#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/hotfix/Slots.h"
#include "support/ScriptFixture.h"

namespace physicstest {
namespace {

// Adds nothing to ScriptTest; it gives these tests a suite of their own. They drive the engine
// from both sides: a Lua chunk passed to Run builds or changes the scene and asserts there, while
// C++ reads results through Eval, Fails or the components themselves. Globals set by one Run are
// still there for a later Eval in the same test.
class PhysicsScripts : public testsupport::ScriptTest {};

// The numbers follow from the wall: centred at x = 5 and 1 thick, its near face is at 4.5. A ray
// from the origin travels 4.5, so a limit of 4 misses, while a sphere of radius 0.5 or a box of
// half extent 0.5 stops at 4.
TEST_F(PhysicsScripts, QueriesAnswerAHitAndItsRecord) {
  // The order of the steps matters. The sphere around the origin is added after the single-hit
  // casts, since it would overlap their start; in the buffer it comes first, at distance 0. With
  // automatic sync off, moving the wall to x = 8 leaves the ray at 4.5 until SyncTransforms, then
  // gives 8 - 0.5 = 7.5. Layers 8 and 12 are ignored in one order and read back in the other, as
  // the pair has no order.
  Run(R"lua(
    local wall = Engine.GameObject("Wall")
    wall.layer = 12
    wall.transform.position = Engine.Vector3(5, 0, 0)
    local box = wall:AddComponent(Engine.BoxCollider)
    box.size = Engine.Vector3(1, 4, 4)
    local V = Engine.Vector3
    local hit, record = Engine.Physics.Raycast(V(0, 0, 0), V(1, 0, 0))
    assert(hit and record.collider == box and record.transform == wall.transform, "ray")
    assert(math.abs(record.distance - 4.5) < 1e-5 and math.abs(record.point.x - 4.5) < 1e-5 and record.normal.x == -1)
    assert(not Engine.Physics.Raycast(V(0, 0, 0), V(1, 0, 0), 4), "short ray")
    assert(not Engine.Physics.Raycast(V(0, 0, 0), V(1, 0, 0), 10, 1 << 8), "masked out")
    hit, record = Engine.Physics.SphereCast(V(0, 0, 0), 0.5, V(1, 0, 0), 10, 1 << 12)
    assert(hit and math.abs(record.distance - 4) < 1e-5, "sphere")
    hit = Engine.Physics.CapsuleCast(V(0, -1, 0), V(0, 1, 0), 0.5, V(1, 0, 0))
    assert(hit, "capsule")
    hit, record = Engine.Physics.BoxCast(V(0, 0, 0), V(0.5, 0.5, 0.5), V(1, 0, 0), Engine.Quaternion.identity, 10)
    assert(hit and math.abs(record.distance - 4) < 1e-5, "box")

    -- a buffer kept by the script, indexed from 0
    local buffer = Engine.RaycastHitBuffer(20)
    assert(buffer.Length == 20)
    local inside = Engine.GameObject("Inside"):AddComponent(Engine.SphereCollider)
    inside.radius = 1
    local n = Engine.Physics.SphereCastNonAlloc(V(0, 0, 0), 0.5, V(1, 0, 0), buffer, 10)
    assert(n == 2 and buffer[0].collider == inside and buffer[0].distance == 0 and buffer[1].collider == box, "all hits")
    assert(not pcall(function() return buffer[20] end), "past the end")
    inside.isTrigger = true
    n = Engine.Physics.SphereCastNonAlloc(V(0, 0, 0), 0.5, V(1, 0, 0), buffer, 10, -1, Engine.QueryTriggerInteraction.Ignore)
    assert(n == 1 and buffer[0].collider == box, "triggers ignored")
    local colliders = Engine.ColliderBuffer(4)
    assert(Engine.Physics.OverlapSphereNonAlloc(V(0, 0, 0), 0.1, colliders) == 1 and colliders[0] == inside)
    assert(Engine.Physics.OverlapBoxNonAlloc(V(5, 0, 0), V(0.1, 0.1, 0.1), colliders) == 1 and colliders[0] == box)

    Engine.Physics.autoSyncTransforms = false
    wall.transform.position = Engine.Vector3(8, 0, 0)
    hit, record = Engine.Physics.Raycast(V(0, 0, 0), V(1, 0, 0), 100, -1, Engine.QueryTriggerInteraction.Ignore)
    assert(math.abs(record.distance - 4.5) < 1e-5, "not synced yet")
    Engine.Physics.SyncTransforms()
    hit, record = Engine.Physics.Raycast(V(0, 0, 0), V(1, 0, 0), 100, -1, Engine.QueryTriggerInteraction.Ignore)
    assert(math.abs(record.distance - 7.5) < 1e-5, "synced")
    Engine.Physics.IgnoreLayerCollision(8, 12)
    assert(Engine.Physics.GetIgnoreLayerCollision(12, 8))
  )lua");
  // Fails answers the error text, so this depends on the wording and on the limit: 1e7 is above
  // 65536.
  EXPECT_NE(Fails("Engine.RaycastHitBuffer(1e7)").find("outside 0..65536"), std::string::npos);
}

// The ground's top is at y = 0, so the move of -5 from y = 2 is cut short after 2. The
// controller's centre, 1 above the tank, then moves 3 along x and ends on the zone's centre at (3,
// 1, 0).
TEST_F(PhysicsScripts, ControllersMoveAndTriggersRaiseEvents) {
  // One fixed step per frame, so the single Step below is enough to raise the trigger events.
  E().SetFrameTime(0.02);
  // `entered` is left global on purpose, because the Eval calls below read it after this chunk has
  // ended.
  Run(R"lua(
    local V = Engine.Vector3
    local ground = Engine.GameObject("Ground")
    ground.transform.position = V(0, -0.5, 0)
    ground:AddComponent(Engine.BoxCollider).size = V(20, 1, 20)
    local zone = Engine.GameObject("Zone")
    zone.transform.position = V(3, 1, 0)
    local trigger = zone:AddComponent(Engine.SphereCollider)
    trigger.isTrigger = true
    local events = zone:AddComponent(Engine.TriggerEvents)
    entered = {}
    events.onEnter:Add(function(other) entered[#entered + 1] = other.gameObject.name end)
    tank = Engine.GameObject("Tank")
    tank.transform.position = V(0, 2, 0)
    cc = tank:AddComponent(Engine.CharacterController)
    cc.center = V(0, 1, 0)
    local flags = cc:Move(V(0, -5, 0))
    assert(flags == Engine.CollisionFlags.Below and cc.isGrounded and math.abs(tank.transform.position.y) < 1e-4)
    cc:Move(V(3, 0, 0))
  )lua");
  // Entering is noticed in the fixed step, not inside Move, so the list is checked after it.
  Step();
  EXPECT_EQ(Eval<std::string>("entered[1]"), "Tank");
  // An exact count also catches a second enter for the same pair, or the ground being reported.
  EXPECT_EQ(Eval<int>("#entered"), 1);
}

// Fields must arrive with their values, and `enabled` and `isTrigger` must also take effect in the
// collision world, which the raycast at the end checks.
TEST_F(PhysicsScripts, TemplatesDeclareColliders) {
  engine::ObjectTemplate t("Assets/AssetsPackage/Battle/Trap.prefab", nlohmann::json::parse(R"({
    "name": "Trap", "layer": 13, "transform": {"position": [0, 0, 10]},
    "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 6], "center": [0, 1, 2], "isTrigger": true}},
                   {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 3, "direction": 2, "enabled": false}},
                   {"type": "CharacterController", "fields": {"radius": 0.4, "stepOffset": 0.1, "slopeLimit": 30}}]})"));
  // Validated first, so that a mistake in the JSON stops the test with its own message and not as
  // a missing component later.
  engine::Status valid = engine::ObjectTemplate::Validate(t.Tree());
  ASSERT_TRUE(valid) << valid.Error();
  GameObject* trap = engine::Instantiate(t);
  ASSERT_TRUE(trap);
  auto* box = trap->GetComponent<BoxCollider>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Size(), (Vector3{2, 2, 6}));
  EXPECT_EQ(box->Center(), (Vector3{0, 1, 2}));
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_TRUE(box->InWorld());
  auto* capsule = trap->GetComponent<CapsuleCollider>();
  ASSERT_TRUE(capsule);
  EXPECT_EQ(capsule->Direction(), 2);
  // Declared with `enabled` false: the component exists and keeps its fields but stays out of the
  // collision world.
  EXPECT_FALSE(capsule->InWorld());
  auto* cc = trap->GetComponent<CharacterController>();
  ASSERT_TRUE(cc);
  EXPECT_FLOAT_EQ(cc->Radius(), 0.4f);
  EXPECT_FLOAT_EQ(cc->SlopeLimit(), 30);
  RaycastHit hit;
  // The mask holds the template's layer, 13, and Collide is passed because the box is a trigger.
  // With the object at z = 10, centre 2 and size 6, the box spans z 9..15, so the ray from z = 0
  // meets it at 9, ahead of the controller of radius 0.4 around z = 10.
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, 1 << 13, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.GetCollider(), box);
  EXPECT_NEAR(hit.distance, 9, 1e-5f);
}

TEST_F(PhysicsScripts, EveryMethodHasItsHotfixSlot) {
  // Compared with an empty list, not by size, so a failure prints the names that lack a slot.
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
  // A replacement reaches C++ callers too.
  SphereCollider& s = GameObject::Create("s").AddComponent<SphereCollider>();
  // Nothing sets the radius to 7, so reading 7 through the C++ reference shows that the getter
  // goes through its slot.
  Run(R"lua(hotfix.set("Engine.SphereCollider", "Radius", function(self) return 7 end))lua");
  EXPECT_FLOAT_EQ(s.Radius(), 7);
  // The ray below starts at z = 100 and points up, away from the sphere at the origin, so a true
  // answer can come only from the replacement. It returns no record, hence `hit` is not examined.
  Run(R"lua(hotfix.set("Engine.Physics", "Raycast", function(origin, direction) return true end))lua");
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 0, 100}, {0, 1, 0}, hit));
  EXPECT_TRUE(Eval<bool>("Engine.Physics.Raycast(Engine.Vector3(0, 0, 100), Engine.Vector3(0, 1, 0))"));
}

}  // namespace
}  // namespace physicstest
