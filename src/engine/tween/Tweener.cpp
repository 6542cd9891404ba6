/*
 * Implements the chainable handle through which game code and scripts configure, stop and compose
 * tweens. A handle holds only an index and a generation, so the methods ask the current engine's
 * TweenSystem for the record and then change it or pass the work on to KillTree, CompleteNow or
 * AddStep. The system is never created here, because without one there can be no tween to change.
 * Bind publishes the same methods to scripts.
 */
#include "engine/tween/Tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// Tweener reaches the system's internals as its friend. Every setting looks its record
// up afresh: a stale handle finds none and changes nothing.

Tweener Tweener::SetDelay(float seconds) const {
  HOTFIX(SetDelay, seconds);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  // The delay can still be changed while the tween waits, and counts from when its clock began,
  // not from this call. Negative and non-finite values become 0.
  if (auto* r = s ? s->Find(*this) : nullptr; r && !r->started) r->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  return *this;
}

// Takes effect at the next step, also midway; as values are computed from total time, the tween
// then moves straight onto the new curve.
Tweener Tweener::SetEase(Ease ease) const {
  HOTFIX(SetEase, ease);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  if (auto* r = s ? s->Find(*this) : nullptr) r->ease = ease;
  return *this;
}

// Chooses which frame time is added from now on; time already counted stays. Inside a sequence the
// sequence's clock drives the child, so the child's own setting has no effect there.
Tweener Tweener::SetUnscaled(bool unscaled) const {
  HOTFIX(SetUnscaled, unscaled);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  if (auto* r = s ? s->Find(*this) : nullptr) r->unscaled = unscaled;
  return *this;
}

Tweener Tweener::SetSnapping(bool snapping) const {
  HOTFIX(SetSnapping, snapping);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  if (auto* r = s ? s->Find(*this) : nullptr) r->snapping = snapping;
  return *this;
}

Tweener Tweener::SetLoops(int loops, LoopType type) const {
  HOTFIX(SetLoops, loops, type);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  auto* r = s ? s->Find(*this) : nullptr;
  if (!r) return *this;
  // Refused because AdvanceSequence never looks at the loop count.
  if (r->kind == TweenKind::Sequence) {
    Log::Warning("Tween: sequences play once; SetLoops is for single tweens");
    return *this;
  }
  // 0 becomes 1 and a negative number becomes -1. Progress counts from the first loop: a tween of
  // duration 1 already at 2.5 that is set to two loops ends at its next step.
  r->loops = loops < 0 ? -1 : std::max(loops, 1);
  r->loopType = type;
  return *this;
}

Tweener Tweener::SetLink(Object* object) const {
  HOTFIX(SetLink, object);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  if (auto* r = s ? s->Find(*this) : nullptr) {
    // Null removes the link. The id and the component flag must change together, since the flag
    // decides whether the resolved object is cast to Component.
    r->link = object ? object->Id() : ObjectId{};
    r->linkIsComponent = dynamic_cast<Component*>(object) != nullptr;
  }
  return *this;
}

// Kept in the record until Finish moves it out, so it runs whether the end comes by time or by
// Complete, but not after Kill. An empty function removes the earlier one.
Tweener Tweener::OnComplete(std::function<void()> callback) const {
  HOTFIX(OnComplete, callback);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  if (auto* r = s ? s->Find(*this) : nullptr) r->onComplete = std::move(callback);
  return *this;
}

bool Tweener::Kill() const {
  HOTFIX(Kill);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  uint32_t index;
  if (!s || !s->Find(*this, &index)) return false;
  // A handle to a tween inside a sequence stops the outermost sequence and everything in it.
  s->KillTree(s->TopOf(index));
  return true;
}

bool Tweener::Complete() const {
  HOTFIX(Complete);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  uint32_t index;
  if (!s || !s->Find(*this, &index)) return false;
  // Also works on the outermost sequence. This can be false for a running tween too, when its
  // target is gone or its setter fails on the way.
  return s->CompleteNow(s->TopOf(index));
}

// A child waiting for its turn in a sequence is active as well, and stops being so when it ends,
// even if the sequence plays on.
bool Tweener::IsActive() const {
  HOTFIX(IsActive);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  return s && s->Find(*this);
}

Tweener Tweener::Append(Tweener tween) const {
  HOTFIX(Append, tween);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  // The empty step is of kind Tween by default; AddStep fills in child, start and length. The
  // answer is the sequence, not the added tween, so that chaining goes on with the sequence.
  return s ? s->AddStep(*this, {}, tween, false) : *this;
}

// Shares the start of the last added step whatever its kind: after AppendInterval(1) the tween
// starts together with the wait, not behind it.
Tweener Tweener::Join(Tweener tween) const {
  HOTFIX(Join, tween);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  return s ? s->AddStep(*this, {}, tween, true) : *this;
}

// The step has length 0, so the next appended one starts at the same time; the callback still goes
// first, as steps run in list order.
Tweener Tweener::AppendCallback(std::function<void()> callback) const {
  HOTFIX(AppendCallback, callback);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  if (!s) return *this;
  TweenSystem::Step step;
  step.kind = TweenSystem::Step::Kind::Callback;
  step.callback = std::move(callback);
  return s->AddStep(*this, std::move(step), {}, false);
}

Tweener Tweener::AppendInterval(float seconds) const {
  HOTFIX(AppendInterval, seconds);
  TweenSystem* s = TweenSystem::OfCurrentEngine(false);
  if (!s) return *this;
  TweenSystem::Step step;
  step.kind = TweenSystem::Step::Kind::Interval;
  // A negative or non-finite wait becomes 0, which keeps the starts of later steps finite and in
  // order.
  step.length = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  return s->AddStep(*this, std::move(step), {}, false);
}

void Tweener::Bind(reflect::ClassBuilder<Tweener>& c) {
  c.Namespace("Engine").Doc(
      "A running tween or sequence, as the functions of Engine.Tween make it: a small value that names the "
      "tween (t1 == t2 when both name one). Settings answer the tween itself so that they chain. Once the tween "
      "ended or was killed, its value changes nothing: settings do nothing, Kill and Complete answer false.");
  c.Method("SetDelay", &Tweener::SetDelay).Params({"seconds"}).Doc("a wait before it starts; only before it starts");
  c.Method("SetEase", &Tweener::SetEase).Params({"ease"}).Doc("an Engine.Ease");
  c.Method("SetUnscaled", &Tweener::SetUnscaled)
      .Params({"unscaled"})
      .Doc("true: runs on real time, also while the time scale is 0");
  c.Method("SetSnapping", &Tweener::SetSnapping)
      .Params({"snapping"})
      .Doc("true: positions, scales, anchored positions and values are rounded to whole units");
  c.Method("SetLoops", &Tweener::SetLoops)
      .Params({"loops", "loopType"})
      .Doc("plays loops times (negative: without end), Engine.LoopType.Restart or Yoyo; not for sequences");
  // A member pointer carries no default argument, so the form with only a loop count needs its own
  // binding.
  c.Method("SetLoops", [](const Tweener& t, int loops) { return t.SetLoops(loops); }).Params({"loops"});
  c.Method("SetLink", &Tweener::SetLink)
      .Params({"object"})
      .Doc("ties the tween to an object: Engine.Tween.Kill(object) reaches it, and it stops when the object is "
           "destroyed");
  c.Method("OnComplete", &Tweener::OnComplete)
      .Params({"callback"})
      .Doc("called once when the tween completes; replaces an earlier one");
  c.Method("Kill", &Tweener::Kill).Doc("stops it where it is, without its callback; false when it was not running");
  c.Method("Complete", &Tweener::Complete)
      .Doc("writes its end value and calls its callback at once; false when it was not running");
  c.Method("IsActive", &Tweener::IsActive).Doc("true while it runs (waiting counts)");
  c.Method("Append", &Tweener::Append)
      .Params({"tween"})
      .Doc("sequences: the tween (or sequence) runs after every step added so far");
  c.Method("Join", &Tweener::Join).Params({"tween"}).Doc("sequences: the tween runs alongside the step added last");
  c.Method("AppendCallback", &Tweener::AppendCallback)
      .Params({"callback"})
      .Doc("sequences: called when the sequence reaches this point");
  c.Method("AppendInterval", &Tweener::AppendInterval).Params({"seconds"}).Doc("sequences: a wait");
  // Without this, scripts would compare the wrapped values by identity, and two values naming one
  // tween would differ.
  c.Meta("__eq", [](const Tweener& a, const Tweener& b) { return a == b; });
}

}  // namespace engine
