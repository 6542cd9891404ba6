// The registry without a Lua machine: what object templates use.

#include <gtest/gtest.h>

#include "TestClasses.h"
#include "engine/reflect/EngineClasses.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using engine::reflect::Value;
using engine::reflect::ValueList;
using engine::reflect::ValueMap;

namespace {

class Registry : public testsupport::EngineTest {
 protected:
  // The fixture is built anew for each test, so both registrations run again for each one and have
  // to tolerate being repeated in one process.
  Registry() {
    testclasses::RegisterTestClasses();
    engine::reflect::RegisterEngineClasses();
  }
};

TEST_F(Registry, ComponentsAreCreatedByNameAndFieldsSetFromValues) {
  const auto& reg = engine::reflect::Registry::Get();
  const engine::reflect::TypeInfo* type = reg.Find("Turret");
  ASSERT_NE(type, nullptr);
  engine::GameObject& go = engine::GameObject::Create("from template");
  std::string error;
  // On failure this returns null and puts the reason into error, which the assertion below prints.
  engine::Component* c = engine::reflect::AddComponent(go, *type, &error);
  ASSERT_NE(c, nullptr) << error;
  // The reference is to the base Component, yet the instance carries the type of the object behind
  // it. The next check compares addresses, so a class must have a single TypeInfo.
  auto target = engine::reflect::Instance::Of(*c);
  EXPECT_EQ(target.type, type);
  // Columns: field, value, error text ("" for success).
  const std::tuple<const char*, Value, const char*> cases[] = {
      {"heat", Value(2.5), ""},
      {"ammo", Value(int64_t(12)), ""},
      {"ammo", Value(1.5), "field 'ammo' of Turret: number 1.5 has no integer representation"},
      {"ammo", Value(int64_t(1) << 40), "out of range"},
      {"marks", Value(ValueList{Value(1), Value(2)}), ""},
      {"params", Value(ValueMap{{"z", Value("1")}, {"a", Value("2")}}), ""},
      {"lastShot", Value(ValueMap{{"speed", Value(4.0)}, {"tag", Value("ap")}}), ""},
      {"lastShot", Value(ValueMap{{"sped", Value(4.0)}}), "ShotParam has no field or property named 'sped'"},
      {"fired", Value(3), "read-only"},
      {"enabled", Value(false), ""},
      {"nope", Value(1), "Turret has no field or property named 'nope'"},
  };
  // The rows run in order on one component, so a later row sees what earlier ones stored. A
  // refused value must leave the field alone: ammo takes 12, then refuses 1.5 as not whole and
  // 2^40 as too large, and is still 12 when read below.
  for (const auto& [field, value, text] : cases) {
    std::string e;
    bool ok = engine::reflect::SetField(target, field, value, &e);
    // An empty text has the terminating zero as its first character, which marks a row that must
    // succeed.
    EXPECT_EQ(ok, *text == 0) << field << ": " << e;
    if (*text) {
      EXPECT_NE(e.find(text), std::string::npos) << field << ": " << e;
    }
  }
  auto& t = static_cast<testclasses::Turret&>(*c);
  EXPECT_FLOAT_EQ(t.heat, 2.5f);
  EXPECT_EQ(t.ammo, 12);
  EXPECT_EQ(t.marks, (std::vector<int>{1, 2}));
  EXPECT_EQ(t.params.At(0).first, "z");  // the order given
  // The row with the misspelt "sped" came after the one that set the tag, so this also shows that
  // a refused map does not wipe the struct.
  EXPECT_EQ(t.lastShot.tag, "ap");
  EXPECT_FALSE(t.Enabled());
  Value back;
  ASSERT_TRUE(engine::reflect::GetField(target, "lastShot", back));
  // The struct comes back as a map of its fields, including pierce, which no row ever set.
  EXPECT_EQ(back.ToString(), "{speed: 4, pierce: 0, tag: \"ap\"}");
}

TEST_F(Registry, ObjectReferencesAreHandles) {
  engine::GameObject& go = engine::GameObject::Create("a");
  engine::GameObject& other = engine::GameObject::Create("b");
  auto target = engine::reflect::Instance::Of(go.GetTransform());
  ASSERT_TRUE(target);
  // The reference is passed as an object id, and the setter finds the transform from it.
  EXPECT_TRUE(engine::reflect::SetField(target, "parent", Value(engine::reflect::ObjectRef::Handle(other.GetTransform().Id()))));
  EXPECT_EQ(go.GetTransform().Parent(), &other.GetTransform());
  // A list of three numbers serves as a vector, and whole numbers are accepted for its float
  // parts. The position is local, so the parent set above does not change what is read back.
  EXPECT_TRUE(engine::reflect::SetField(target, "localPosition", Value(ValueList{Value(1), Value(2), Value(3)})));
  EXPECT_EQ(go.GetTransform().LocalPosition(), engine::Vector3(1, 2, 3));
  std::string e;
  // The id belongs to a live object, but to the GameObject and not to its Transform. The object is
  // found and then refused for its type.
  EXPECT_FALSE(engine::reflect::SetField(target, "parent", Value(engine::reflect::ObjectRef::Handle(go.Id())), &e));
  EXPECT_NE(e.find("is not a"), std::string::npos) << e;
}

}  // namespace
