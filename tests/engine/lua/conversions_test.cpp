// Script tables converted into host containers, records and dynamic values whatever their
// keys and metatables; engine objects the host shares; list-like host classes indexed
// from 0.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LuaFixture.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"

using testclasses::Inventory;
using testclasses::Turret;

namespace {

class Conversions : public testsupport::LuaTest {
 protected:
  Turret& turret_ = []() -> Turret& { return engine::GameObject::Create("gun").AddComponent<Turret>(); }();
  void SetUp() override { M().SetGlobal<Turret*>("t", &turret_); }
};

TEST_F(Conversions, TablesBecomeMapsWhateverTheirKeys) {
  // Columns: chunk that assigns a table to a map field, then a check that must hold, or
  // the text of the error.
  struct Case {
    const char* chunk;
    const char* check;
    const char* error;
  };
  const Case cases[] = {
      // A string-keyed map takes number keys as their text (the traversal goes on).
      {"t.params = {[1] = 'a', [2] = 'b', x = 'c'}", "t.params['1'] == 'a' and t.params['2'] == 'b' and t.params.x == 'c' and t.params.Count == 3", nullptr},
      {"local m = {} for i = 1, 200 do m[i] = 'v' .. i end t.params = m", "t.params.Count == 200 and t.params['200'] == 'v200'", nullptr},
      {"t.params = {[2.5] = 'f', [-1] = 'n'}", "t.params['2.5'] == 'f' and t.params['-1'] == 'n'", nullptr},
      {"t.params = {'only', 'a', 'sequence'}", "t.params['3'] == 'sequence' and t.params.Count == 3", nullptr},
      {"t.params = {[true] = 'x'}", nullptr, "bad key true (String expected, got boolean)"},
      {"t.params = {[{}] = 'x'}", nullptr, "bad key of type table (String expected, got table)"},
      {"t.params = {a = {}}", nullptr, "value of key 'a': String expected, got table"},
      // An integer-keyed map takes integers and integral floats, nothing else.
      {"t.crew = {'x', 'y', [10] = 'z', [4.0] = 'w'}", "t.crew[0] == nil and t.crew[1] == 'x' and t.crew[10] == 'z' and t.crew[4] == 'w'", nullptr},
      {"t.crew = {a = 'x'}", nullptr, "bad key 'a' (Int32 expected, got string)"},
      {"t.crew = {[1.5] = 'x'}", nullptr, "bad key 1.5 (number 1.5 has no integer representation (Int32 expected))"},
      {"t.crew = {[2^40] = 'x'}", nullptr, "bad key 1099511627776 (number 1099511627776 is out of range for Int32"},
      {"t.crew = {[7] = 7}", "t.crew[7] == '7'", nullptr},
  };
  for (const Case& c : cases) {
    if (c.error) {
      std::string e = Fails(c.chunk);
      EXPECT_NE(e.find(c.error), std::string::npos) << c.chunk << "\n" << e;
    } else {
      Run(std::string(c.chunk) + "\nassert(" + c.check + ", 'check failed')");
    }
  }
}

TEST_F(Conversions, TablesConvertByTheirOwnContentsWithoutRunningMetamethods) {
  // A metamethod that fails would otherwise raise its error across the conversion.
  Run(R"lua(
    local trap = {__index = function() error("__index ran") end, __len = function() error("__len ran") end}
    t.marks = setmetatable({4, 5}, trap)
    assert(t.marks.Count == 2 and t.marks[0] == 4 and t.marks[1] == 5)
    t.marks = setmetatable({}, {__len = function() return 3 end, __index = function() return 9 end})
    assert(t.marks.Count == 0)
    t.params = setmetatable({a = 'x'}, trap)
    assert(t.params.a == 'x' and t.params.Count == 1)
  )lua");
}

TEST_F(Conversions, RecordsFromTablesNameABadKeyWithoutCallingIt) {
  // Columns: argument of Shoot, the text of the error.
  const std::pair<const char*, const char*> cases[] = {
      {"{speed = 1, [3] = 2}", "ShotParam has no settable field 3"},
      {"{[true] = 1}", "ShotParam has no settable field true"},
      {"{[setmetatable({}, {__tostring = function() error('tostring ran') end})] = 1}",
       "ShotParam has no settable field of type table"},
      {"{speed = 'fast'}", "field 'speed': Single expected, got string"},
  };
  for (auto [arg, text] : cases) {
    std::string e = Fails(std::string("t:Shoot(") + arg + ")");
    EXPECT_NE(e.find(text), std::string::npos) << arg << "\n" << e;
    EXPECT_EQ(e.find("tostring ran"), std::string::npos) << e;
  }
  Run("t:Shoot({speed = 3, tag = 'x'})");
  EXPECT_EQ(turret_.lastShot.speed, 3);
}

TEST_F(Conversions, DynamicValuesRejectSelfContainingAndMixedTables) {
  const std::string describe = "GameLogic.Home.Tank.Garage.Describe";
  // Columns: Lua expression of the argument, text of the error.
  const std::pair<const char*, const char*> cases[] = {
      {"(function() local c = {} c.self = c return c end)()", "tables nested deeper than 100 levels"},
      {"(function() local a, b = {}, {} a[1] = b b[1] = a return a end)()", "tables nested deeper than 100 levels"},
      {"{1, 2, a = 3}", "a table with keys other than strings has no value form (key 1)"},
      {"{[true] = 1}", "(key true)"},
  };
  for (auto [arg, text] : cases) {
    std::string e = Fails(describe + "(" + arg + ")");
    EXPECT_NE(e.find(text), std::string::npos) << arg << "\n" << e;
  }
  // Deep but finite nesting converts (more levels than a C function's guaranteed stack).
  EXPECT_EQ(Eval<std::string>(describe + "((function() local v = 1 for i = 1, 60 do v = {v} end return v end)())"),
            std::string(60, '[') + "1" + std::string(60, ']'));
}

TEST_F(Conversions, SharedEngineObjectsCrossByHandleAndComeBackAsTheHostsShare) {
  auto skin = std::make_shared<engine::Texture>("camo", 64, 32);
  turret_.skin = skin;
  M().SetGlobal<engine::Texture*>("raw", skin.get());
  Run(R"lua(
    assert(t.skin == raw, "a shared pointer and a raw pointer give different values")
    assert(t.skin.width == 64 and t.skin.name == "camo")
    t.skin = t.skin
    t.skin = nil
  )lua");
  EXPECT_EQ(turret_.skin, nullptr);
  Run("t.skin = raw");
  EXPECT_EQ(turret_.skin, skin);
  EXPECT_EQ(skin.use_count(), 2) << "a script keeps an engine object alive";

  // Not made by the host as a share: a clear error.
  engine::Texture unshared("plain", 1, 1);
  M().SetGlobal<engine::Texture*>("plain", &unshared);
  EXPECT_NE(Fails("t.skin = plain").find("Texture 'plain' is not shared with the host"), std::string::npos);

  // The host lets go: the script's value reads as destroyed, never as freed memory.
  Run("kept = t.skin");
  turret_.skin.reset();
  skin.reset();
  EXPECT_NE(Fails("return kept.width").find("Texture was destroyed"), std::string::npos);
  EXPECT_NE(Fails("t.skin = kept").find("Texture was destroyed"), std::string::npos);
}

TEST_F(Conversions, ListLikeClassesAreIndexedFromZero) {
  auto inv = std::make_shared<Inventory>();
  inv->items = {"shell", "mine"};
  M().SetGlobal("inv", inv);
  Run(R"lua(
    assert(inv[0] == "shell" and inv[1] == "mine" and inv.Count == 2 and #inv == 2)
    inv[1] = "flare"
    inv:Add("smoke")
    assert(inv[2] == "smoke" and inv.Count == 3)
    assert(inv:Remove("shell") and not inv:Remove("shell"))
    assert(inv[0] == "flare" and inv:Capacity() == 4)
  )lua");
  EXPECT_EQ(inv->items, (std::vector<std::string>{"flare", "smoke"}));
  // Columns: chunk, text of the error.
  const std::pair<const char*, const char*> cases[] = {
      {"return inv[2]", "index 2 is out of range (Count 2)"},
      {"return inv[-1]", "index -1 is out of range (Count 2)"},
      {"inv[2] = 'x'", "index 2 is out of range (Count 2)"},
      {"return inv[0.5]", "index expected, got number"},
      {"inv[0] = {}", "element 0: String expected, got table"},
      {"inv.Count = 1", "'Count' of Inventory is read-only"},
  };
  for (auto [chunk, text] : cases) {
    std::string e = Fails(chunk);
    EXPECT_NE(e.find(text), std::string::npos) << chunk << "\n" << e;
  }
  Run("inv:Clear() assert(inv.Count == 0 and #inv == 0)");
  EXPECT_NE(Fails("return inv[0]").find("index 0 is out of range (Count 0)"), std::string::npos);
}

TEST_F(Conversions, EveryHostListViewCountsFromZeroAndChecksItsIndex) {
  // Lists of several element types, through fields and results alike.
  turret_.marks = {7, 8};
  auto inv = std::make_shared<Inventory>();
  inv->items = {"a", "b"};
  turret_.inventory = inv;
  // Columns: the list expression, a value to add, its first element.
  const std::tuple<const char*, const char*, const char*> lists[] = {
      {"t.marks", "9", "7"},
      {"t.inventory.items", "'c'", "'a'"},
  };
  for (auto [list, value, first] : lists) {
    const std::string l = list;
    Run("local l = " + l + "\nassert(l.Count == 2 and l[0] == " + first + ")\nl:Add(" + value + ")\nassert(l.Count == 3 and l[2] == " +
        value + ")\nassert(l:Remove(" + value + "))\nassert(l.Count == 2)");
    EXPECT_NE(Fails("return " + l + "[2]").find("index 2 is out of range (Count 2)"), std::string::npos) << list;
    EXPECT_NE(Fails("return " + l + "[-1]").find("index -1 is out of range (Count 2)"), std::string::npos) << list;
    Run(l + ":Clear() assert(" + l + ".Count == 0)");
  }
}

}  // namespace
