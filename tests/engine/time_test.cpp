// Fixed steps follow the accumulated game time; the time scale slows both.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

class FixedCounter : public Component {
 public:
  std::vector<int> perFrame;
  int current = 0;
  void FixedUpdate() override {
    ++current;
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);  // the fixed step, inside a fixed step
  }
  void Update() override {
    perFrame.push_back(current);
    current = 0;
  }
};

class TimeTest : public testsupport::EngineTest {};

TEST_F(TimeTest, FixedStepsPerFrameFollowTheFrameTime) {
  // columns: frame time, time scale, frames, total fixed steps expected, steps in the
  // first frames (after the first, which only starts the counter)
  struct Case {
    double frameTime;
    float timeScale;
    int frames;
    int totalSteps;
    std::vector<int> firstFrames;
  } cases[] = {
      {1.0 / 30, 1.0f, 31, 50, {2, 2, 1, 2, 2, 1}},   // 1.67 steps per frame
      {1.0 / 60, 1.0f, 61, 50, {1, 1, 1, 1, 1, 0}},   // 0.83 steps per frame: 5 in 6
      {1.0 / 144, 1.0f, 145, 50, {0, 1, 0, 0, 1, 0}},  // 0.35 steps per frame
      {1.0 / 60, 0.1f, 601, 50, {0, 0, 0, 0, 0, 0}},  // one step every 12 frames
      {1.0 / 60, 0.0f, 100, 0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    frameTime_ = c.frameTime;
    Restart();
    Time::SetTimeScale(c.timeScale);
    FixedCounter& counter = GameObject::Create("c").AddComponent<FixedCounter>();
    Step(c.frames);
    int total = 0;
    for (size_t i = 1; i < counter.perFrame.size(); ++i) total += counter.perFrame[i];
    total += counter.current;
    EXPECT_EQ(total, c.totalSteps) << "frame time " << c.frameTime << " scale " << c.timeScale;
    std::vector<int> first(counter.perFrame.begin() + 1, counter.perFrame.begin() + 1 + c.firstFrames.size());
    EXPECT_EQ(first, c.firstFrames) << "frame time " << c.frameTime << " scale " << c.timeScale;
  }
}

TEST_F(TimeTest, ClocksAdvance) {
  Time::SetTimeScale(0.5f);
  Step(60);
  EXPECT_EQ(Time::FrameCount(), 60);
  EXPECT_NEAR(Time::Now(), 0.5, 1e-5);
  EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1e-5);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-5);  // simulated clock
  EXPECT_NEAR(Time::DeltaTime(), 1.0 / 120, 1e-6);
  EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 60, 1e-6);
  Time::SetTimeScale(-3.0f);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(TimeTest, LongFramesAreClampedToTheMaximumFrameTime) {
  frameTime_ = 2.0;
  Restart();
  FixedCounter& counter = GameObject::Create("c").AddComponent<FixedCounter>();
  Step(2);
  EXPECT_NEAR(Time::DeltaTime(), 1.0 / 3.0, 1e-6);
  EXPECT_EQ(counter.perFrame.size(), 2u);
  EXPECT_EQ(counter.perFrame[1], 17);  // 1/3 s of 0.02 s steps, plus the first frame's remainder
}

TEST_F(TimeTest, RealTimeModeMeasuresTheWallClock) {
  E().SetRealtime(true);
  Step();
  float t0 = Time::RealtimeSinceStartup();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Step();
  EXPECT_GE(Time::RealtimeSinceStartup() - t0, 0.025f);
  EXPECT_GE(Time::UnscaledDeltaTime(), 0.025f);
}

}  // namespace
