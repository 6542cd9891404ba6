/*
 * Keeps the particles of one scene object and steps them in LateUpdate, which ages and moves the
 * living, advances the playback clock and turns the emission rate into whole particles for Spawn
 * to append. Emit goes straight to Spawn, past the clock and the emission switch. Play, Stop and
 * Clear change only playback state or the particle list, on one system or several through
 * ForSystems. Durations, speeds, sizes and rates are clamped when set, so Spawn and LateUpdate use
 * them as they are.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// The module stores no settings of its own: its calls go through the handle to the system, so
// separate module objects for one system see the same values.
bool ParticleSystem::EmissionModule::Enabled() const {
  HOTFIX(Enabled);
  return system_ && system_->EmissionEnabled();
}

void ParticleSystem::EmissionModule::SetEnabled(bool on) {
  HOTFIX(SetEnabled, on);
  if (system_) system_->SetEmissionEnabled(on);
}

float ParticleSystem::EmissionModule::RateOverTime() const {
  HOTFIX(RateOverTime);
  return system_ ? system_->RateOverTime() : 0.0f;
}

void ParticleSystem::EmissionModule::SetRateOverTime(float rate) {
  HOTFIX(SetRateOverTime, rate);
  if (system_) system_->SetRateOverTime(rate);
}

// Seed 0 matches the initial randomSeed_, so the seed reported to scripts is the one in use even
// before SetRandomSeed is called.
ParticleSystem::ParticleSystem() : random_(0) { HOTFIX_CTOR(); }

// Shape leaves the switch and takes the neutral scale of 1 below, so Spawn can multiply by the
// result in every mode.
Vector3 ParticleSystem::EffectiveScale() const {
  HOTFIX(EffectiveScale);
  switch (scalingMode_) {
    case ParticleSystemScalingMode::Hierarchy: return GetTransform().LossyScale();
    case ParticleSystemScalingMode::Local: return GetTransform().LocalScale();
    case ParticleSystemScalingMode::Shape: break;
  }
  return Vector3(1.0f);
}

void ParticleSystem::SetDuration(float seconds) {
  HOTFIX(SetDuration, seconds);
  duration_ = std::max(seconds, 0.0f);
}

void ParticleSystem::SetStartLifetime(float seconds) {
  HOTFIX(SetStartLifetime, seconds);
  startLifetime_ = std::max(seconds, 0.0f);
}

void ParticleSystem::SetStartSpeed(float speed) {
  HOTFIX(SetStartSpeed, speed);
  startSpeed_ = std::max(speed, 0.0f);
}

void ParticleSystem::SetStartSize(float size) {
  HOTFIX(SetStartSize, size);
  startSize_ = std::max(size, 0.0f);
}

// A count of 150000 is logged and becomes 100000; a negative one becomes 0 without a message.
void ParticleSystem::SetMaxParticles(int count) {
  HOTFIX(SetMaxParticles, count);
  if (count > kMaxParticles) {
    Log::Errorf("ParticleSystem '{}': {} particles asked for; a system holds at most {}", Name(), count, kMaxParticles);
  }
  maxParticles_ = std::clamp(count, 0, kMaxParticles);
  // Lowering the limit removes particles at once, from the end of the list. Since removal in
  // LateUpdate shuffles the list, these are not necessarily the youngest.
  if (particles_.size() > size_t(maxParticles_)) particles_.resize(size_t(maxParticles_));
}

void ParticleSystem::SetRandomSeed(uint32_t seed) {
  HOTFIX(SetRandomSeed, seed);
  randomSeed_ = seed;
  random_.seed(seed);
}

void ParticleSystem::SetRateOverTime(float rate) {
  HOTFIX(SetRateOverTime, rate);
  rateOverTime_ = std::max(rate, 0.0f);
}

// Runs fn on this system alone, or on the systems the child search returns, inactive ones
// included. The list is complete before the first call.
template <class Fn>
void ParticleSystem::ForSystems(bool withChildren, Fn fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  std::vector<ParticleSystem*> systems;
  GetGameObject().GetComponentsInChildren<ParticleSystem>(systems, /*includeInactive=*/true);
  for (ParticleSystem* s : systems) fn(*s);
}

void ParticleSystem::Play(bool withChildren) {
  HOTFIX(Play, withChildren);
  ForSystems(withChildren, [](ParticleSystem& s) {
    // A system still within its duration carries on undisturbed. One that was stopped, or is only
    // waiting for its last particles to die, starts again from time 0 with no fraction of a
    // particle owed. Particles alive are kept either way.
    if (!s.playing_ || s.durationOver_) {
      s.time_ = 0;
      s.durationOver_ = false;
      s.emitDebt_ = 0;
    }
    s.playing_ = true;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  HOTFIX(Stop, withChildren, behavior);
  ForSystems(withChildren, [behavior](ParticleSystem& s) {
    // The clock is left as it is; the next Play resets it because playing_ is false.
    s.playing_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s.particles_.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  HOTFIX(Clear, withChildren);
  ForSystems(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
  HOTFIX(Emit, count);
  Spawn(count);
}

bool ParticleSystem::IsEmitting() const {
  HOTFIX(IsEmitting);
  return playing_ && emissionEnabled_ && !durationOver_;
}

// Adds up to count particles and drops what does not fit: with a limit of 1000 and 990 alive, a
// count of 25 makes 10. Taking the smaller value before subtracting keeps the unsigned difference
// from wrapping, and a negative count makes none.
void ParticleSystem::Spawn(int count) {
  const size_t room = size_t(maxParticles_) - std::min(particles_.size(), size_t(maxParticles_));
  const size_t n = std::min(size_t(std::max(count, 0)), room);
  if (n == 0) return;
  const Vector3 scale = EffectiveScale();
  // Size is a single number, so it follows the largest axis, without sign: a scale of (1, -3, 2)
  // triples it. The velocity below keeps each axis and its sign.
  const float sizeScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  const Vector3 origin = GetTransform().Position();
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (size_t i = 0; i < n; ++i) {
    // A direction uniform on the sphere: a point in the unit ball, pushed out.
    Vector3 d;
    float len2;
    // Points outside the ball are drawn again, since keeping them would favour the cube's corners.
    // Points almost at the centre are rejected too, because the division below needs a length
    // clear of zero.
    do {
      d = {unit(random_), unit(random_), unit(random_)};
      len2 = glm::dot(d, d);
    } while (len2 > 1.0f || len2 < 1e-6f);
    d /= std::sqrt(len2);
    // Speed, lifetime, size and color are copied at birth, so later changes to the settings or the
    // scale affect new particles only.
    particles_.push_back({origin, d * startSpeed_ * scale, 0.0f, startLifetime_, startSize_ * sizeScale, startColor_});
  }
}

void ParticleSystem::OnEnable() {
  HOTFIX(OnEnable);
  // Starts this system alone, not the systems below it.
  if (playOnAwake_) Play(false);
}

void ParticleSystem::OnDisable() {
  HOTFIX(OnDisable);
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::LateUpdate() {
  HOTFIX(LateUpdate);
  const TimeState& clock = engine::Time::State();
  const float dt = float(useUnscaledTime_ ? clock.unscaledDeltaTime : clock.deltaTime);
  // Age and move first, so that particles born this frame start from the emitter.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.position += p.velocity * dt;
    ++i;
  }
  // Comes after the ageing, so particles of a stopped system, or ones made by Emit, still move and
  // die.
  if (!playing_) return;
  if (!durationOver_) {
    float emitTime = dt;
    time_ += dt;
    if (time_ >= duration_) {
      // Wrapping keeps the overshoot: at duration 5, a time of 5.25 becomes 0.25. A duration of 0
      // cannot be wrapped with fmod, so such a system ends even when it loops.
      if (loop_ && duration_ > 0) {
        time_ = std::fmod(time_, duration_);
      } else {
        // Only the part of the frame before the end emits: with duration 5, time 4.75 and dt 0.5,
        // the clock reaches 5.25 and emitTime becomes 0.25. It can fall below 0 if the duration
        // was shortened during play, hence the max below.
        emitTime -= time_ - duration_;
        time_ = duration_;
        durationOver_ = true;
      }
    }
    if (emissionEnabled_) {
      // Carries fractions from frame to frame: 10 a second at dt 0.016 adds 0.16, so the seventh
      // frame reaches 1.12, spawns one and keeps 0.12. Whole particles leave the debt even when
      // Spawn has no room, so they are not made up for later.
      emitDebt_ += double(rateOverTime_) * std::max(emitTime, 0.0f);
      const double whole = std::floor(emitDebt_);
      emitDebt_ -= whole;
      // Limiting the value before the cast keeps a huge rate or a long frame within the range of
      // int.
      Spawn(int(std::min(whole, double(kMaxParticles))));
    }
  }
  // Checked after spawning, so particles born in the final stretch keep the system playing until
  // they die.
  if (durationOver_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::EmissionModule::Bind(reflect::ClassBuilder<EmissionModule>& c) {
  c.Doc("The emission settings of a particle system: ps.emission.enabled = false.");
  c.Property("enabled", &EmissionModule::Enabled, &EmissionModule::SetEnabled).Doc("off: no new particles, the living stay");
  c.Property("rateOverTime", &EmissionModule::RateOverTime, &EmissionModule::SetRateOverTime).Doc("particles a second");
}

void ParticleSystem::Bind(reflect::ClassBuilder<ParticleSystem>& c) {
  c.Namespace("Engine").Base<Component>().Doc("A particle effect: emits, moves and ages its particles after the frame's updates.");
  c.Nested<EmissionModule>();
  c.Constant("MaxParticles", kMaxParticles);
  c.Property("scalingMode", &ParticleSystem::ScalingMode, &ParticleSystem::SetScalingMode)
      .Doc("how the transform's scale reaches the particles");
  c.Method("EffectiveScale", &ParticleSystem::EffectiveScale).Doc("the scale that reaches the particles' speed and size");
  c.Property("playOnAwake", &ParticleSystem::PlayOnAwake, &ParticleSystem::SetPlayOnAwake).Doc("plays whenever it is enabled");
  c.Property("duration", &ParticleSystem::Duration, &ParticleSystem::SetDuration).Doc("seconds of one loop");
  c.Property("loop", &ParticleSystem::Loop, &ParticleSystem::SetLoop);
  c.Property("startLifetime", &ParticleSystem::StartLifetime, &ParticleSystem::SetStartLifetime).Doc("seconds a particle lives");
  c.Property("startSpeed", &ParticleSystem::StartSpeed, &ParticleSystem::SetStartSpeed);
  c.Property("startSize", &ParticleSystem::StartSize, &ParticleSystem::SetStartSize);
  c.Property("startColor", &ParticleSystem::StartColor, &ParticleSystem::SetStartColor);
  c.Property("maxParticles", &ParticleSystem::MaxParticles, &ParticleSystem::SetMaxParticles)
      .Doc("alive at once; at most MaxParticles (more is logged and clamped)");
  c.Property("useUnscaledTime", &ParticleSystem::UseUnscaledTime, &ParticleSystem::SetUseUnscaledTime);
  c.Property("randomSeed", &ParticleSystem::RandomSeed, &ParticleSystem::SetRandomSeed).Doc("restarts the system's generator");
  // Each read makes a new module object; what is set through it lasts because it is written to the
  // system.
  c.Property("emission", &ParticleSystem::Emission).Doc("the emission settings: emission.enabled, emission.rateOverTime");
  c.Property("isPlaying", &ParticleSystem::IsPlaying);
  c.Property("isEmitting", &ParticleSystem::IsEmitting);
  c.Property("isStopped", &ParticleSystem::IsStopped).Doc("not playing and without particles");
  c.Property("particleCount", &ParticleSystem::ParticleCount);
  c.Property("time", &ParticleSystem::PlaybackTime).Doc("seconds played within the current loop");
  // An omitted argument counts as true, like the C++ default; Stop and Clear below do the same.
  c.Method("Play", [](ParticleSystem& s, std::optional<bool> withChildren) { s.Play(withChildren.value_or(true)); })
      .Params({"withChildren"})
      .Doc("starts emitting (again from time 0 unless it is playing); the systems below too unless withChildren is false");
  c.Method("Stop",
           [](ParticleSystem& s, std::optional<bool> withChildren, std::optional<ParticleSystemStopBehavior> behavior) {
             s.Stop(withChildren.value_or(true), behavior.value_or(ParticleSystemStopBehavior::StopEmitting));
           })
      .Params({"withChildren", "stopBehavior"})
      .Doc("stops emitting; the particles alive live out their time unless stopBehavior is StopEmittingAndClear");
  c.Method("Clear", [](ParticleSystem& s, std::optional<bool> withChildren) { s.Clear(withChildren.value_or(true)); })
      .Params({"withChildren"})
      .Doc("removes the particles alive");
  c.Method("Emit", &ParticleSystem::Emit).Params({"count"}).Doc("makes count particles at once (up to maxParticles)");
}

}  // namespace engine
