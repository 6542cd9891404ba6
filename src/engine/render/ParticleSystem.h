#pragma once
// A particle effect: plays, stops and clears its particles. How the object's transform
// scale reaches the particles is the scaling mode: the whole hierarchy's scale, the
// local scale only, or only the emitter shape.

#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

enum class ParticleSystemScalingMode { Hierarchy, Local, Shape };

class ParticleSystem final : public Component {
 public:
  std::string_view TypeName() const override { return "ParticleSystem"; }

  ParticleSystemScalingMode ScalingMode() const { return scalingMode_; }
  void SetScalingMode(ParticleSystemScalingMode mode) { scalingMode_ = mode; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  void Clear() { particleCount_ = 0; }
  bool IsPlaying() const { return playing_; }
  int ParticleCount() const { return particleCount_; }

  void Awake() override { playing_ = playOnAwake_; }

 private:
  ParticleSystemScalingMode scalingMode_ = ParticleSystemScalingMode::Local;
  bool playOnAwake_ = true;
  bool playing_ = false;
  int particleCount_ = 0;
};

}  // namespace engine
