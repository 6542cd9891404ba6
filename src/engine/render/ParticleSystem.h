#pragma once
// A particle effect. After the frame's updates (LateUpdate) it emits, moves and ages its
// particles on game time (or unscaled time with useUnscaledTime):
//
// - Playing: the system emits rateOverTime particles a second while its emission is
//   enabled (emission on/off leaves the particles alive), from its object's position,
//   in random directions at startSpeed, each living startLifetime seconds, at most
//   maxParticles alive. A looping system plays on; one that does not loop stops emitting
//   after `duration` seconds and stops playing when its last particle has gone.
// - Stop: no more emission; the particles alive live out their time, or go at once with
//   StopEmittingAndClear. Clear removes the particles alive, playing or not. Play,
//   Stop and Clear reach the particle systems below the object too unless withChildren
//   is false. Emit(n) makes n particles at once, playing or not.
// - An enabled system with playOnAwake plays; a disabled one stops and clears.
//
// The scaling mode says how its transform's scale reaches the particles (speed and size):
// the whole hierarchy's scale (Hierarchy), the local scale only (Local), or only the
// emitter's shape, leaving particles their own size (Shape): EffectiveScale. Random
// choices come from the system's own generator, seeded by randomSeed, so a run replays.
// No allocation per frame once the system has held as many particles as it gets.

#include <cstdint>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class ParticleSystemScalingMode { Hierarchy, Local, Shape };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct Particle {
  Vector3 position{0.0f};
  Vector3 velocity{0.0f};
  float age = 0;
  float lifetime = 0;
  float size = 1;
  Color color = Color::White();
};

class ParticleSystem final : public Component {
  SCRIPT_CLASS(ParticleSystem)

 public:
  static constexpr int kMaxParticles = 100000;

  // The emission settings as scripts reach them: ps.emission.enabled = false.
  class EmissionModule {
    SCRIPT_CLASS(EmissionModule)

   public:
    explicit EmissionModule(ParticleSystem& system) : system_(system) {}
    bool Enabled() const;
    void SetEnabled(bool on);
    float RateOverTime() const;
    void SetRateOverTime(float rate);

   private:
    Ref<ParticleSystem> system_;  // a destroyed system reads as off and takes nothing
  };

  ParticleSystem();
  std::string_view TypeName() const override { return "ParticleSystem"; }

  ParticleSystemScalingMode ScalingMode() const {
    HOTFIX(ScalingMode);
    return scalingMode_;
  }
  void SetScalingMode(ParticleSystemScalingMode mode) {
    HOTFIX(SetScalingMode, mode);
    scalingMode_ = mode;
  }
  // The scale that reaches the particles under the scaling mode.
  Vector3 EffectiveScale() const;
  bool PlayOnAwake() const {
    HOTFIX(PlayOnAwake);
    return playOnAwake_;
  }
  void SetPlayOnAwake(bool on) {
    HOTFIX(SetPlayOnAwake, on);
    playOnAwake_ = on;
  }

  // Settings; negative values are taken as 0, maxParticles is at most kMaxParticles.
  float Duration() const {
    HOTFIX(Duration);
    return duration_;
  }
  void SetDuration(float seconds);
  bool Loop() const {
    HOTFIX(Loop);
    return loop_;
  }
  void SetLoop(bool on) {
    HOTFIX(SetLoop, on);
    loop_ = on;
  }
  float StartLifetime() const {
    HOTFIX(StartLifetime);
    return startLifetime_;
  }
  void SetStartLifetime(float seconds);
  float StartSpeed() const {
    HOTFIX(StartSpeed);
    return startSpeed_;
  }
  void SetStartSpeed(float speed);
  float StartSize() const {
    HOTFIX(StartSize);
    return startSize_;
  }
  void SetStartSize(float size);
  Color StartColor() const {
    HOTFIX(StartColor);
    return startColor_;
  }
  void SetStartColor(Color c) {
    HOTFIX(SetStartColor, c);
    startColor_ = c;
  }
  int MaxParticles() const {
    HOTFIX(MaxParticles);
    return maxParticles_;
  }
  void SetMaxParticles(int count);
  bool UseUnscaledTime() const {
    HOTFIX(UseUnscaledTime);
    return useUnscaledTime_;
  }
  void SetUseUnscaledTime(bool on) {
    HOTFIX(SetUseUnscaledTime, on);
    useUnscaledTime_ = on;
  }
  uint32_t RandomSeed() const {
    HOTFIX(RandomSeed);
    return randomSeed_;
  }
  // Restarts the generator from this seed.
  void SetRandomSeed(uint32_t seed);

  bool EmissionEnabled() const {
    HOTFIX(EmissionEnabled);
    return emissionEnabled_;
  }
  void SetEmissionEnabled(bool on) {
    HOTFIX(SetEmissionEnabled, on);
    emissionEnabled_ = on;
  }
  float RateOverTime() const {
    HOTFIX(RateOverTime);
    return rateOverTime_;
  }
  void SetRateOverTime(float rate);
  std::shared_ptr<EmissionModule> Emission() {
    HOTFIX(Emission);
    return std::make_shared<EmissionModule>(*this);
  }

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  void Emit(int count);

  bool IsPlaying() const {
    HOTFIX(IsPlaying);
    return playing_;
  }
  // Playing, its emission enabled, and (when it does not loop) within its duration.
  bool IsEmitting() const;
  // Not playing and without particles.
  bool IsStopped() const {
    HOTFIX(IsStopped);
    return !playing_ && particles_.empty();
  }
  int ParticleCount() const {
    HOTFIX(ParticleCount);
    return int(particles_.size());
  }
  // Seconds played since Play, within the current loop.
  float PlaybackTime() const {
    HOTFIX(PlaybackTime);
    return time_;
  }
  // The particles alive, in no particular order (world space).
  const std::vector<Particle>& Particles() const { return particles_; }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  template <class Fn>
  void ForSystems(bool withChildren, Fn fn);
  void Spawn(int count);

  ParticleSystemScalingMode scalingMode_ = ParticleSystemScalingMode::Local;
  bool playOnAwake_ = true;
  float duration_ = 5;
  bool loop_ = true;
  float startLifetime_ = 5;
  float startSpeed_ = 5;
  float startSize_ = 1;
  Color startColor_ = Color::White();
  int maxParticles_ = 1000;
  bool useUnscaledTime_ = false;
  uint32_t randomSeed_ = 0;
  bool emissionEnabled_ = true;
  float rateOverTime_ = 10;

  bool playing_ = false;
  float time_ = 0;           // within the current loop
  bool durationOver_ = false;  // a system that does not loop has emitted its duration
  double emitDebt_ = 0;      // particles owed to the rate, below one
  std::mt19937 random_;
  std::vector<Particle> particles_;
};

}  // namespace engine
