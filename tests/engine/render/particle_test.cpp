// Particle systems: play, stop, clear, emission on and off, their duration and loop, the
// systems below an object, and how the transform's scale reaches the particles.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

// Frames of 1/64 s, which add up without rounding.
class Particles : public testsupport::ScriptTest {
 protected:
  // 1/64 is a power of two and is held exactly in binary. The tests count births and deaths to the
  // frame, and a step such as 1/60 could move one of them across a boundary.
  Particles() { E().SetFrameTime(1.0 / 64); }
  // A system that emits 64 particles a second (one a frame) that live one second (64
  // frames: one born in frame k is gone in frame k + 64).
  ParticleSystem& Emitter(const char* name = "Fx") {
    // The component belongs to its game object, so the reference is good while that object lives.
    // Playing begins when the component is added, so the setters below act on a system that is
    // already running.
    auto& ps = GameObject::Create(name).AddComponent<ParticleSystem>();
    ps.SetRateOverTime(64);
    ps.SetStartLifetime(1);
    return ps;
  }
};

TEST_F(Particles, PlayEmitsAtItsRateStopLetsTheLivingLiveOutClearRemovesThem) {
  ParticleSystem& ps = Emitter();
  EXPECT_TRUE(ps.IsPlaying()) << "plays on awake";
  Step(30);
  EXPECT_EQ(ps.ParticleCount(), 30);
  Step(60);
  // After 90 frames the particles born in frames 27 to 90 are alive, which makes 64; the one from
  // frame 26 has just gone.
  EXPECT_EQ(ps.ParticleCount(), 64) << "one born a frame, each living a second";

  ps.Stop();
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_FALSE(ps.IsEmitting());
  Step(32);
  // In frame 122 those born up to frame 58 are gone, leaving frames 59 to 90, which is 32
  // particles.
  EXPECT_EQ(ps.ParticleCount(), 32) << "no new ones; the old ones die off";
  // Stopped means neither emitting nor holding living particles, so between Stop() and the last
  // death both IsPlaying and IsStopped are false.
  EXPECT_FALSE(ps.IsStopped());
  Step(32);
  EXPECT_EQ(ps.ParticleCount(), 0);
  EXPECT_TRUE(ps.IsStopped());

  ps.Play();
  Step(10);
  ps.Clear();
  EXPECT_EQ(ps.ParticleCount(), 0);
  EXPECT_TRUE(ps.IsPlaying()) << "clearing does not stop";
  Step(1);
  // Emission goes on at one a frame after the clear, so the next frame brings exactly one
  // particle.
  EXPECT_EQ(ps.ParticleCount(), 1);
  ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(Particles, EmissionOffKeepsPlayingWithoutNewParticles) {
  ParticleSystem& ps = Emitter();
  Step(20);
  ps.SetEmissionEnabled(false);
  Step(20);
  EXPECT_TRUE(ps.IsPlaying());
  EXPECT_FALSE(ps.IsEmitting());
  // Only 20 frames have passed, fewer than the 64 a particle lives, so the count shows the missing
  // births and no deaths.
  EXPECT_EQ(ps.ParticleCount(), 20);
  ps.SetEmissionEnabled(true);
  Step(5);
  // The 20 frames spent switched off are not made up for in a burst: 20 + 5 = 25.
  EXPECT_EQ(ps.ParticleCount(), 25);
}

TEST_F(Particles, ASystemThatDoesNotLoopStopsAfterItsDurationAndItsLastParticle) {
  ParticleSystem& ps = Emitter();
  ps.SetLoop(false);
  ps.SetDuration(0.5f);
  ps.Play();
  // Half a second is 32 frames at 1/64 s, so the 33rd frame is the first one that adds nothing.
  Step(33);
  EXPECT_EQ(ps.ParticleCount(), 32) << "half a second of emission";
  EXPECT_FALSE(ps.IsEmitting());
  EXPECT_TRUE(ps.IsPlaying()) << "its particles are still alive";
  // Brings the count to frame 95, the last one in which the particle born in frame 32 is still
  // alive.
  Step(62);
  EXPECT_TRUE(ps.IsPlaying());
  Step(1);  // frame 96: the last one, born in frame 32, is gone
  EXPECT_FALSE(ps.IsPlaying());
  ps.Play();
  Step(1);
  EXPECT_EQ(ps.ParticleCount(), 1) << "plays again from the start";
}

TEST_F(Particles, PlayStopAndClearReachTheSystemsBelowUnlessToldNot) {
  ParticleSystem& root = Emitter("Explosion");
  ParticleSystem& smoke = Emitter("Smoke");
  // Children are found through the transform tree, so without this parent the calls on the root
  // would not reach the smoke.
  smoke.GetTransform().SetParent(&root.GetTransform());
  root.Stop();
  EXPECT_FALSE(smoke.IsPlaying());
  root.Play(/*withChildren=*/false);
  EXPECT_TRUE(root.IsPlaying());
  EXPECT_FALSE(smoke.IsPlaying());
  root.Play();
  Step(10);
  root.Clear(false);
  EXPECT_EQ(root.ParticleCount(), 0);
  // No frame ran before these ten, so the child has one particle for each of them, and clearing
  // the root alone leaves them in place.
  EXPECT_EQ(smoke.ParticleCount(), 10);

  // Disabling clears; enabling plays again when the system plays on awake.
  smoke.GetGameObject().SetActive(false);
  EXPECT_FALSE(smoke.IsPlaying());
  EXPECT_EQ(smoke.ParticleCount(), 0);
  smoke.GetGameObject().SetActive(true);
  EXPECT_TRUE(smoke.IsPlaying());
  smoke.SetPlayOnAwake(false);
  // This time the component is disabled and not its object. Enabling it again starts nothing,
  // because playing on awake was switched off first.
  smoke.SetEnabled(false);
  smoke.SetEnabled(true);
  EXPECT_FALSE(smoke.IsPlaying());
}

TEST_F(Particles, TheScalingModeSaysWhichScaleReachesTheParticles) {
  GameObject& parent = GameObject::Create("Effect");
  parent.GetTransform().SetLocalScale({2, 2, 2});
  auto& ps = GameObject::Create("Sparks").AddComponent<ParticleSystem>();
  ps.GetTransform().SetParent(&parent.GetTransform(), false);
  // Set after the parent, so 0.5 is relative to it: the whole hierarchy gives 2 x 0.5 = 1, the
  // object alone 0.5.
  ps.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
  ps.SetStartSize(1);
  ps.SetStartSpeed(10);
  // columns: mode, effective scale, particle size
  struct Row {
    ParticleSystemScalingMode mode;
    float scale;
  } rows[] = {{ParticleSystemScalingMode::Hierarchy, 1.0f},
              {ParticleSystemScalingMode::Local, 0.5f},
              {ParticleSystemScalingMode::Shape, 1.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.mode));
    ps.SetScalingMode(r.mode);
    EXPECT_EQ(ps.EffectiveScale(), Vector3(r.scale));
    // Removes the particle of the previous mode, so that index 0 below is the one emitted under
    // this row's mode.
    ps.Clear();
    ps.Emit(1);
    ASSERT_EQ(ps.ParticleCount(), 1);
    EXPECT_FLOAT_EQ(ps.Particles()[0].size, r.scale);
    // No frame runs after Emit, so this is the starting velocity: 10 x 0.5 = 5 for the Local row.
    // The tolerance absorbs the rounding of the direction's length.
    EXPECT_NEAR(glm::length(ps.Particles()[0].velocity), 10 * r.scale, 1e-4);
  }
}

TEST_F(Particles, ASeedReplaysTheSameParticlesAndTheCountIsCapped) {
  ParticleSystem& a = Emitter("A");
  ParticleSystem& b = Emitter("B");
  a.SetRandomSeed(7);
  b.SetRandomSeed(7);
  a.Emit(5);
  b.Emit(5);
  // The velocities are compared exactly: equal seeds must give equal draws in the same order, not
  // merely similar ones.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Particles()[size_t(i)].velocity, b.Particles()[size_t(i)].velocity);

  a.SetMaxParticles(3);
  // Lowering the cap removes living particles at once, from five to three, and does not wait for
  // them to expire.
  EXPECT_EQ(a.ParticleCount(), 3);
  a.Emit(10);
  EXPECT_EQ(a.ParticleCount(), 3);
  a.SetMaxParticles(1 << 30);
  // A request above the engine's own limit is cut down to that limit and logged, not refused.
  EXPECT_EQ(a.MaxParticles(), ParticleSystem::kMaxParticles);
  EXPECT_TRUE(log_.Contains("particles asked for; a system holds at most 100000"));
}

TEST_F(Particles, ScriptsPlayStopAndSwitchEmission) {
  Run(R"lua(
    ps = Engine.GameObject("Tail"):AddComponent(Engine.ParticleSystem)
    ps.emission.rateOverTime = 64
    assert(ps.emission.enabled and ps.emission.rateOverTime == 64)
    ps:Stop()
    assert(not ps.isPlaying)
    ps:Play()
    ps.useUnscaledTime = true
  )lua");
  E().Clock().timeScale = 0;  // an interface effect on unscaled time runs while the game is paused
  Step(10);
  // Ten frames of 1/64 s at 64 a second make ten particles, though scaled time stands still. The
  // count would stay at 0 if the system followed timeScale.
  EXPECT_EQ(Eval<int>("ps.particleCount"), 10);
  Run(R"lua(
    ps.emission.enabled = false
    assert(not ps.isEmitting and ps.isPlaying)
    ps:Stop(true, Engine.ParticleSystemStopBehavior.StopEmittingAndClear)
    assert(ps.particleCount == 0 and ps.isStopped)
  )lua");
}

}  // namespace
