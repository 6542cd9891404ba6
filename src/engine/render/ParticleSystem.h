#pragma once
// A particle effect: plays, stops and clears its particles. How the object's transform
// scale reaches the particles is the scaling mode: the whole hierarchy's scale, the
// local scale only, or only the emitter shape.

#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

enum class ParticleSystemScalingMode { Hierarchy, Local, Shape };

class ParticleSystem final : public Component {
  SCRIPT_CLASS(ParticleSystem)

 public:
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
  bool PlayOnAwake() const {
    HOTFIX(PlayOnAwake);
    return playOnAwake_;
  }
  void SetPlayOnAwake(bool on) {
    HOTFIX(SetPlayOnAwake, on);
    playOnAwake_ = on;
  }

  void Play() {
    HOTFIX(Play);
    playing_ = true;
  }
  void Stop() {
    HOTFIX(Stop);
    playing_ = false;
  }
  void Clear() {
    HOTFIX(Clear);
    particleCount_ = 0;
  }
  bool IsPlaying() const {
    HOTFIX(IsPlaying);
    return playing_;
  }
  int ParticleCount() const {
    HOTFIX(ParticleCount);
    return particleCount_;
  }

  void Awake() override {
    HOTFIX(Awake);
    playing_ = playOnAwake_;
  }

 private:
  ParticleSystemScalingMode scalingMode_ = ParticleSystemScalingMode::Local;
  bool playOnAwake_ = true;
  bool playing_ = false;
  int particleCount_ = 0;
};

}  // namespace engine
