#pragma once
// Screen-ratio adaptation components (see Adapt). On a screen wider than the design:
//   CameraAdapt    narrows its camera's viewport to the design's ratio, centred, and
//                  before each render of that camera clears the colour buffer to opaque
//                  black, which paints the side bars;
//   UICameraAdapt  narrows the interface camera's viewport the same way, no clearing;
//   RawImageAdapt  shows the same centred section of its image's texture.
// ParticleScaleAdapt divides the local scale of every particle system on its object and
// below by CameraRectWidthRate, on every screen.

#include <string_view>

#include "engine/scene/Component.h"

namespace render {

class CameraAdapt : public engine::Component {
  SCRIPT_CLASS(CameraAdapt)

 public:
  CameraAdapt();
  std::string_view TypeName() const override { return "CameraAdapt"; }
  void Awake() override;
  void OnPreRender() override;
  bool Adapted() const {
    HOTFIX(Adapted);
    return _adapt;
  }

 private:
  bool _adapt = false;
};

class UICameraAdapt : public engine::Component {
  SCRIPT_CLASS(UICameraAdapt)

 public:
  UICameraAdapt();
  std::string_view TypeName() const override { return "UICameraAdapt"; }
  void Awake() override;
};

class RawImageAdapt : public engine::Component {
  SCRIPT_CLASS(RawImageAdapt)

 public:
  RawImageAdapt();
  std::string_view TypeName() const override { return "RawImageAdapt"; }
  void Awake() override;
};

class ParticleScaleAdapt : public engine::Component {
  SCRIPT_CLASS(ParticleScaleAdapt)

 public:
  ParticleScaleAdapt();
  std::string_view TypeName() const override { return "ParticleScaleAdapt"; }
  void Awake() override;
};

}  // namespace render
