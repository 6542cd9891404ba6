#pragma once
// Tweens: values that change over a duration by themselves, one step a frame, in the
// frame's tween phase (after Update and the sequences, before the animators). The
// functions here make them on the current engine; each answers a Tweener handle.
//
//   Tween::Move(cameraRoot, framing, 0.8f).SetEase(Ease::InSine);
//   Tween::Rotate(cameraRoot, look, 0.8f).SetEase(Ease::InSine).OnComplete([this] { BeginHold(); });
//   Tweener fly = Tween::Sequence();
//   fly.Append(Tween::AnchorPos(icon, burst, 0.3f).SetSnapping(true))
//      .Append(Tween::AnchorPos(icon, home, 0.8f))
//      .AppendCallback([this] { onFlyComplete.Raise(); });
//
// Contract:
// - Kinds. Move and LocalMove tween a transform's world or local position; Rotate its
//   world rotation to a rotation, or to the rotation that Euler angles describe, along
//   the shorter way; LookAt turns it until its forward axis points at a world point
//   (world up as up unless an up is given); Scale its local scale; Fill an image's fill
//   amount; AnchorPos a rectangle's anchored position; Color an image's or a label's
//   colour; Value runs a float, 2-vector or 3-vector from `from` to `to` through a setter.
// - Start. A tween starts when its delay has passed and reads its start value from its
//   target then, so that a tween that follows another in a sequence starts where the
//   other ended, and LookAt aims from the position its target has then.
// - Time. A tween made during a frame first moves in the next frame's tween phase, by
//   that frame's time: a tween of delay w and duration d made at game time t ends in
//   the first frame whose game time reaches t + w + d (frame times that add up to it
//   end it in that frame; a microsecond of rounding is forgiven). Game time by default,
//   which stands still while the time scale is 0; SetUnscaled(true) runs on real time.
// - Ease. Between its ends a tween writes from + (to − from) · ease(p) (a spherical
//   interpolation for rotations), p being the linear progress; the default ease is
//   OutQuad. At its end the target holds exactly the end value.
// - Snapping. With SetSnapping(true) every component of a position, scale, anchored
//   position or value is rounded to a whole unit (half away from zero) when written;
//   fills, colours and rotations are written as they are.
// - Loops. SetLoops(n, Restart) plays n times from the start value; Yoyo plays every
//   second loop backwards, so an even count ends on the start value; n < 0 loops without
//   end and never completes by itself. The delay comes once, before the first loop.
// - Completion. At its end a tween writes its end value, then calls its on-complete
//   callback once. Tweens that end in one frame complete in the order they were made.
// - Kill and Complete. Kill stops a tween where it is, without its callback; Complete
//   writes its end value and calls its callback at once (an endless loop ends at the end
//   of its current loop). Tween::Kill(object) and Tween::Complete(object) do that to
//   every tween running on the object or linked to it (SetLink), on a component of it
//   when it is a scene object, and to every sequence holding one, and answer how many.
// - Destroyed targets. A tween whose target or link is destroyed, or is being destroyed,
//   stops at its next step or Complete without writing anything or calling anything.
// - Callbacks and setters run on the main thread, in the tween phase or inside the
//   Complete that caused them. They may make, kill and complete any tween, their own
//   included: a tween made there first moves in the next frame, a killed one is never
//   called, and no callback runs twice. A callback that fails (a Lua error, a C++
//   exception) is logged and everything else goes on; a setter that fails is logged and
//   its tween stops without its callback. Functions of a closed Lua machine are not
//   called: a callback of one is skipped, a tween whose setter is one stops.
// - Sequences. Tween::Sequence() makes an empty sequence; Append places a tween (or a
//   sequence) after everything added so far, Join alongside the step added last,
//   AppendCallback a callback at the point reached so far, AppendInterval a wait. A step's
//   place is fixed when it is added, from its delay, duration and loops then (nothing
//   placed after an endless tween ever runs). A tween given
//   to a sequence belongs to it: it starts at its turn (after its own delay), runs on
//   the sequence's time, calls its own callback when it ends, and Kill or Complete on it
//   act on the whole sequence. Within one frame a sequence runs its steps in the order
//   they were added. Sequences play once; completing one finishes its remaining steps in
//   order, callbacks included, then calls its own callback.
// - Cost. Tweens live in the pool of the engine's TweenSystem: running tweens allocate
//   nothing per frame after warm-up, and neither does making one once the pool has
//   grown, unless its callbacks do (a Lua function held by the host does, once).
// - Main thread only, like the rest of the engine. Without an engine no tween is made:
//   the functions log an error and answer a stale handle.

#include <functional>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/reflect/Script.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweener.h"

namespace engine {

class Image;
class Object;
class RectTransform;
class Text;
class Transform;

class Tween {
  SCRIPT_CLASS(Tween)

 public:
  // Durations below 0 count as 0.
  static Tweener Move(Transform& target, Vector3 to, float duration);
  static Tweener LocalMove(Transform& target, Vector3 to, float duration);
  static Tweener Rotate(Transform& target, Quaternion to, float duration);
  static Tweener Rotate(Transform& target, Vector3 eulerAngles, float duration);
  static Tweener LookAt(Transform& target, Vector3 point, float duration, Vector3 up = math::kUp);
  static Tweener Scale(Transform& target, Vector3 to, float duration);
  static Tweener Scale(Transform& target, float to, float duration);
  static Tweener Fill(Image& target, float to, float duration);
  static Tweener AnchorPos(RectTransform& target, Vector2 to, float duration);
  static Tweener Color(Image& target, ::engine::Color to, float duration);
  static Tweener Color(Text& target, ::engine::Color to, float duration);
  static Tweener Value(float from, float to, float duration, std::function<void(float)> setter);
  static Tweener Value(Vector2 from, Vector2 to, float duration, std::function<void(Vector2)> setter);
  static Tweener Value(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter);
  // An empty sequence, to be filled with Append, Join, AppendCallback and AppendInterval.
  static Tweener Sequence();

  // Kills or completes every tween running on `target`, linked to it, or on a component
  // of it when it is a scene object; how many.
  static int Kill(Object* target);
  static int Complete(Object* target);
};

// Registers Tween, Tweener, Ease and LoopType for scripts (engine/ScriptClasses.cpp).
void RegisterTweenScriptClasses();

}  // namespace engine
