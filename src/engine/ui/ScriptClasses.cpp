/*
 * Makes the interface's classes and the TextAnchor enum known to scripts through the reflection
 * layer. One call to RegisterInterfaceScriptClasses registers them all, and the field table of
 * PointerEventData is kept here too.
 */
#include "engine/ui/ScriptClasses.h"

#include "engine/assets/Sprite.h"
#include "engine/math/Ray.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

void PointerEventData::Bind(reflect::ClassBuilder<PointerEventData>& c) {
  c.Namespace("Engine").Doc("What a pointer did, as an interface handler is told it. A copy.");
  c.Field("pointerId", &PointerEventData::pointerId).Doc("the finger's id; -1 for the mouse");
  c.Field("position", &PointerEventData::position).Doc("screen pixels");
  c.Field("delta", &PointerEventData::delta).Doc("since the last frame");
  // ScrollRect starts a drag from this point rather than from position, so the distance covered
  // before the drag began is not lost.
  c.Field("pressPosition", &PointerEventData::pressPosition);
  c.Field("pointerPress", &PointerEventData::pointerPress);
  c.Field("pointerDrag", &PointerEventData::pointerDrag);
  c.Field("dragging", &PointerEventData::dragging);
  // Meant to be handed on to the RectTransformUtility conversions, where a null camera selects the
  // line along +z through the pixel.
  c.Field("pressEventCamera", &PointerEventData::pressEventCamera).Doc("nil for an overlay canvas");
}

void RegisterInterfaceScriptClasses() {
  using reflect::Register;
  using reflect::RegisterEnum;
  Register<Ray>();
  // Sprite is bound by a free function passed in, unlike PointerEventData, which has a static Bind
  // of its own.
  Register<Sprite>(&BindSprite);
  Register<Graphic>();
  Register<PointerEventData>();
  Register<Scrollbar>();
  Register<ScrollRect>();
  // Scripts see just the names listed here, so a new TextAnchor value needs its own entry. Each
  // name gives the vertical place first, then the horizontal one.
  RegisterEnum<TextAnchor>([](reflect::EnumBuilder<TextAnchor>& e) {
    e.Name("TextAnchor").Namespace("Engine").Doc("Where things sit in a rectangle.");
    e.Value("UpperLeft", TextAnchor::UpperLeft).Value("UpperCenter", TextAnchor::UpperCenter).Value("UpperRight", TextAnchor::UpperRight);
    e.Value("MiddleLeft", TextAnchor::MiddleLeft).Value("MiddleCenter", TextAnchor::MiddleCenter);
    e.Value("MiddleRight", TextAnchor::MiddleRight).Value("LowerLeft", TextAnchor::LowerLeft);
    e.Value("LowerCenter", TextAnchor::LowerCenter).Value("LowerRight", TextAnchor::LowerRight);
  });
  Register<RectOffset>();
  Register<HorizontalLayoutGroup>();
  Register<VerticalLayoutGroup>();
  Register<ContentSizeFitter>();
  Register<RectTransformUtility>();
  Register<EventSystem>();
}

}  // namespace engine
