/*
 * Counts constructions, Init calls and Dispose calls to show when a singleton is built, reused and
 * dropped.
 */
#include <gtest/gtest.h>

#include "core/Singleton.h"

using core::Singleton;

namespace {

struct Counts {
  int constructed = 0, inits = 0, disposes = 0;
};
Counts counts;

class Registry : public Singleton<Registry> {
 public:
  Registry() { id = ++counts.constructed; }
  void Init() override { ++counts.inits; }
  void Dispose() override { ++counts.disposes; }
  int id = 0;
};

TEST(Singleton, InstanceIsBuiltOnceAndReleaseMakesTheNextReadBuildAnew) {
  // The counters are global and would keep their values if the test ran again in the same process.
  counts = {};
  Registry& a = Registry::instance();
  Registry& b = Registry::instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(counts.constructed, 1);
  EXPECT_EQ(counts.inits, 1);

  Registry::Release();
  Registry::Release();  // nothing held: nothing happens
  // A second id proves a new object, where an address could be reused.
  EXPECT_EQ(Registry::instance().id, 2);
  EXPECT_EQ(counts.inits, 2);
  EXPECT_EQ(counts.disposes, 0) << "the base never disposes";
  Registry::Release();
}

}  // namespace
