// The main-thread dispatcher: actions queued from any thread run on the main thread, in
// queue order, once per frame; delayed ones once their game time has come.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ServicesFixture.h"
#include "engine/core/Time.h"
#include "services/Logger.h"
#include "services/Loom.h"

using services::Logger;
using services::Loom;

using namespace engine;

namespace {

class LoomTest : public servicestest::ServicesTest {};

// The first call to ins() makes the component on an object named "Loom" and later calls return the
// same one. It lives in the survivor scene, not in the scene being played.
TEST_F(LoomTest, CreatesOnePersistentDispatcher) {
  Loom* first = Loom::ins();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Loom::ins(), first);
  EXPECT_TRUE(Loom::isInitialized());
  GameObject* go = GameObject::Find("Loom");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->GetComponent<Loom>(), first);
  EXPECT_EQ(&go->GetScene(), &E().SurvivorScene());
}

TEST_F(LoomTest, ANewEngineGetsItsOwnDispatcher) {
  Loom::ins();
  Restart();
  // The old object went with its engine, and none is made until ins() is called again.
  EXPECT_EQ(GameObject::Find("Loom"), nullptr);
  ASSERT_NE(Loom::ins(), nullptr);
  EXPECT_NE(GameObject::Find("Loom"), nullptr);
}

TEST_F(LoomTest, ActionsFromManyThreadsRunOnTheMainThreadInTheirOrder) {
  Loom::ins();
  constexpr int kThreads = 4, kEach = 200;
  // Written only by the queued actions. As these run on the main thread, the lists need no lock,
  // and they are read after the workers have been joined.
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> offMain{0};
  const auto mainId = std::this_thread::get_id();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // The number travels as the action's std::any parameter, while t is copied into the
        // closure because the loop variable moves on. The any_cast must name the exact type
        // stored, int.
        Loom::QueueOnMainThread(
            [&, t](const std::any& p) {
              if (std::this_thread::get_id() != mainId) ++offMain;
              seen[t].push_back(std::any_cast<int>(p));
            },
            i);
      }
    });
  }
  // Frames run while the threads are still queueing.
  for (int f = 0; f < 20; ++f) Step();
  for (auto& th : threads) th.join();
  Step();
  EXPECT_EQ(offMain.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[t][i], i);
  }
}

TEST_F(LoomTest, QueuedActionsWaitForTheNextFrameAndMayQueueMore) {
  Loom::ins();
  std::vector<int64_t> frames;
  Loom::QueueOnMainThread([&] {
    frames.push_back(Time::FrameCount());
    // Queued while the queue is being run, so it waits for the following frame: the outer action
    // sees frame 1 and the inner one frame 2.
    Loom::QueueOnMainThread([&] { frames.push_back(Time::FrameCount()); });
  });
  EXPECT_TRUE(frames.empty());
  Step();
  Step();
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 2}));
}

TEST_F(LoomTest, DelayedActionsRunOnceTheirGameTimeHasCome) {
  Loom::ins();
  Step();  // game time 1/60
  std::vector<std::pair<int, int64_t>> ran;
  // The longer delay is queued first to show that due time, not queue order, decides. 1/60 + 0.255
  // s is 16.3 frames and 1/60 + 0.505 s is 31.3, so each runs on the next whole frame; staying
  // clear of frame borders keeps float rounding from shifting the result.
  Loom::QueueOnMainThread([&](const std::any&) { ran.push_back({1, Time::FrameCount()}); }, {}, 0.505f);
  Loom::QueueOnMainThread([&](const std::any&) { ran.push_back({2, Time::FrameCount()}); }, {}, 0.255f);
  Step(60);
  // Due at 1/60 + 0.255 and 1/60 + 0.505 seconds: frames 17 and 32.
  EXPECT_EQ(ran, (std::vector<std::pair<int, int64_t>>{{2, 17}, {1, 32}}));
}

TEST_F(LoomTest, AFailingActionIsLoggedAndTheRestStillRun) {
  Loom::ins();
  // Clears earlier lines, so that the count of one below belongs to the failing action alone.
  Logger::ResetState();
  bool second = false;
  Loom::QueueOnMainThread([] { throw std::runtime_error("boom"); });
  Loom::QueueOnMainThread([&] { second = true; });
  Step();
  EXPECT_TRUE(second);
  ASSERT_EQ(Logger::PendingErrors().size(), 1u);
  EXPECT_NE(Logger::PendingErrors()[0].find("a queued action failed: boom"), std::string::npos);
}

TEST_F(LoomTest, WhatWasQueuedForAnEngineDiesWithIt) {
  Loom::ins();
  bool ran = false;
  Loom::QueueOnMainThread([&] { ran = true; });
  Restart();
  // The new engine needs a dispatcher of its own; without it the action could not run in any case
  // and the check would prove nothing.
  Loom::ins();
  Step();
  EXPECT_FALSE(ran);
}

}  // namespace
