// Every kind of wait resumes at the right frame, and sequences stop with their owner.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/scene/RunningSequence.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Component {
 public:
  void LateUpdate() override { lateUpdates = Time::FrameCount(); }
  int64_t lateUpdates = 0;
};

struct Flag {
  bool done = false;
  bool IsDone() const { return done; }
};

// A waitable made in the co_await expression itself, reading a flag it does not own.
struct FlagView {
  const Flag* flag;
  bool IsDone() const { return flag->done; }
};

class SequenceTest : public testsupport::EngineTest {
 public:
  Host* host = &GameObject::Create("host").AddComponent<Host>();
  int64_t resumedAt = -1;
  bool resumedAfterLateUpdate = false;

  void Mark() {
    resumedAt = Time::FrameCount();
    resumedAfterLateUpdate = host->lateUpdates == Time::FrameCount();
  }
};

// Each case starts a sequence during frame 1 (outside the frame loop, after Step(1)) that
// waits once; the column says in which frame it must resume.
TEST_F(SequenceTest, EachWaitResumesAtItsFrame) {
  struct Case {
    const char* name;
    std::function<Sequence(SequenceTest&)> make;
    int64_t frame;       // frame of resumption (60 frames per second)
    bool afterLateUpdate;
  };
  static Flag flag;
  const Case cases[] = {
      {"next frame", [](SequenceTest& t) -> Sequence { co_await NextFrame{}; t.Mark(); }, 2, false},
      {"three frames", [](SequenceTest& t) -> Sequence { co_await WaitFrames{3}; t.Mark(); }, 4, false},
      {"half a game second", [](SequenceTest& t) -> Sequence { co_await WaitForSeconds{0.5f}; t.Mark(); }, 31, false},
      {"zero seconds", [](SequenceTest& t) -> Sequence { co_await WaitForSeconds{0.0f}; t.Mark(); }, 2, false},
      {"half a real second", [](SequenceTest& t) -> Sequence { co_await WaitForRealSeconds{0.5f}; t.Mark(); }, 31, false},
      {"end of frame", [](SequenceTest& t) -> Sequence { co_await WaitForEndOfFrame{}; t.Mark(); }, 2, true},
      {"until frame 5",
       [](SequenceTest& t) -> Sequence {
         co_await WaitUntil{[] { return Time::FrameCount() >= 5; }};
         t.Mark();
       },
       5, false},
      {"waitable done at frame 7",
       [](SequenceTest& t) -> Sequence {
         co_await flag;
         t.Mark();
       },
       7, false},
      {"temporary waitable done at frame 7",
       [](SequenceTest& t) -> Sequence {
         co_await FlagView{&flag};
         t.Mark();
       },
       7, false},
  };
  for (const Case& c : cases) {
    Restart();
    flag.done = false;
    SequenceTest* self = this;
    host = &GameObject::Create("host").AddComponent<Host>();
    resumedAt = -1;
    Step(1);
    // Starting outside a frame: the end-of-frame case then resumes at frame 2's end.
    host->StartCoroutine(c.make(*self));
    for (int f = 0; f < 40 && resumedAt < 0; ++f) {
      if (Time::FrameCount() + 1 == 7) flag.done = true;
      Step();
    }
    EXPECT_EQ(resumedAt, c.frame) << c.name;
    EXPECT_EQ(resumedAfterLateUpdate, c.afterLateUpdate) << c.name;
  }
}

TEST_F(SequenceTest, AwaitingAnotherSequenceRunsItToItsEndFirst) {
  std::vector<std::string> order;
  auto child = [&](int frames) -> Sequence {
    order.push_back("child start");
    co_await WaitFrames{frames};
    order.push_back("child end");
  };
  auto parent = [&]() -> Sequence {
    order.push_back("parent start");
    co_await child(2);
    order.push_back("parent after child @" + std::to_string(Time::FrameCount()));
  };
  host->StartCoroutine(parent());
  Step(3);
  EXPECT_EQ(order, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child @2"}));
}

TEST_F(SequenceTest, AwaitingAHandleWaitsForThatSequence) {
  int64_t childEnded = -1, waiterResumed = -1;
  // Coroutine lambdas are named so that their captures outlive the sequences.
  auto worker = [&]() -> Sequence {
    co_await WaitFrames{3};
    childEnded = Time::FrameCount();
  };
  SequenceHandle h = host->StartCoroutine(worker());
  auto waiter = [&]() -> Sequence {
    co_await h;
    waiterResumed = Time::FrameCount();
  };
  host->StartCoroutine(waiter());
  Step(6);
  EXPECT_EQ(childEnded, 3);
  // Waits are checked in start order, so a waiter started later sees the end in the same pass.
  EXPECT_EQ(waiterResumed, 3);
}

TEST_F(SequenceTest, StopsWhenTheOwnerIsDeactivatedOrDestroyedButNotWhenDisabled) {
  int ticks = 0;
  auto loop = [&]() -> Sequence {
    while (true) {
      co_await NextFrame{};
      ++ticks;
    }
  };
  host->StartCoroutine(loop());
  host->SetEnabled(false);
  Step(2);
  EXPECT_EQ(ticks, 2);  // disabling keeps sequences
  host->GetGameObject().SetActive(false);
  Step(2);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(E().Sequences().RunningCount(), 0u);

  host->GetGameObject().SetActive(true);
  host->StartCoroutine(loop());
  Object::Destroy(&host->GetGameObject());
  Step(3);
  EXPECT_EQ(E().Sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, StoppingFromInsideAndFailingSequences) {
  testsupport::LogCapture log;
  int after = 0;
  SequenceHandle self;
  auto stopper = [&]() -> Sequence {
    co_await NextFrame{};
    host->StopCoroutine(self);
    co_await NextFrame{};
    ++after;
  };
  self = host->StartCoroutine(stopper());
  auto failing = []() -> Sequence {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  host->StartCoroutine(failing());
  Step(4);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(E().Sequences().RunningCount(), 0u);
  EXPECT_TRUE(log.Contains("boom"));
}

// What scripts wait on: done once the sequence has ended, was stopped, went with its
// owner, or never started; a later sequence in the same slot does not revive it.
TEST_F(SequenceTest, ARunningSequenceIsDoneOnceItsSequenceIsNoMore) {
  testsupport::LogCapture log;
  auto frames = [](int n) -> Sequence { co_await WaitFrames{n}; };
  // columns: what happens to a sequence of three frames (on an owner of its own), done
  // after one frame, done after five
  struct Case {
    const char* name;
    std::function<void(Host&, SequenceHandle)> act;
    bool afterOne, afterFive;
  };
  const Case cases[] = {
      {"runs to its end", [](Host&, SequenceHandle) {}, false, true},
      {"stopped", [](Host& owner, SequenceHandle h) { owner.StopCoroutine(h); }, true, true},
      {"its owner destroyed", [](Host& owner, SequenceHandle) { Object::DestroyImmediate(&owner.GetGameObject()); }, true,
       true},
  };
  for (const Case& c : cases) {
    Host& owner = GameObject::Create("owner").AddComponent<Host>();
    const RunningSequence running{owner.StartCoroutine(frames(3))};
    EXPECT_FALSE(running.IsDone()) << c.name;
    c.act(owner, running.handle);
    Step(1);
    EXPECT_EQ(running.IsDone(), c.afterOne) << c.name;
    Step(4);
    EXPECT_EQ(running.IsDone(), c.afterFive) << c.name;
    const RunningSequence next{host->StartCoroutine(frames(3))};  // may take the freed slot
    EXPECT_TRUE(running.IsDone()) << c.name;
    EXPECT_FALSE(next.IsDone()) << c.name;
  }
  EXPECT_TRUE(RunningSequence{}.IsDone());
  host->GetGameObject().SetActive(false);
  EXPECT_TRUE(RunningSequence{host->StartCoroutine(frames(3))}.IsDone()) << "never started";
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectFails) {
  testsupport::LogCapture log;
  host->GetGameObject().SetActive(false);
  SequenceHandle h = host->StartCoroutine([]() -> Sequence { co_await NextFrame{}; }());
  EXPECT_TRUE(h.IsNull());
  EXPECT_TRUE(log.Contains("inactive"));
}

}  // namespace
