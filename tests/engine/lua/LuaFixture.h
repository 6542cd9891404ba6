#pragma once
// A fresh engine and Lua machine per test, with the binding's test classes registered;
// the chunk helpers are ScriptRunner's.

#include "TestClasses.h"
#include "support/ScriptFixture.h"

namespace testsupport {

class LuaTest : public ScriptTest {
 protected:
  LuaTest() : ScriptTest(&testclasses::RegisterTestClasses) {}
};

}  // namespace testsupport
