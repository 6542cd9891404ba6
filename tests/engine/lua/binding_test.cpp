// Objects, values and members as scripts see them: identity, destroyed objects, overload
// choice, number ranges, value types, fields and properties, host containers.

#include <gtest/gtest.h>

#include "LuaFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using testclasses::Turret;

namespace {

class Binding : public testsupport::LuaTest {
 protected:
  // Each call makes a new game object and publishes its turret under the given global. The host
  // reference dangles once that object is destroyed, while the Lua global remains.
  Turret& AddTurret(const char* global = "t") {
    engine::GameObject& go = engine::GameObject::Create("gun");
    Turret& t = go.AddComponent<Turret>();
    M().SetGlobal<Turret*>(global, &t);
    return t;
  }
};

// Identity has to hold on every route to an object: a second push, a table key, a property read
// twice and a component lookup.
TEST_F(Binding, SameHostObjectIsTheSameLuaValue) {
  Turret& t = AddTurret();
  M().SetGlobal<Turret*>("again", &t);
  Run(R"lua(
    assert(t == again, "two pushes of one object differ")
    local seen = {}
    seen[t] = true
    assert(seen[again], "the object is not usable as a table key")
    assert(t.gameObject == t.gameObject)
    assert(t.transform == t.gameObject.transform)
    assert(t.gameObject:GetComponent(Turret) == t)
  )lua");
}

TEST_F(Binding, DestroyedObjectsRaiseAnErrorNamingTheType) {
  Turret& t = AddTurret();
  // The game object is fetched while the turret is alive, since reading t.gameObject afterwards
  // would itself raise the error.
  Run("go = t.gameObject");
  // Destroys at once rather than at a later frame, so the chunks below meet dead objects. From
  // here on only the Lua globals are used, not the C++ reference.
  engine::Object::DestroyImmediate(&t.GetGameObject());
  // Columns: chunk, text the error must contain.
  const std::pair<const char*, const char*> cases[] = {
      {"t:Fire(1)", "Turret was destroyed"},
      {"return t.heat", "Turret was destroyed"},
      {"t.heat = 1", "Turret was destroyed"},
      {"return go.name", "GameObject was destroyed"},
      {"go:SetActive(false)", "GameObject was destroyed"},
  };
  for (auto [chunk, text] : cases) EXPECT_NE(Fails(chunk).find(text), std::string::npos) << chunk;
  Run(R"lua(
    assert(Engine.Object.IsNull(go) and Engine.Object.IsNull(nil))
    Engine.Object.Destroy(go)          -- already gone: nothing happens
    assert(tostring(go) == "GameObject (destroyed)")
  )lua");
}

TEST_F(Binding, DestroyedObjectStaysDetectedWhenItsMemoryIsReused) {
  Turret& t = AddTurret();
  Run("old = t");
  engine::Object::DestroyImmediate(&t.GetGameObject());
  // A new object of the same class, likely in the same memory and the same handle slot.
  Turret& fresh = AddTurret("fresh");
  // A marker value: if the old reference resolved to the new turret, reading old.ammo would return
  // 77 instead of failing.
  fresh.ammo = 77;
  EXPECT_NE(Fails("return old.ammo").find("Turret was destroyed"), std::string::npos);
  Run("assert(fresh.ammo == 77 and fresh ~= old)");
}

TEST_F(Binding, OverloadsAreChosenByArgumentCountAndType) {
  AddTurret();
  // Columns: call, overload chosen.
  const std::pair<const char*, const char*> cases[] = {
      {"t:Aim(3)", "int"},
      {"t:Aim(2.5)", "float"},
      {"t:Aim('boss')", "string"},
      {"t:Aim(Engine.Vector3(1, 2, 3), 4)", "vector,float"},
  };
  // 3 and 2.5 are both Lua numbers, so the integer form of the value is what separates the Int32
  // overload from the Single one.
  for (auto [call, chosen] : cases) EXPECT_EQ(Eval<std::string>(call), chosen) << call;
  // No overload takes a boolean, so the message must list what was passed and every candidate
  // signature.
  std::string e = Fails("t:Aim(true)");
  EXPECT_NE(e.find("no overload of 'Turret.Aim' takes (boolean)"), std::string::npos) << e;
  EXPECT_NE(e.find("(Int32) or (Single) or (String) or (Engine.Vector3, Single)"), std::string::npos) << e;
}

// Both Rotate calls pass a vector and a second argument, so only the kind of that argument,
// enumeration value or number, can separate them. Each turns 90 degrees about y, which is why the
// angle reads 90 and then 180.
TEST_F(Binding, EnumerationValuesAndNumbersPickTheirOwnOverloads) {
  engine::GameObject& go = engine::GameObject::Create("spin");
  M().SetGlobal<engine::Transform*>("tr", &go.GetTransform());
  Run(R"lua(
    tr:Rotate(Engine.Vector3(0, 90, 0), Engine.Space.World)   -- euler angles in world space
    assert(math.abs(tr.eulerAngles.y - 90) < 0.01, tostring(tr.eulerAngles))
    tr:Rotate(Engine.Vector3.up, 90)                          -- 90 degrees about an axis
    assert(math.abs(tr.eulerAngles.y - 180) < 0.01, tostring(tr.eulerAngles))
  )lua");
}

// The cases sit on either side of each limit: 127 fits a signed byte and 128 does not, and
// 4294967295 fits UInt32 while one more does not. 2.0 passes because it is a whole number; 2^63 is
// a float one above the largest Lua integer.
TEST_F(Binding, IntegersOutOfRangeAreErrorsNeverWrapped) {
  Turret& t = AddTurret();
  // Columns: call, text of the error ("" means it succeeds).
  const std::pair<const char*, const char*> cases[] = {
      {"t:SetCode(127)", ""},
      {"t:SetCode(128)", "number 128 is out of range for SByte (-128..127)"},
      {"t:SetCode(-129)", "out of range for SByte"},
      {"t:SetCode(1.5)", "number 1.5 has no integer representation"},
      {"t:SetCode(2.0)", ""},
      {"t:SetMask(4294967295)", ""},
      {"t:SetMask(4294967296)", "out of range for UInt32"},
      {"t:SetMask(-1)", "out of range for UInt32"},
      {"t:Fire(2147483648)", "out of range for Int32"},
      {"t:SetBig(math.maxinteger)", ""},
      {"t:SetBig(2^63)", "out of range for Int64"},
      {"t:SetCode('12')", ""},  // a numeric string converts, as in Lua's own functions
      {"t:SetCode('one')", "SByte expected, got string"},
      {"t.ammo = 1e10", "out of range for Int32"},
  };
  for (auto [call, text] : cases) {
    // An empty expected text marks a call that must succeed; Run reports any error the chunk
    // raises.
    if (*text == 0) {
      Run(call);
    } else {
      std::string e = Fails(call);
      EXPECT_NE(e.find(text), std::string::npos) << call << " -> " << e;
    }
  }
  EXPECT_NE(Fails("t:Fire(2147483648)").find("bad argument #1 to 'Turret.Fire'"), std::string::npos);
  // The rejected Fire calls never reached the method body, or the count would have changed.
  EXPECT_EQ(t.fired, 0);
}

TEST_F(Binding, OutParametersComeBackAfterTheResult) {
  AddTurret();
  // Only the distance is passed. The two non-const reference parameters are left out of the call
  // and come back as extra results, in declaration order.
  Run(R"lua(
    local ok, hit, count = t:Probe(7.5)
    assert(ok == true and hit.x == 7.5 and count == 2, tostring(hit))
  )lua");
}

TEST_F(Binding, ValueTypesCopyAndCalculate) {
  // Turning forward by 90 degrees about y gives the x axis, so f.x is close to 1 and f.z close to
  // 0, within float error. Scaling a colour scales alpha too, from 1 to 0.5. The rectangle
  // excludes its right edge: x = 9 is inside a width of 10, and x = 10 is not.
  Run(R"lua(
    local a = Engine.Vector3(1, 2, 3)
    local b = a + Engine.Vector3.one * 2
    assert(b == Engine.Vector3(3, 4, 5) and b ~= a)
    assert((-a).x == -1 and (a / 2).z == 1.5 and (2 * a).y == 4)
    assert(Engine.Vector3.Dot(a, Engine.Vector3.up) == 2)
    assert(Engine.Vector3(3, 4, 0).magnitude == 5)
    local q = Engine.Quaternion.Euler(0, 90, 0)
    local f = q * Engine.Vector3.forward
    assert(math.abs(f.x - 1) < 1e-5 and math.abs(f.z) < 1e-5, tostring(f))
    local c = Engine.Color(1, 0.5, 0) * 0.5
    assert(c.g == 0.25 and c.a == 0.5)
    local r = Engine.Rect(0, 0, 10, 5)
    assert(r:Contains(Engine.Vector2(9, 4)) and not r:Contains(Engine.Vector2(10, 1)) and r.center.x == 5)
    local v = Engine.Vector3(1, 1, 1); v.y = 9
    assert(v.y == 9 and tostring(v) == "(1.00, 9.00, 1.00)")
  )lua");
  engine::GameObject& go = engine::GameObject::Create("mover");
  M().SetGlobal<engine::Transform*>("tr", &go.GetTransform());
  // Reading position yields an independent value, so changing p.x does nothing until p is assigned
  // back.
  Run(R"lua(
    local p = tr.position
    p.x = 5                       -- a copy: the transform does not move
    assert(tr.position.x == 0)
    tr.position = p
    assert(tr.position.x == 5)
  )lua");
  EXPECT_FLOAT_EQ(go.GetTransform().Position().x, 5);
}

TEST_F(Binding, FieldsPropertiesAndConstants) {
  Turret& t = AddTurret();
  // The name is set through the game object and read through the component, which must show the
  // same string.
  Run(R"lua(
    t.heat = 3.5
    t.ammo = 4
    assert(Turret.MAX_HEAT == 100)
    assert(t.fired == 0)
    t.gameObject.name = "renamed"
    assert(t.name == "renamed")
  )lua");
  EXPECT_FLOAT_EQ(t.heat, 3.5f);
  EXPECT_EQ(t.ammo, 4);
  EXPECT_EQ(t.GetGameObject().Name(), "renamed");
  // Unknown names must raise an error rather than create a new key as on a plain Lua table. The
  // names heet and timescale are misspelled on purpose; the real ones are heat and timeScale.
  EXPECT_NE(Fails("t.fired = 1").find("'fired' of Turret is read-only"), std::string::npos);
  EXPECT_NE(Fails("t.heet = 1").find("Turret has no field or property of that name"), std::string::npos);
  EXPECT_NE(Fails("t.heat = 'hot'").find("Single expected, got string"), std::string::npos);
  EXPECT_NE(Fails("Engine.Time.timescale = 0").find("no static field or property"), std::string::npos);
}

TEST_F(Binding, ValueRecordsCopyAndBuildFromTables) {
  Turret& t = AddTurret();
  Run(R"lua(
    local p = ShotParam()
    p.speed = 9; p.tag = "flak"
    t:Shoot(p)
    p.speed = 1                    -- the host keeps its own copy
    t:Shoot({speed = 2, pierce = 3})
  )lua");
  // The second Shoot replaced the first record, so these values come from the table and not from
  // p.
  EXPECT_FLOAT_EQ(t.lastShot.speed, 2);
  EXPECT_EQ(t.lastShot.pierce, 3);
  // The misspelled pierse is deliberate: an unknown key in the table has to fail instead of being
  // dropped.
  EXPECT_NE(Fails("t:Shoot({speed = 1, pierse = 2})").find("ShotParam has no settable field 'pierse'"), std::string::npos);
}

TEST_F(Binding, HostListsMapsAndBytesAreViewsCountedFromZero) {
  Turret& t = AddTurret();
  t.marks = {10, 20, 30};
  // Inserting b before a makes the expected order b=2,a=1 differ from sorted order, so the loop
  // proves that insertion order is kept.
  t.params.Set("b", "2");
  t.params.Set("a", "1");
  Run(R"lua(
    local marks = t.marks
    assert(marks.Count == 3 and marks[0] == 10 and marks[2] == 30)
    marks:Add(40); marks[0] = 11; marks:Remove(20); marks:Insert(0, 5)
    assert(marks:Contains(40) and marks:IndexOf(30) == 2)
    local order = {}
    for k, v in pairs(t.params) do order[#order + 1] = k .. "=" .. v end
    assert(table.concat(order, ",") == "b=2,a=1", table.concat(order, ","))
    t.params["c"] = "3"; t.params["b"] = nil
    assert(t.params.Count == 2 and t.params.c == "3" and t.params:ContainsKey("a"))
    t.blob = "AB\0C"
    assert(t.blob.Length == 4 and t.blob[2] == 0 and t.blob:ToString() == "AB\0C")
    t.blob[0] = 255
    local out = Engine.ByteArray(2)
    assert(out.Length == 2 and out[1] == 0)
  )lua");
  // Starting at {10, 20, 30}: Add gives {10, 20, 30, 40}, the assignment {11, 20, 30, 40},
  // Remove(20) {11, 30, 40} and Insert(0, 5) {5, 11, 30, 40}. The host vector shows this because
  // marks is a view and not a copy.
  EXPECT_EQ(t.marks, (std::vector<int>{5, 11, 30, 40}));
  // Adding c made three entries, and assigning nil to b removed one.
  EXPECT_EQ(t.params.size(), 2u);
  // The zero byte inside the Lua string did not cut it short, and 255 replaced the A.
  EXPECT_EQ(t.blob, (std::vector<uint8_t>{255, 'B', 0, 'C'}));
  EXPECT_NE(Fails("return t.marks[4]").find("index 4 is out of range (Count 4)"), std::string::npos);
  EXPECT_NE(Fails("t.blob[0] = 256").find("out of range for Byte"), std::string::npos);
  // A non-const list parameter is filled in place; a list view outlives nothing.
  Run("local l = t.marks; l:Clear(); t:Fill(l, 3)");
  // Fill only appends, so the result is exact only because the script cleared the list first.
  EXPECT_EQ(t.marks, (std::vector<int>{0, 1, 2}));
  // A global keeps the view past the end of the chunk. The view still depends on its turret, so
  // using it after the destruction must raise an error instead of reading freed memory.
  Run("keep = t.marks");
  engine::Object::DestroyImmediate(&t.GetGameObject());
  EXPECT_NE(Fails("return keep.Count").find("Turret was destroyed"), std::string::npos);
}

TEST_F(Binding, SharedRecordsLiveWhileEitherSideHoldsThem) {
  Turret& t = AddTurret();
  Run(R"lua(
    local inv = Inventory(8)
    inv:Add("shell")
    t.inventory = inv
    assert(t.inventory == inv and inv:Capacity() == 8 and inv.items[0] == "shell")
  )lua");
  ASSERT_TRUE(t.inventory);
  EXPECT_EQ(t.inventory->items.size(), 1u);
  // The script's local is out of scope, and the full collection drops Lua's share of the record.
  // Without it, the reset below might not bring the count to 0.
  M().FullCollect();
  EXPECT_EQ(testclasses::Inventory::live, 1);  // the host still holds it
  t.inventory.reset();
  EXPECT_EQ(testclasses::Inventory::live, 0);
}

TEST_F(Binding, NamespacesNestedTypesAndStaticMembers) {
  // The counter is static, so a value left by another test has to be cleared first.
  testclasses::Garage::opened = 0;
  Run(R"lua(
    local G = GameLogic.Home.Tank.Garage
    local spot = G.Park(7)
    assert(spot.number == 7 and spot.state == G.Slot.Parked)
    local s = G.Spot(); s.number = 2
    assert(s.number == 2 and s.state == G.Slot.Empty)
    G.opened = 5
    G.onOpen:Add(function(n) G.opened = G.opened + n end)
    assert(tostring(G.Spot) == "class GameLogic.Home.Tank.Garage.Spot")
  )lua");
  EXPECT_EQ(testclasses::Garage::opened, 5);
  // The script set opened to 5, and its listener adds the raised number: 5 + 3 = 8.
  testclasses::Garage::onOpen.Raise(3);
  EXPECT_EQ(testclasses::Garage::opened, 8);
  // The static event would otherwise keep a Lua function beyond the life of this test's Lua
  // machine.
  testclasses::Garage::onOpen.Clear();
}

TEST_F(Binding, CallablesCrossBothWaysAndLuaFunctionsKeepTheirIdentity) {
  AddTurret();
  // The adder captured 5, so 2, 3 and 1 give 7, 8 and 6, whether Lua calls it directly, through
  // Invoke, or the host calls it back. The handler must return as the same Lua function, not as a
  // wrapper around it.
  Run(R"lua(
    local add5 = t:MakeAdder(5)
    assert(add5(2) == 7 and add5:Invoke(3) == 8)
    assert(t:CallBack(add5, 1) == 6)         -- a host callable handed back to the host
    local fn = function(text) end
    t:SetHandler(fn)
    assert(t:GetHandler() == fn)             -- a Lua function comes back as itself
  )lua");
  // A returned callable has no method name to report, so the message says "host callable" but
  // still gives the argument position and type.
  EXPECT_NE(Fails("t:MakeAdder(1)('x')").find("bad argument #1 to host callable (Int32 expected, got string)"),
            std::string::npos);
}

TEST_F(Binding, AnyValueParametersTakeTablesAndObjects) {
  // Columns: Lua argument, the host's reading of it.
  const std::pair<const char*, const char*> cases[] = {
      {"3", "3"},
      {"2.5", "2.5"},
      {"'x'", "\"x\""},
      {"{1, 2}", "[1, 2]"},
      {"{b = 1, a = true}", "{a: true, b: 1}"},
      {"Engine.Vector3(1, 2, 3)", "(1, 2, 3)"},
      {"nil", "nil"},
  };
  for (auto [arg, text] : cases) {
    // Each argument is spliced in as Lua source, so "{1, 2}" is evaluated as a table. Sequences
    // print as lists and keyed tables as maps, with a ahead of b although the source writes b
    // first.
    EXPECT_EQ(Eval<std::string>(std::string("GameLogic.Home.Tank.Garage.Describe(") + arg + ")"), text) << arg;
  }
  // A function cannot be turned into a value, so even a parameter that accepts any value must
  // refuse it.
  EXPECT_NE(Fails("GameLogic.Home.Tank.Garage.Describe(print)").find("function has no value form"), std::string::npos);
}

TEST_F(Binding, TypeDescriptorsAreClassTablesAndEngineTypes) {
  AddTurret();
  // A component can be looked up by its class table or by its name, and both must return the very
  // object that AddComponent gave.
  Run(R"lua(
    assert(tostring(Engine.Types.Int32) == "class Engine.Types.Int32")
    assert(Engine.Types.Single and Engine.Types.String and Engine.Types.Boolean)
    local go = Engine.GameObject("made")
    local added = go:AddComponent(Turret)
    assert(go:GetComponent(Turret) == added and go:GetComponent("Turret") == added)
    assert(go:GetComponent(Engine.Transform) == go.transform)
  )lua");
  // Int32 is a valid type descriptor but does not describe a component, so AddComponent must
  // reject it.
  EXPECT_NE(Fails("Engine.GameObject('x'):AddComponent(Engine.Types.Int32)").find("not a component type"), std::string::npos);
}

TEST_F(Binding, EngineFacadesReachTheCurrentEngine) {
  Run(R"lua(
    Engine.Prefs.SetInt("level", 3)
    assert(Engine.Prefs.GetInt("level") == 3 and Engine.Prefs.GetInt("missing", 7) == 7)
    assert(Engine.Prefs.GetString("missing") == "" and Engine.Prefs.HasKey("level"))
    Engine.Prefs.DeleteKey("level")
    assert(not Engine.Prefs.HasKey("level"))
    Engine.Time.timeScale = 0.5
    assert(Engine.Time.timeScale == 0.5 and Engine.Time.frameCount == 0)
    assert(Engine.Input.touchCount == 0 and not Engine.Input.GetKey(Engine.KeyCode.Space))
    Engine.Application.targetFrameRate = 30
  )lua");
  EXPECT_EQ(E().TargetFrameRate(), 30);
  E().GetInput().BeginTouch(3, {10, 20});
  E().GetInput().SetKey(engine::KeyCode::Space, true);
  // Injected input becomes visible only at the next frame, so the script can read the touch and
  // the key press only after this step.
  Step();
  Run(R"lua(
    local touch = Engine.Input.GetTouch(0)
    assert(touch.fingerId == 3 and touch.position.y == 20 and touch.phase == Engine.TouchPhase.Began)
    assert(Engine.Input.touches.Count == 1 and Engine.Input.GetKeyDown(Engine.KeyCode.Space))
  )lua");
  // With a single touch the only valid index is 0.
  EXPECT_NE(Fails("Engine.Input.GetTouch(1)").find("touch 1 does not exist"), std::string::npos);
  Run("Engine.Application.Quit()");
  // Quit only records the request, and the engine stays usable for this check.
  EXPECT_TRUE(E().QuitRequested());
}

}  // namespace
