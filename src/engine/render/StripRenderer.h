#pragma once
// The common part of line and trail renderers: a strip drawn through points, as wide and
// of the colour that runs from its start values at the first point to its end values at
// the last (times the width multiplier), in world space. WidthAt and ColorAt give them at
// a fraction 0..1 along the strip, for the renderer.

#include <algorithm>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

class StripRenderer : public Renderer {
  SCRIPT_CLASS(StripRenderer)

 public:
  StripRenderer();
  std::string_view TypeName() const override { return "StripRenderer"; }

  float StartWidth() const {
    HOTFIX(StartWidth);
    return startWidth_;
  }
  void SetStartWidth(float w) {
    HOTFIX(SetStartWidth, w);
    startWidth_ = std::max(w, 0.0f);
  }
  float EndWidth() const {
    HOTFIX(EndWidth);
    return endWidth_;
  }
  void SetEndWidth(float w) {
    HOTFIX(SetEndWidth, w);
    endWidth_ = std::max(w, 0.0f);
  }
  float WidthMultiplier() const {
    HOTFIX(WidthMultiplier);
    return widthMultiplier_;
  }
  void SetWidthMultiplier(float m) {
    HOTFIX(SetWidthMultiplier, m);
    widthMultiplier_ = std::max(m, 0.0f);
  }
  Color StartColor() const {
    HOTFIX(StartColor);
    return startColor_;
  }
  void SetStartColor(Color c) {
    HOTFIX(SetStartColor, c);
    startColor_ = c;
  }
  Color EndColor() const {
    HOTFIX(EndColor);
    return endColor_;
  }
  void SetEndColor(Color c) {
    HOTFIX(SetEndColor, c);
    endColor_ = c;
  }

  // At fraction t (clamped to 0..1) from the first point to the last.
  float WidthAt(float t) const {
    HOTFIX(WidthAt, t);
    t = std::clamp(t, 0.0f, 1.0f);
    return (startWidth_ + (endWidth_ - startWidth_) * t) * widthMultiplier_;
  }
  Color ColorAt(float t) const {
    HOTFIX(ColorAt, t);
    return Color::Lerp(startColor_, endColor_, t);
  }

 private:
  float startWidth_ = 1;
  float endWidth_ = 1;
  float widthMultiplier_ = 1;
  Color startColor_ = Color::White();
  Color endColor_ = Color::White();
};

}  // namespace engine
