// The listener list: changes during a raise, removal by key, and an event destroyed by
// its own listener.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;

namespace {

TEST(Event, AddingAndRemovingDuringARaise) {
  Event<int> ev;
  std::vector<std::string> calls;
  engine::ListenerId second = 0;
  ev.Add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    ev.Remove(second);                                                 // not yet called: skipped
    ev.Add([&](int w) { calls.push_back("added " + std::to_string(w)); });  // next raise
  });
  second = ev.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
  ev.Add([&](int v) { calls.push_back("third " + std::to_string(v)); });
  ev.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1"}));
  calls.clear();
  ev.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "third 2", "added 2"}));
  EXPECT_EQ(ev.Count(), 4u);
}

TEST(Event, RemoveByKeyTakesTheEarliestWithThatKey) {
  Event<> ev;
  int a = 0, b = 0;
  int keyA = 0, keyB = 0;  // only their addresses serve as keys
  ev.Add([&] { ++a; }, &keyA);
  ev.Add([&] { ++b; }, &keyB);
  ev.Add([&] { a += 10; }, &keyA);
  EXPECT_TRUE(ev.RemoveKey(&keyA));
  ev.Raise();
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(ev.HasKey(&keyA));
  EXPECT_FALSE(ev.RemoveKey(nullptr));
  ev.Clear();
  EXPECT_TRUE(ev.Empty());
}

TEST(Event, AListenerMayDestroyTheEvent) {
  auto owner = std::make_unique<Event<>>();
  int after = 0;
  owner->Add([&] { owner.reset(); });
  owner->Add([&] { ++after; });
  owner->Raise();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(after, 0);
}

TEST(Event, NestedRaisesAndClearDuringARaise) {
  Event<int> ev;
  std::vector<int> seen;
  ev.Add([&](int depth) {
    seen.push_back(depth);
    if (depth == 0) ev.Raise(1);
    if (depth == 1) ev.Clear();
  });
  ev.Add([&](int depth) { seen.push_back(100 + depth); });
  ev.Raise(0);
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));  // the clear in the inner raise stops both
  EXPECT_TRUE(ev.Empty());
}

}  // namespace
