/*
 * Turns each request for a tween into one record in the current engine's TweenSystem and answers a
 * handle to it. A factory function runs its hotfix hook, fetches the system, has Make create a
 * record of the right kind, fills in the values that kind needs and returns HandleOf the record's
 * index. End values of different shapes share one Vector4, so the kind decides how it is read.
 * Kill and Complete go the other way, from an object to its tweens. Bind and the registration
 * function offer all this to scripts.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// The current engine's system; without an engine no tween is made (a stale handle).
TweenSystem* Tweens() {
  // Passes true where Kill and Complete pass false: a null here means a tween was asked for and
  // cannot be made, which is logged, while there it just means zero tweens.
  TweenSystem* s = TweenSystem::OfCurrentEngine(true);
  if (!s) Log::Error("Tween: no engine runs, so no tween is made");
  return s;
}

}  // namespace

// Tween reaches the system's internals as its friend; these make one record each.
Tweener Tween::Move(Transform& target, Vector3 to, float duration) {
  // The hook stands ahead of Make, here and in the other factories, so no record exists yet when
  // it runs.
  HOTFIX_STATIC(Move, target, to, duration);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::Move, &target, duration);
  // Only the end value is stored. The start is read from the target when the tween starts, so of
  // two moves in a sequence, to x = 5 and then to x = 9, the second runs from 5.
  s->At(i).to = Vector4(to, 0);
  return s->HandleOf(i);
}

// Differs from Move only in its kind, which makes the same three numbers a position relative to
// the parent.
Tweener Tween::LocalMove(Transform& target, Vector3 to, float duration) {
  HOTFIX_STATIC(LocalMove, target, to, duration);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::LocalMove, &target, duration);
  s->At(i).to = Vector4(to, 0);
  return s->HandleOf(i);
}

Tweener Tween::Rotate(Transform& target, Quaternion to, float duration) {
  HOTFIX_STATIC(Rotate, target, to, duration);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::Rotate, &target, duration);
  // Callers may pass a rotation of any length; (0, 0, 0, 2) is stored as (0, 0, 0, 1). The
  // components are copied by name, so the record's order is x, y, z, w whatever order glm keeps in
  // memory.
  const Quaternion q = glm::normalize(to);
  s->At(i).to = Vector4(q.x, q.y, q.z, q.w);
  return s->HandleOf(i);
}

Tweener Tween::Rotate(Transform& target, Vector3 eulerAngles, float duration) {
  HOTFIX_STATIC(Rotate, target, eulerAngles, duration);
  // Hands over to the quaternion overload, which normalizes, makes the record and logs a missing
  // engine. A call through here therefore passes two hooks, this one and that overload's.
  return Rotate(target, math::Euler(eulerAngles), duration);
}

Tweener Tween::LookAt(Transform& target, Vector3 point, float duration, Vector3 up) {
  HOTFIX_STATIC(LookAt, target, point, duration, up);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::LookAt, &target, duration);
  // Holds the point to look at, not a rotation: the rotation depends on where the target is when
  // the tween starts, which a delay or an earlier sequence step can still change.
  s->At(i).to = Vector4(point, 0);
  s->At(i).lookUp = up;
  return s->HandleOf(i);
}

Tweener Tween::Scale(Transform& target, Vector3 to, float duration) {
  HOTFIX_STATIC(Scale, target, to, duration);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::Scale, &target, duration);
  s->At(i).to = Vector4(to, 0);
  return s->HandleOf(i);
}

Tweener Tween::Scale(Transform& target, float to, float duration) {
  HOTFIX_STATIC(Scale, target, to, duration);
  // Spreads the number over the three axes, so 2 becomes (2, 2, 2), and leaves the rest to the
  // vector overload.
  return Scale(target, Vector3(to), duration);
}

Tweener Tween::Fill(Image& target, float to, float duration) {
  HOTFIX_STATIC(Fill, target, to, duration);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::Fill, &target, duration);
  s->At(i).to = Vector4(to, 0, 0, 0);
  return s->HandleOf(i);
}

Tweener Tween::AnchorPos(RectTransform& target, Vector2 to, float duration) {
  HOTFIX_STATIC(AnchorPos, target, to, duration);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::AnchorPos, &target, duration);
  s->At(i).to = Vector4(to, 0, 0);
  return s->HandleOf(i);
}

// The colour type needs its full name because inside Tween the plain name Color finds these
// functions. Images and labels get separate kinds, although both store the same four components,
// because their targets are different classes.
Tweener Tween::Color(Image& target, ::engine::Color to, float duration) {
  HOTFIX_STATIC(Color, target, to, duration);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::ImageColor, &target, duration);
  s->At(i).to = to.ToVector4();
  return s->HandleOf(i);
}

Tweener Tween::Color(Text& target, ::engine::Color to, float duration) {
  HOTFIX_STATIC(Color, target, to, duration);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::TextColor, &target, duration);
  s->At(i).to = to.ToVector4();
  return s->HandleOf(i);
}

// Has no target object, so Kill or Complete on an object reaches such a tween only through a link
// or a sequence that holds it. With no target to read from, the start value is stored right away.
Tweener Tween::Value(float from, float to, float duration, std::function<void(float)> setter) {
  HOTFIX_STATIC(Value, from, to, duration, setter);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::Float, nullptr, duration);
  s->At(i).from = Vector4(from, 0, 0, 0);
  s->At(i).to = Vector4(to, 0, 0, 0);
  // The three Value overloads put setters of different signatures into this one field, so the kind
  // given to Make must match: Float with a float setter, Vec2 with a Vector2 one, Vec3 with a
  // Vector3 one. The move comes last because the hook above still uses the parameter.
  s->At(i).setter = std::move(setter);
  return s->HandleOf(i);
}

Tweener Tween::Value(Vector2 from, Vector2 to, float duration, std::function<void(Vector2)> setter) {
  HOTFIX_STATIC(Value, from, to, duration, setter);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::Vec2, nullptr, duration);
  s->At(i).from = Vector4(from, 0, 0);
  s->At(i).to = Vector4(to, 0, 0);
  s->At(i).setter = std::move(setter);
  return s->HandleOf(i);
}

Tweener Tween::Value(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter) {
  HOTFIX_STATIC(Value, from, to, duration, setter);
  TweenSystem* s = Tweens();
  if (!s) return {};
  uint32_t i = s->Make(TweenKind::Vec3, nullptr, duration);
  s->At(i).from = Vector4(from, 0);
  s->At(i).to = Vector4(to, 0);
  s->At(i).setter = std::move(setter);
  return s->HandleOf(i);
}

Tweener Tween::Sequence() {
  HOTFIX_STATIC(Sequence);
  TweenSystem* s = Tweens();
  if (!s) return {};
  // Starts with no target and a duration of 0; its steps are added afterwards through the returned
  // handle.
  return s->HandleOf(s->Make(TweenKind::Sequence, nullptr, 0));
}

int Tween::Kill(Object* target) {
  HOTFIX_STATIC(Kill, target);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  // The flag picks what happens to the tweens found: false stops them where they are, true, as in
  // Complete, finishes them.
  return s ? s->ForTarget(target, false) : 0;
}

int Tween::Complete(Object* target) {
  HOTFIX_STATIC(Complete, target);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  return s ? s->ForTarget(target, true) : 0;
}

void Tween::Bind(reflect::ClassBuilder<Tween>& c) {
  c.Namespace("Engine").Doc(
      "Makes tweens: values that change over a duration by themselves, one step a frame after Update. Each "
      "function answers the tween (Engine.Tweener) so that settings chain: "
      "Engine.Tween.Move(t, to, 0.5):SetEase(Engine.Ease.InSine):OnComplete(fn). A tween reads its start value "
      "when it starts (after its delay), runs on game time unless SetUnscaled(true), eases out-quad unless told "
      "otherwise, and ends on exactly its end value; then its OnComplete function runs once. A tween whose target "
      "is destroyed stops silently and calls nothing. Errors in callbacks are logged; a setter that errors stops "
      "its tween.");
  c.Static("Move", &Tween::Move).Params({"transform", "to", "duration"}).Doc("the world position");
  c.Static("LocalMove", &Tween::LocalMove).Params({"transform", "to", "duration"}).Doc("the local position");
  // The casts here and below choose one overload by its exact signature, since the bare name of an
  // overloaded function has no single address. A changed parameter list must be changed here too.
  c.Static("Rotate", static_cast<Tweener (*)(Transform&, Quaternion, float)>(&Tween::Rotate))
      .Params({"transform", "to", "duration"})
      .Doc("the world rotation, along the shorter way; `to` a rotation or Euler angles (Vector3)");
  c.Static("Rotate", static_cast<Tweener (*)(Transform&, Vector3, float)>(&Tween::Rotate))
      .Params({"transform", "eulerAngles", "duration"});
  c.Static("LookAt", &Tween::LookAt)
      .Params({"transform", "point", "duration", "up"})
      .Doc("turns until the forward axis points at the world point, seen from where the transform is when the "
           "tween starts; up is world up unless given");
  // A function pointer carries no default arguments, so the short form needs its own entry.
  // Calling through C++ keeps the default up vector in one place, the declaration.
  c.Static("LookAt", [](Transform& t, Vector3 point, float duration) { return Tween::LookAt(t, point, duration); })
      .Params({"transform", "point", "duration"});
  c.Static("Scale", static_cast<Tweener (*)(Transform&, Vector3, float)>(&Tween::Scale))
      .Params({"transform", "to", "duration"})
      .Doc("the local scale; a number scales all three axes");
  c.Static("Scale", static_cast<Tweener (*)(Transform&, float, float)>(&Tween::Scale))
      .Params({"transform", "to", "duration"});
  c.Static("Fill", &Tween::Fill).Params({"image", "to", "duration"}).Doc("an image's fill amount");
  c.Static("AnchorPos", &Tween::AnchorPos).Params({"rect", "to", "duration"}).Doc("a rectangle's anchored position");
  c.Static("Color", static_cast<Tweener (*)(Image&, ::engine::Color, float)>(&Tween::Color))
      .Params({"image", "to", "duration"})
      .Doc("the colour of an image or a text label");
  c.Static("Color", static_cast<Tweener (*)(Text&, ::engine::Color, float)>(&Tween::Color))
      .Params({"text", "to", "duration"});
  c.Static("Value", static_cast<Tweener (*)(float, float, float, std::function<void(float)>)>(&Tween::Value))
      .Params({"from", "to", "duration", "setter"})
      .Doc("calls setter(value) every step with a number, Vector2 or Vector3 between from and to, the last time "
           "with exactly to");
  c.Static("Value", static_cast<Tweener (*)(Vector2, Vector2, float, std::function<void(Vector2)>)>(&Tween::Value))
      .Params({"from", "to", "duration", "setter"});
  c.Static("Value", static_cast<Tweener (*)(Vector3, Vector3, float, std::function<void(Vector3)>)>(&Tween::Value))
      .Params({"from", "to", "duration", "setter"});
  c.Static("Sequence", &Tween::Sequence)
      .Doc("an empty sequence: fill it with Append, Join, AppendCallback and AppendInterval");
  // A destroyed target is no error here: its tweens stopped with it, and the answer is 0.
  c.Static("Kill", [](Ref<Object> target) { return Tween::Kill(target.Get()); })
      .Params({"target"})
      .Doc("stops every tween on the object, linked to it or on a component of it (and every sequence holding "
           "one) without callbacks; how many");
  // Takes a Ref for the same reason as Kill, so a script may pass an object that is already
  // destroyed.
  c.Static("Complete", [](Ref<Object> target) { return Tween::Complete(target.Get()); })
      .Params({"target"})
      .Doc("completes every tween on the object, linked to it or on a component of it at once: end values, then "
           "callbacks; how many");
}

void RegisterTweenScriptClasses() {
  // Scripts see the names in quotes, so changing one breaks scripts that use it. A new enumerator
  // has to be added here as well as to the enum before scripts can name it.
  reflect::RegisterEnum<Ease>([](reflect::EnumBuilder<Ease>& e) {
    e.Name("Ease").Namespace("Engine").Doc("The shape of a tween's progress; tweens ease OutQuad unless told otherwise.");
    e.Value("Linear", Ease::Linear).Value("InSine", Ease::InSine).Value("OutSine", Ease::OutSine);
    e.Value("InOutSine", Ease::InOutSine).Value("InQuad", Ease::InQuad).Value("OutQuad", Ease::OutQuad);
    e.Value("InOutQuad", Ease::InOutQuad);
  });
  reflect::RegisterEnum<LoopType>([](reflect::EnumBuilder<LoopType>& e) {
    e.Name("LoopType").Namespace("Engine").Doc("How a looping tween repeats: from the start, or back and forth.");
    e.Value("Restart", LoopType::Restart).Value("Yoyo", LoopType::Yoyo);
  });
  reflect::Register<Tweener>();
  reflect::Register<Tween>();
}

}  // namespace engine
