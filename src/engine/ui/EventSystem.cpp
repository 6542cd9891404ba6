/*
 * Answers questions about the interface's pointers by passing them to the current engine's
 * InterfaceSystem. It keeps no state of its own: pointer positions come from the input, hits and
 * the drag threshold from that system. The hit tests run at the time of the call, not from results
 * kept since the frame began.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/input/Input.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InterfaceSystem.h"

namespace engine {

namespace {

InterfaceSystem& Interface() { return Engine::Current().System<InterfaceSystem>(); }

}  // namespace

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  HOTFIX_STATIC(IsPointerOverGameObject, pointerId);
  const Input& in = Engine::Current().GetInput();
  Vector2 at;
  // Every negative id reads the mouse, not just -1.
  if (pointerId < 0) {
    at = in.MousePosition();
  } else {
    auto it = std::find_if(in.Touches().begin(), in.Touches().end(), [pointerId](const Touch& t) { return t.fingerId == pointerId; });
    if (it == in.Touches().end()) return false;
    at = it->position;
  }
  return Interface().AnyHit(at);
}

bool EventSystem::IsPointerOverGameObject() {
  HOTFIX_STATIC(IsPointerOverGameObject);
  return IsPointerOverGameObject(-1);
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screenPoint) {
  HOTFIX_STATIC(RaycastAll, screenPoint);
  std::vector<InterfaceHit> hits;
  Interface().Raycast(screenPoint, hits);
  std::vector<GameObject*> out;
  out.reserve(hits.size());
  // One entry per hit graphic, so an object carrying two raycast targets is listed twice.
  for (const InterfaceHit& h : hits) out.push_back(&h.graphic->GetGameObject());
  return out;
}

float EventSystem::PixelDragThreshold() {
  HOTFIX_STATIC(PixelDragThreshold);
  return Interface().DragThreshold();
}

void EventSystem::SetPixelDragThreshold(float pixels) {
  HOTFIX_STATIC(SetPixelDragThreshold, pixels);
  // NaN leaves the earlier threshold in place, and a negative value becomes 0. At 0 a press on
  // something that takes drags turns into a drag at the pointer's next update, even if it has not
  // moved.
  if (!std::isnan(pixels)) Interface().SetDragThreshold(std::max(pixels, 0.0f));
}

void EventSystem::Bind(reflect::ClassBuilder<EventSystem>& c) {
  c.Namespace("Engine").Doc(
      "The interface's pointers: what lies under them, and the presses, clicks and drags the interface elements get.");
  // The casts pick one of the two overloads, whose bare name would be ambiguous here.
  c.Static("IsPointerOverGameObject", static_cast<bool (*)(int)>(&EventSystem::IsPointerOverGameObject))
      .Params({"pointerId"})
      .Doc("an interface element under the finger with that id (false when there is none), or the mouse for -1");
  c.Static("IsPointerOverGameObject", static_cast<bool (*)()>(&EventSystem::IsPointerOverGameObject))
      .Doc("an interface element under the mouse");
  c.Static("RaycastAll", &EventSystem::RaycastAll).Params({"screenPoint"}).Doc("the objects under a screen point, the top one first");
  c.StaticProperty("pixelDragThreshold", &EventSystem::PixelDragThreshold, &EventSystem::SetPixelDragThreshold)
      .Doc("how far a pointer moves, in pixels, before its press becomes a drag");
}

}  // namespace engine
