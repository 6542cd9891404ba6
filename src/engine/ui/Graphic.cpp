/*
 * Finds what a drawn element takes from its object and the hierarchy above it: canvas, rectangle
 * and inherited opacity, looked up on each call and not cached, so a change of parent needs no
 * notice here.
 */
#include "engine/ui/Graphic.h"

#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

Graphic::Graphic() { HOTFIX_CTOR(); }

float Graphic::AlphaInHierarchy() const {
  HOTFIX(AlphaInHierarchy);
  // A colour alpha of 0.5 under groups that come to 0.5 gives 0.25.
  return color_.a * CanvasGroup::StateOf(GetGameObject()).alpha;
}

Canvas* Graphic::GetCanvas() const {
  HOTFIX(GetCanvas);
  return GetGameObject().GetComponentInParent<Canvas>(true);
}

RectTransform* Graphic::GetRectTransform() const {
  HOTFIX(GetRectTransform);
  // Null when the object has no rectangle; Collect in InterfaceSystem.cpp never reports such an
  // element as hit.
  return GetGameObject().GetComponent<RectTransform>();
}

void Graphic::Bind(reflect::ClassBuilder<Graphic>& c) {
  c.Namespace("Engine").Base<Component>().Doc(
      "A drawn interface element: its colour, and whether pointer tests and taps find it (a raycast target).");
  c.Property("color", &Graphic::GetColor, &Graphic::SetColor);
  c.Property("raycastTarget", &Graphic::RaycastTarget, &Graphic::SetRaycastTarget)
      .Doc("found by pointer tests and taps when its rectangle holds the point");
  c.Method("AlphaInHierarchy", &Graphic::AlphaInHierarchy).Doc("the colour's alpha times the canvas groups' above it");
  c.Property("canvas", &Graphic::GetCanvas).Doc("the nearest canvas at or above it");
  c.Property("rectTransform", &Graphic::GetRectTransform);
}

}  // namespace engine
