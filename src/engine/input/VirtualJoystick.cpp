/*
 * Turns one dragged finger, or the keys, into a direction of length 0 to 1. Update does the work
 * once a frame: it follows the finger it holds or takes a new one, measures the drag from where
 * that finger was first taken, and falls back to the keys when there is none. The getters return
 * what the last Update stored.
 */
#include "engine/input/VirtualJoystick.h"

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/input/Input.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

VirtualJoystick::VirtualJoystick() { HOTFIX_CTOR(); }

void VirtualJoystick::Update() {
  HOTFIX(Update);
  const Input& in = Engine::Current().GetInput();
  const Touch* finger = nullptr;
  for (const Touch& t : in.Touches()) {
    // While a finger is held only its id matches; otherwise the first touch in phase Began is
    // taken. Began lasts one frame, so a skipped Update can miss a finger.
    if (fingerId_ >= 0 ? t.fingerId == fingerId_ : t.phase == TouchPhase::Began) {
      finger = &t;
      break;
    }
  }
  if (finger && (finger->phase == TouchPhase::Ended || finger->phase == TouchPhase::Canceled)) finger = nullptr;
  if (finger && fingerId_ < 0) {
    fingerId_ = finger->fingerId;
    origin_ = finger->position;
  }
  // Also lets go when the held finger is no longer listed. Another finger can be taken at the next
  // Update at the earliest, and the origin keeps its old value until then.
  if (!finger) fingerId_ = -1;
  direction_ = Vector2(0.0f);
  active_ = false;
  if (finger) {
    active_ = true;
    const Vector2 drag = finger->position - origin_;
    const float len = glm::length(drag);
    if (Radius <= 0) {
      direction_ = len > math::kNormalizeEpsilon ? drag / len : Vector2(0.0f);
    } else if (len >= DeadZone * Radius && len > 0) {
      direction_ = len > Radius ? drag / len : drag / Radius;
    }
    // A held finger overrides the keys, even while it rests in the dead zone.
    return;
  }
  const auto held = [&in](KeyCode a, KeyCode b) { return in.GetKey(a) || in.GetKey(b); };
  // Opposite keys cancel out, which leaves the stick inactive. D and the right arrow together
  // still count as 1.
  const Vector2 keys(float(held(KeyCode::D, KeyCode::RightArrow)) - float(held(KeyCode::A, KeyCode::LeftArrow)),
                     float(held(KeyCode::W, KeyCode::UpArrow)) - float(held(KeyCode::S, KeyCode::DownArrow)));
  active_ = keys != Vector2(0.0f);
  // Shortens diagonals: (1, 1) becomes about (0.71, 0.71).
  direction_ = math::Normalized(keys);
}

Vector2 VirtualJoystick::Direction() const {
  HOTFIX(Direction);
  return direction_;
}

bool VirtualJoystick::Active() const {
  HOTFIX(Active);
  return active_;
}

int VirtualJoystick::FingerId() const {
  HOTFIX(FingerId);
  return fingerId_;
}

Vector2 VirtualJoystick::Origin() const {
  HOTFIX(Origin);
  return origin_;
}

void VirtualJoystick::Bind(reflect::ClassBuilder<VirtualJoystick>& c) {
  c.Namespace("Engine").Doc(
      "A virtual joystick from a dragged finger, or from W A S D and the arrow keys; Update once a frame, then read "
      "Direction.");
  c.Constructor<>();
  c.Field("Radius", &VirtualJoystick::Radius).Doc("drag in pixels for full tilt (100)");
  c.Field("DeadZone", &VirtualJoystick::DeadZone).Doc("fraction of Radius that reads as none (0.1)");
  c.Method("Update", &VirtualJoystick::Update).Doc("reads this frame's touches and keys");
  c.Property("Direction", &VirtualJoystick::Direction).Doc("x right, y up the screen; length 0 to 1");
  c.Property("Active", &VirtualJoystick::Active).Doc("a finger or a key holds the stick");
  c.Property("FingerId", &VirtualJoystick::FingerId).Doc("the finger holding the stick, -1 for none");
  c.Property("Origin", &VirtualJoystick::Origin).Doc("the stick's centre: where its finger went down");
}

}  // namespace engine
