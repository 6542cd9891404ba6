#pragma once
// A handle to one running tween or tween sequence (made by the functions of Tween, see
// Tween.h for the whole contract). Copied freely, eight bytes; it goes stale once its
// tween ended or was killed, and a stale handle changes nothing: its settings do
// nothing, Kill and Complete answer false, IsActive false, also after its pool slot
// served a new tween.
//
// The settings answer the handle itself, so that they chain:
//
//   Tween::Fill(bar, 0.3f, 0.5f).SetDelay(0.2f).SetEase(Ease::Linear).OnComplete(done);
//
// In scripts a Tweener is a value (Engine.Tweener): `t1 == t2` when both name one tween.

#include <cstdint>
#include <functional>

#include "engine/reflect/Script.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class TweenSystem;

class Tweener {
  SCRIPT_CLASS(Tweener)

 public:
  using ScriptValueTag = void;  // copied into scripts, like the math values

  Tweener() = default;

  // Seconds to wait before the tween starts (negative counts as 0). Set before it
  // starts: a delay set afterwards changes nothing.
  Tweener SetDelay(float seconds) const;
  Tweener SetEase(Ease ease) const;
  // True: the tween runs on unscaled (real) time, also while the time scale is 0.
  Tweener SetUnscaled(bool unscaled) const;
  // True: positions, scales, anchored positions and values are rounded to whole units.
  Tweener SetSnapping(bool snapping) const;
  // Plays `loops` times (0 counts as 1; negative: without end). Sequences play once.
  Tweener SetLoops(int loops, LoopType type = LoopType::Restart) const;
  // Ties the tween to an object besides its target: Tween::Kill(object) and
  // Tween::Complete(object) reach it, and it stops silently once the object is destroyed.
  Tweener SetLink(Object* object) const;
  // Called once when the tween completes; replaces an earlier callback.
  Tweener OnComplete(std::function<void()> callback) const;

  // Stops the tween where it is, without its callback. False when it was not running.
  bool Kill() const;
  // Writes the end value and calls the callback at once. False when it was not running.
  bool Complete() const;
  // True while the tween runs (waiting for its delay or its turn in a sequence counts).
  bool IsActive() const;

  // Sequences (on any other tween these do nothing). Append: `tween` runs after every
  // step added so far. Join: it runs alongside the step added last. AppendCallback: the
  // callback runs when the sequence reaches this point. AppendInterval: a wait.
  Tweener Append(Tweener tween) const;
  Tweener Join(Tweener tween) const;
  Tweener AppendCallback(std::function<void()> callback) const;
  Tweener AppendInterval(float seconds) const;

  friend bool operator==(const Tweener&, const Tweener&) = default;

 private:
  friend class TweenSystem;
  Tweener(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0: no tween
};

}  // namespace engine
