#pragma once
// A drawn interface element (labels, images, raw images): its colour and whether it is a
// raycast target. A raycast target that is enabled, on an active object, under a root
// canvas and not under a canvas group that stops raycasts is what pointer tests and taps
// find when its rectangle holds the point (see EventSystem).

#include <string_view>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
  SCRIPT_CLASS(Graphic)

 public:
  std::string_view TypeName() const override { return "Graphic"; }

  Color GetColor() const {
    HOTFIX(GetColor);
    return color_;
  }
  void SetColor(Color c) {
    HOTFIX(SetColor, c);
    color_ = c;
  }
  bool RaycastTarget() const {
    HOTFIX(RaycastTarget);
    return raycastTarget_;
  }
  void SetRaycastTarget(bool on) {
    HOTFIX(SetRaycastTarget, on);
    raycastTarget_ = on;
  }
  // The colour's alpha times the alpha of the canvas groups above it.
  float AlphaInHierarchy() const;
  // The nearest canvas at or above it, or null.
  Canvas* GetCanvas() const;
  RectTransform* GetRectTransform() const;

 protected:
  // Only the concrete elements are made.
  Graphic();

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace engine
