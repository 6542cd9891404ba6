// LuaHelper from scripts: components by type, typed containers, composed type descriptors
// and callables bound to methods of registered classes.

#include <gtest/gtest.h>

#include "LuaHostFixture.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "luahost/Messenger.h"

using luahost::Messenger;

namespace {

// A component with overloads, a static and a host method taking a typed list.
class Gunner : public engine::Component {
  SCRIPT_CLASS(Gunner)

 public:
  Gunner() { HOTFIX_CTOR(); }
  // Shares its script name with the string overload, so a delegate must pick one by parameter
  // type. The log tells which one ran: the number 5 leaves "hit 5", the name tank leaves "hit
  // tank".
  void Hit(int32_t damage) {
    HOTFIX(Hit, damage);
    log.push_back("hit " + std::to_string(damage));
  }
  void Hit(const std::string& who) {
    HOTFIX(Hit, who);
    log.push_back("hit " + who);
  }
  void Reload() {
    HOTFIX(Reload);
    log.push_back("reload");
  }
  int32_t Sum(const std::vector<int32_t>& values) {
    HOTFIX(Sum, values);
    int32_t s = 0;
    for (int32_t v : values) s += v;
    return s;
  }
  static void Alarm(int32_t level) {
    HOTFIX_STATIC(Alarm, level);
    alarms.push_back(level);
  }

  std::vector<std::string> log;
  // Shared by the whole class and kept from one test to the next, which is why SetUp empties it.
  static inline std::vector<int32_t> alarms;
};

// Each overload of Hit needs its cast, as the bare member name is ambiguous in C++; both go under
// one script name. Methods not listed here, such as StopAllCoroutines, reach scripts through the
// base.
void Gunner::Bind(engine::reflect::ClassBuilder<Gunner>& c) {
  c.Base<engine::Component>();
  c.Method("Hit", static_cast<void (Gunner::*)(int32_t)>(&Gunner::Hit));
  c.Method("Hit", static_cast<void (Gunner::*)(const std::string&)>(&Gunner::Hit));
  c.Method("Reload", &Gunner::Reload);
  c.Method("Sum", &Gunner::Sum);
  c.Static("Alarm", &Gunner::Alarm);
}

class Helper : public testsupport::LuaHostTest {
 protected:
  // Gunner is registered before Launch because the script line after it uses the class as a
  // global. The component is made by the script and then looked up by object name, so gunner in
  // Lua and gunner_ here are the same object.
  void SetUp() override {
    LuaHostTest::SetUp();
    engine::reflect::Register<Gunner>();
    Gunner::alarms.clear();
    Launch();
    Run("gunner = Engine.GameObject('gunner'):AddComponent(Gunner)");
    gunner_ = engine::GameObject::Find("gunner")->GetComponent<Gunner>();
  }
  Gunner* gunner_ = nullptr;
};

// Indices start at 0, so bytes[3] is the last of four. The dictionary keeps the order of
// insertion: b is set before a, giving 'b2,a1' and not sorted keys. The key 1 << 40 does not fit
// in 32 bits, so it shows that Int64 keys arrive whole, and 0.5 is exact in a Single, so comparing
// with == holds.
TEST_F(Helper, ContainersOfTheBuiltInTypesAreTheHostsOwn) {
  Run(R"lua(
    T = Engine.Types
    ints = LuaHelper.CreateListInstance(T.Int32)
    ints:Add(3) ints:Add(4)
    bytes = LuaHelper.CreateArrayInstance(T.Byte, 4)
    names = LuaHelper.CreateArrayInstance(T.String, 2)
    scores = LuaHelper.CreateDictionaryInstance(T.String, T.Int32)
    scores.b = 2 scores.a = 1
    order = {} for k, v in pairs(scores) do order[#order + 1] = k .. v end
    byId = LuaHelper.CreateDictionaryInstance(T.Int64, T.Single)
    byId[1 << 40] = 0.5
  )lua");
  // Each expression must be true.
  const char* checks[] = {
      "ints.Count == 2 and ints[0] == 3 and gunner:Sum(ints) == 7",
      "not pcall(ints.Add, ints, 'x') and not pcall(ints.Add, ints, 2.5)",
      "bytes.Length == 4 and bytes[3] == 0 and #bytes:ToString() == 4",
      "names.Count == 2 and names[1] == ''",
      "table.concat(order, ',') == 'b2,a1' and scores.Count == 2",
      "not pcall(function() scores.c = 'x' end)",
      "byId[1 << 40] == 0.5",
  };
  for (const char* check : checks) EXPECT_TRUE(Eval<bool>(check)) << check;
}

// A nil is accepted as an element of an object list and counts, so two Adds give a Count of 2. The
// dictionary declared for Engine.Component takes a Gunner, which is derived from it, but refuses a
// GameObject.
TEST_F(Helper, ContainersOfOtherTypesCheckEveryElement) {
  Run(R"lua(
    T = Engine.Types
    objects = LuaHelper.CreateListInstance(Engine.GameObject)
    go = Engine.GameObject('one')
    objects:Add(go) objects:Add(nil)
    points = LuaHelper.CreateArrayInstance(Engine.Vector3, 2)
    named = LuaHelper.CreateDictionaryInstance(T.String, Engine.Component)
    named.gun = gunner
  )lua");
  // Columns: expression that must be true.
  const char* checks[] = {
      "objects.Count == 2 and objects[0] == go and objects[1] == nil and objects:IndexOf(go) == 0",
      "points.Count == 2 and points[1] == Engine.Vector3(0, 0, 0)",
      "named.gun == gunner and named.Count == 1",
  };
  for (const char* check : checks) EXPECT_TRUE(Eval<bool>(check)) << check;
  // Columns: chunk that must fail, part of its message.
  const std::pair<const char*, const char*> failures[] = {
      {"objects:Add(gunner)", "Engine.GameObject expected, got Gunner"},
      {"objects:Add(5)", "Engine.GameObject expected, got integer"},
      {"points[0] = 3", "Engine.Vector3 expected"},
      {"named.x = go", "Engine.Component expected, got Engine.GameObject"},
      {"LuaHelper.CreateDictionaryInstance(Engine.GameObject, Engine.Types.Int32)",
       "host maps take String, Int32 or Int64 keys, not Engine.GameObject"},
      {"LuaHelper.CreateListInstance(Engine.Touch)", "no host list holds elements of Engine.Touch"},
      {"LuaHelper.CreateArrayInstance(Engine.Types.Int32, -1)", "an array cannot have -1 elements"},
      {"LuaHelper.CreateListInstance(nil)", "a type (a class table or a member of Engine.Types) expected"},
  };
  for (const auto& [code, part] : failures) {
    std::string message = Fails(code);
    EXPECT_NE(message.find(part), std::string::npos) << code << ": " << message;
  }
}

TEST_F(Helper, ComposedTypesAreMadeOnceAndNamedByTheirParts) {
  // Columns: expression giving a type, its script name (empty: it fails with `failure`).
  struct Row {
    const char* type;
    const char* name;
    const char* failure;
  };
  // The parameter counts sit on both sides of each limit: 4 pass and 5 fail for actions, 3 pass
  // and 4 fail for callbacks. Inside the angle brackets a built-in or composed type drops its
  // Engine.Types prefix, while Engine.GameObject keeps its full name.
  const Row rows[] = {
      {"LuaHelper.MakeGenericListType(Engine.Types.Int32)", "Engine.Types.List<Int32>", ""},
      {"LuaHelper.MakeGenericDictionaryType(Engine.Types.String, Engine.GameObject)",
       "Engine.Types.Dictionary<String, Engine.GameObject>", ""},
      {"LuaHelper.MakeGenericActionType()", "Engine.Types.Action", ""},
      {"LuaHelper.MakeGenericActionType({})", "Engine.Types.Action", ""},
      {"LuaHelper.MakeGenericActionType({Engine.Types.Int32})", "Engine.Types.Action<Int32>", ""},
      {"LuaHelper.MakeGenericActionType({Engine.Types.Int32, Engine.Types.String, Engine.Types.Single})",
       "Engine.Types.Action<Int32, String, Single>", ""},
      {"LuaHelper.MakeGenericActionType({Engine.Types.Int32, Engine.Types.Int32, Engine.Types.Int32, Engine.Types.Int32})",
       "Engine.Types.Action<Int32, Int32, Int32, Int32>", ""},
      {"LuaHelper.MakeGenericActionType({Engine.Types.Int32, Engine.Types.Int32, Engine.Types.Int32, Engine.Types.Int32, "
       "Engine.Types.Int32})",
       "", "actions take at most 4 parameters, not 5"},
      {"LuaHelper.MakeGenericCallbackType(nil)", "Engine.Types.Callback", ""},
      {"LuaHelper.MakeGenericCallbackType({LuaHelper.MakeGenericListType(Engine.Types.Int32)})",
       "Engine.Types.Callback<List<Int32>>", ""},
      {"LuaHelper.MakeGenericCallbackType({Engine.Types.Int32, Engine.Types.Int32, Engine.Types.Int32})",
       "Engine.Types.Callback<Int32, Int32, Int32>", ""},
      {"LuaHelper.MakeGenericCallbackType({Engine.Types.Int32, Engine.Types.Int32, Engine.Types.Int32, Engine.Types.Int32})",
       "", "callbacks take at most 3 parameters, not 4"},
  };
  for (const Row& row : rows) {
    // An empty name marks a row whose call must fail, and only then is the failure text read.
    if (*row.name) {
      EXPECT_EQ(Eval<std::string>(fmt::format("tostring({})", row.type)), std::string("class ") + row.name) << row.type;
      // The expression is pasted in twice, so the maker runs twice and both results must compare
      // equal.
      EXPECT_TRUE(Eval<bool>(fmt::format("{0} == {0}", row.type))) << row.type << ": one descriptor";
    } else {
      std::string message = Fails(fmt::format("return {}", row.type));
      EXPECT_NE(message.find(row.failure), std::string::npos) << row.type << ": " << message;
    }
  }
}

// An object gives a delegate bound to that instance, a class table one for a static method. The
// type list selects the overload, and leaving it out asks for the one without parameters, as with
// Reload.
TEST_F(Helper, DelegatesCallTheNamedMethodOfAnObjectOrAClass) {
  Run(R"lua(
    T = Engine.Types
    hitInt = LuaHelper.CreateActionDelegate(gunner, "Hit", {T.Int32})
    hitName = LuaHelper.CreateCallbackDelegate(gunner, "Hit", {T.String})
    reload = LuaHelper.CreateActionDelegate(gunner, "Reload")
    stop = LuaHelper.CreateActionDelegate(gunner, "StopAllCoroutines")
    alarm = LuaHelper.CreateCallbackDelegate(Gunner, "Alarm", {T.Int32})
    hitInt(5) reload() stop()
    Messenger.AddListener("Named", hitName)
    Messenger.AddListener("Alarm", alarm)
  )lua");
  // The type argument is spelled out because a literal would otherwise be deduced as a char
  // pointer, which is not the type the String listener was made for.
  Messenger::Broadcast<std::string>("Named", "tank");
  Messenger::Broadcast<int32_t>("Alarm", 3);
  // The two direct calls ran inside the chunk and the broadcast came after, hence the order.
  // stop() calls a method of the base and leaves no entry.
  EXPECT_EQ(gunner_->log, (std::vector<std::string>{"hit 5", "reload", "hit tank"}));
  EXPECT_EQ(Gunner::alarms, std::vector<int32_t>{3});
  EXPECT_EQ(Eval<std::string>("tostring(hitInt.Type) .. ' ' .. tostring(hitName)"),
            "class Engine.Types.Action<Int32> Callback<String>");

  // Columns: chunk that must fail, part of its message.
  const std::pair<const char*, const char*> failures[] = {
      {"LuaHelper.CreateActionDelegate(gunner, 'Nope')", "Gunner has no method 'Nope'"},
      {"LuaHelper.CreateActionDelegate(gunner, 'Hit', {Engine.Types.Single})", "'Hit' of Gunner has no overload taking (Single)"},
      {"LuaHelper.CreateActionDelegate(gunner, 'Hit')", "'Hit' of Gunner has no overload taking ()"},
      {"LuaHelper.CreateActionDelegate(Gunner, 'Hit', {Engine.Types.Int32})", "is an instance method"},
      {"LuaHelper.CreateActionDelegate({}, 'Hit')", "a host object or a type expected, got table"},
      {"hitInt('five')", "Int32 expected, got string"},
  };
  for (const auto& [code, part] : failures) {
    std::string message = Fails(code);
    EXPECT_NE(message.find(part), std::string::npos) << code << ": " << message;
  }
}

TEST_F(Helper, AddMissingComponentAddsOnlyWhenThereIsNone) {
  EXPECT_TRUE(Eval<bool>("LuaHelper.AddMissingComponent(gunner.gameObject, Gunner) == gunner"));
  // Eval takes an expression, so the statements sit in a function that is called on the spot. The
  // second call must return the component the first one added, which differs from the one on
  // gunner.
  EXPECT_TRUE(Eval<bool>(R"lua((function()
    local go = Engine.GameObject('bare')
    local added = LuaHelper.AddMissingComponent(go, Gunner)
    return added ~= nil and added ~= gunner and LuaHelper.AddMissingComponent(go, Gunner) == added
  end)())lua"));
  // Int32 is a type but no component, so the call must fail with its own name in the message.
  EXPECT_NE(Fails("LuaHelper.AddMissingComponent(gunner.gameObject, Engine.Types.Int32)").find("AddMissingComponent"),
            std::string::npos);
}

}  // namespace
