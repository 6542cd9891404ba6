/*
 * Runs tweens and sequences from pooled records named by index and generation. Once a frame
 * Advance walks the run list, adds frame time to top-level records and hands them to AdvanceTween
 * or AdvanceSequence; a sequence drives its children with its own time, so they leave the run
 * list. Values are computed in AdvanceTween and WriteAt and reach the target or setter through
 * Write. Setters and callbacks may kill, complete or make tweens, so the code around them checks
 * Running again before it goes on. Ended records are only marked, and Reclaim returns them to the
 * free list after the walk.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/lua/Function.h"
#include "engine/math/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// Frame times that add up to a tween's end in floating point may fall short of it by
// rounding; a microsecond is forgiven so that they end it in that frame.
constexpr double kEpsilon = 1e-6;

// Generations come from one counter for every system, so that a handle of one engine
// never names a tween of another.
uint32_t NextGeneration() {
  static uint32_t last = 0;
  // 0 is skipped when the counter wraps, because generation 0 marks a record that no handle may
  // reach.
  if (++last == 0) last = 1;
  return last;
}

Vector4 FromQuat(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
// The Quaternion constructor takes w first while the vector keeps it last; swapping the order here
// would turn targets to wrong rotations.
Quaternion ToQuat(Vector4 v) { return Quaternion(v.w, v.x, v.y, v.z); }

// The cast to Component relies on isComponent having been recorded together with the id.
// `resolved` is written only when the object is still there.
inline bool Gone(ObjectId id, bool isComponent, Object** resolved) {
  Object* o = Object::Resolve(id);
  if (!o || o->IsDestroying()) return true;
  // A scene object whose destruction was requested marks only itself until the end of
  // the frame; its components count as going with it.
  if (isComponent && static_cast<Component*>(o)->GetGameObject().IsDestroying()) return true;
  if (resolved) *resolved = o;
  return false;
}

// Kinds whose written values may be rounded to whole units. Rotations, fill and colours stay out:
// rounding the parts of a quaternion would destroy the rotations between the ends.
bool Snaps(TweenKind kind) {
  switch (kind) {
    case TweenKind::Move:
    case TweenKind::LocalMove:
    case TweenKind::Scale:
    case TweenKind::AnchorPos:
    case TweenKind::Float:
    case TweenKind::Vec2:
    case TweenKind::Vec3:
      return true;
    default:
      return false;
  }
}

// Calls a callback or setter. False when it failed (logged) or belongs to a Lua
// machine that was closed (not called).
template <class... A>
bool Call(const std::function<void(A...)>& fn, const char* what, A... args) {
  // An empty function counts as success, so a tween without an on-complete callback needs no check
  // by the caller.
  if (!fn) return true;
  // target() gives a pointer only when the function wraps exactly this thunk type, so plain C++
  // callables skip the test and go straight to the call.
  if (const auto* script = fn.template target<lua::LuaFunctionThunk<void, A...>>(); script && !script->fn.Alive()) {
    return false;
  }
  // Nothing thrown may leave here: it would break off the loop in Advance, leaving the remaining
  // tweens without their step and skipping Reclaim.
  try {
    fn(args...);
    return true;
  } catch (const lua::ScriptError& e) {
    Log::Errorf("Tween {} failed: {}\n {}", what, e.Message(), e.Traceback());
  } catch (const std::exception& e) {
    Log::Errorf("Tween {} failed: {}", what, e.what());
  } catch (...) {
    Log::Errorf("Tween {} failed", what);
  }
  return false;
}

// The system of the current engine, remembered: handles reach it on every call.
Engine* cachedEngine = nullptr;
// Set and cleared together with cachedEngine; a match on the engine alone is what makes this
// pointer valid.
TweenSystem* cachedSystem = nullptr;

}  // namespace

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {}

TweenSystem::~TweenSystem() {
  // Without this, a later engine created at the same address would match the cache and get a
  // dangling system.
  if (cachedSystem == this) {
    cachedSystem = nullptr;
    cachedEngine = nullptr;
  }
}

TweenSystem* TweenSystem::OfCurrentEngine(bool create) {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  if (e == cachedEngine) return cachedSystem;
  TweenSystem* s = create ? &e->System<TweenSystem>() : e->FindSystem<TweenSystem>();
  // A miss is not remembered, so a lookup without `create` does not hide a system that is made
  // later.
  if (s) {
    cachedEngine = e;
    cachedSystem = s;
  }
  return s;
}

void TweenSystem::OnAfterUpdate() { Advance(engine_.Clock()); }

size_t TweenSystem::RunningCount() const {
  size_t n = 0;
  for (uint32_t index : running_) {
    const Record& r = At(index);
    // The run list may still hold killed records and ones that have joined a sequence since the
    // last Reclaim; neither is counted.
    n += r.state == State::Playing && r.owner == kNone;
  }
  return n;
}

// ---- records ----

TweenSystem::Record* TweenSystem::Find(Tweener handle, uint32_t* index) {
  // The index is checked before the record is touched, since a handle from another engine may
  // point beyond the chunks this pool has.
  if (handle.generation_ == 0 || handle.index_ >= used_) return nullptr;
  Record& r = At(handle.index_);
  if (r.generation != handle.generation_ || r.state != State::Playing) return nullptr;
  if (index) *index = handle.index_;
  return &r;
}

// Takes a freed slot first and grows the pool only when there is none. Free has already reset such
// a slot to defaults, so only values that differ from them are set here. A negative or non-finite
// duration becomes 0, and a null target leaves a null id, which TargetsAlive accepts.
uint32_t TweenSystem::Make(TweenKind kind, Object* target, float duration) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    // With chunks of 256, handing out index 256 finds used_ equal to the capacity and adds the
    // second chunk; existing records keep their addresses.
    if (used_ == PoolCapacity()) chunks_.push_back(std::make_unique<Chunk>());
    index = used_++;
  }
  Record& r = At(index);
  r.generation = NextGeneration();
  r.state = State::Playing;
  r.kind = kind;
  r.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
  r.bornFrame = engine_.Clock().frameCount;
  if (target) {
    r.target = target->Id();
    r.targetIsComponent = dynamic_cast<Component*>(target) != nullptr;
  }
  running_.push_back(index);
  return index;
}

// Climbs the owner links to the outermost sequence, or answers the index itself for a tween
// outside sequences. Stopping a child goes through here, so the whole sequence stops with it.
uint32_t TweenSystem::TopOf(uint32_t index) {
  while (At(index).owner != kNone) index = At(index).owner;
  return index;
}

// Only marks the records: callers further up the stack may still hold references to them, and they
// notice the stop through Running. Clearing the generation makes the handles stale at once.
// Children that are already done are marked as well.
void TweenSystem::KillTree(uint32_t index) {
  Record& r = At(index);
  if (r.state == State::Free) return;
  r.state = State::Dead;
  r.generation = 0;
  reclaim_ = true;
  for (Step& step : r.steps) {
    if (step.kind == Step::Kind::Tween) KillTree(step.child);
  }
}

// Frees the children by recursion, whatever their state, because they are no longer in the run
// list and nothing else would return them to the pool.
void TweenSystem::Free(uint32_t index) {
  Record& r = At(index);
  for (Step& step : r.steps) {
    if (step.kind == Step::Kind::Tween) Free(step.child);
  }
  // Keep the step list's storage for the next sequence made in this slot.
  std::vector<Step> steps = std::move(r.steps);
  steps.clear();
  r = Record{};
  r.steps = std::move(steps);
  free_.push_back(index);
}

// Compacts the run list in place and keeps its order. Callers must not be inside a record's step,
// since the slots freed here can be reused by the next Make.
void TweenSystem::Reclaim() {
  if (!reclaim_) return;
  reclaim_ = false;
  size_t kept = 0;
  for (size_t i = 0; i < running_.size(); ++i) {
    const uint32_t index = running_[i];
    Record& r = At(index);
    if (r.owner != kNone) continue;  // it runs from its sequence now, which frees it
    if (r.state == State::Dead) {
      Free(index);
      continue;
    }
    // A child that joined lately can still be listed behind its sequence. If that sequence was
    // freed earlier in this pass, the child is Free already and must not be freed a second time.
    if (r.state != State::Playing) continue;
    running_[kept++] = index;
  }
  running_.resize(kept);
}

// ---- stepping ----

void TweenSystem::Advance(const TimeState& time) {
  // Tweens made from callbacks during this phase land behind `n` and wait a frame.
  const size_t n = running_.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t index = running_[i];
    Record& r = At(index);
    // Skips records stopped by an earlier callback of this phase, those now driven by a sequence,
    // and those made in this frame, whose frame time passed partly before they existed.
    if (r.state != State::Playing || r.owner != kNone || r.bornFrame == time.frameCount) continue;
    r.elapsed += r.unscaled ? time.unscaledDeltaTime : time.deltaTime;
    AdvanceTo(index, r.elapsed);
  }
  Reclaim();
}

// `time` counts from the record's own beginning. For a top-level record it is its elapsed time,
// for a child the sequence's time since the step's start.
bool TweenSystem::AdvanceTo(uint32_t index, double time) {
  return At(index).kind == TweenKind::Sequence ? AdvanceSequence(index, time) : AdvanceTween(index, time);
}

// Ids are resolved afresh at each step rather than keeping pointers, as the object may have been
// destroyed since the last one. A null id means there is nothing to depend on and passes.
bool TweenSystem::TargetsAlive(const Record& r, Object*& target) const {
  target = nullptr;
  if (!r.target.IsNull() && Gone(r.target, r.targetIsComponent, &target)) return false;
  if (!r.link.IsNull() && Gone(r.link, r.linkIsComponent, nullptr)) return false;
  return true;
}

// The value is computed from the total time, not added up step by step, so a long frame lands
// where many short ones would. The generation is kept to tell, after code outside has run, whether
// this same tween still plays.
bool TweenSystem::AdvanceTween(uint32_t index, double time) {
  Record& r = At(index);
  const uint32_t generation = r.generation;
  Object* target = nullptr;
  if (!TargetsAlive(r, target)) {
    KillTree(TopOf(index));
    return true;
  }
  if (time < r.delay - kEpsilon) return false;
  // The start value is read only after the delay, so the tween departs from where the target is
  // then and not from where it was when the tween was made.
  if (!r.started) {
    r.started = true;
    ReadStart(r, target);
    if (!Running(index, generation)) return true;
  }
  const double local = std::max(0.0, time - r.delay);
  r.position = local;
  const double d = r.duration;
  const bool yoyo = r.loopType == LoopType::Yoyo;
  const int loops = std::max(r.loops, 1);
  bool ended = false;
  // Three loops of 0.5 end at 1.5. A duration of 0 with finite loops passes this test at its first
  // step, so it never reaches the division below.
  if (r.loops >= 0 && local >= d * loops - kEpsilon) {
    ended = true;
    // A yoyo with an even number of loops finishes on its way back, so two loops end at `from` and
    // three at `to`.
    Write(r, index, target, yoyo && loops % 2 == 0 ? r.from : r.to);
  } else if (d <= 0) {
    Write(r, index, target, r.to);  // an endless loop of no length holds its end
  } else {
    // With d = 2 and local = 3.5, cycles is 1.75: loop 1, progress 0.75. As a yoyo the odd loop
    // runs backwards and progress becomes 0.25. The ease is applied after mirroring, so the way
    // back retraces the same curve.
    const double cycles = local / d;
    const double cycle = std::floor(cycles);
    float p = float(cycles - cycle);
    if (yoyo && (int64_t(cycle) & 1)) p = 1 - p;
    WriteAt(r, index, target, EaseValue(r.ease, p));
  }
  if (!Running(index, generation)) return true;
  if (ended) {
    Finish(index);
    return true;
  }
  return false;
}

// One call can pass several steps when the frame is long: each due step gets the time since its
// own start, so no time is lost between them. A sequence without steps finishes as soon as its
// delay is over.
bool TweenSystem::AdvanceSequence(uint32_t index, double time) {
  Record& s = At(index);
  const uint32_t generation = s.generation;
  Object* unused = nullptr;
  if (!TargetsAlive(s, unused)) {
    KillTree(TopOf(index));
    return true;
  }
  if (time < s.delay - kEpsilon) return false;
  s.started = true;
  const double local = std::max(0.0, time - s.delay);
  // Steps are in the order of their starts; a callback may add steps, so they are
  // reached by index.
  for (size_t i = 0; i < s.steps.size(); ++i) {
    if (s.steps[i].done) continue;
    if (s.steps[i].start > local + kEpsilon) break;
    switch (s.steps[i].kind) {
      case Step::Kind::Callback: {
        // Marked done before the call, so that a callback which completes its own sequence does
        // not run again. The function is moved to the stack because appending steps from it may
        // reallocate the list.
        s.steps[i].done = true;
        ++s.doneSteps;
        std::function<void()> callback = std::move(s.steps[i].callback);
        Call(callback, "sequence callback");
        break;
      }
      case Step::Kind::Interval:
        // An interval does nothing but hold back its done mark, which keeps a sequence ending in a
        // wait from finishing early.
        if (local >= s.steps[i].start + s.steps[i].length - kEpsilon) {
          s.steps[i].done = true;
          ++s.doneSteps;
        }
        break;
      case Step::Kind::Tween: {
        const uint32_t child = s.steps[i].child;
        // A child starting at 1.0 gets time 0.5 when the sequence is at 1.5; its own delay is then
        // taken off inside that.
        AdvanceTo(child, local - s.steps[i].start);
        // AdvanceTo also answers true for a stopped child, so the Done state is asked for; the
        // sequence comes first because a failure in the child kills it too.
        if (Running(index, generation) && At(child).state == State::Done) {
          s.steps[i].done = true;
          ++s.doneSteps;
        }
        break;
      }
    }
    if (!Running(index, generation)) return true;
  }
  // Compared with the current size, so steps added by the last callback keep the sequence going.
  if (s.doneSteps == s.steps.size()) {
    Finish(index);
    return true;
  }
  return false;
}

// A child becomes Done, which its sequence looks for; a top-level record becomes Dead, ready to be
// freed. The handle goes stale before the callback runs, so Kill or Complete called from it
// answers false and cannot finish the tween twice.
void TweenSystem::Finish(uint32_t index) {
  Record& r = At(index);
  r.state = r.owner == kNone ? State::Dead : State::Done;
  r.generation = 0;
  reclaim_ = true;
  std::function<void()> callback = std::move(r.onComplete);
  r.onComplete = nullptr;
  Call(callback, "on-complete callback");
}

bool TweenSystem::CompleteNow(uint32_t index) {
  Record& r = At(index);
  if (r.state != State::Playing) return false;
  if (r.kind == TweenKind::Sequence) return CompleteSequence(index);
  const uint32_t generation = r.generation;
  Object* target = nullptr;
  if (!TargetsAlive(r, target)) {
    KillTree(TopOf(index));
    return false;
  }
  // A tween that is still waiting needs its start as well: an even yoyo ends there, and LookAt
  // turns its point into a rotation only then.
  if (!r.started) {
    r.started = true;
    ReadStart(r, target);
    if (!Running(index, generation)) return false;
  }
  bool back = false;
  if (r.loopType == LoopType::Yoyo) {
    if (r.loops >= 0) {
      back = std::max(r.loops, 1) % 2 == 0;
    } else if (r.duration > 0) {
      // An endless yoyo has no last loop. With duration 2 and position 3 it is in loop 1, on its
      // way back, and goes to `from`; at position 5 it is in loop 2 and goes to `to`.
      back = int64_t(std::floor(r.position / r.duration)) & 1;  // the end of the current loop
    }
  }
  Write(r, index, target, back ? r.from : r.to);
  if (!Running(index, generation)) return false;
  Finish(index);
  return true;
}

// Runs the remaining steps in order without waiting: callbacks are called, children are brought to
// their ends and intervals are skipped. Steps added by those callbacks are taken along, since the
// size is read again on each round.
bool TweenSystem::CompleteSequence(uint32_t index) {
  Record& s = At(index);
  const uint32_t generation = s.generation;
  Object* unused = nullptr;
  if (!TargetsAlive(s, unused)) {
    KillTree(TopOf(index));
    return false;
  }
  s.started = true;
  for (size_t i = 0; i < s.steps.size(); ++i) {
    if (s.steps[i].done) continue;
    s.steps[i].done = true;
    ++s.doneSteps;
    if (s.steps[i].kind == Step::Kind::Callback) {
      std::function<void()> callback = std::move(s.steps[i].callback);
      Call(callback, "sequence callback");
    } else if (s.steps[i].kind == Step::Kind::Tween) {
      CompleteNow(s.steps[i].child);
    }
    if (!Running(index, generation)) return false;
  }
  Finish(index);
  return true;
}

// ---- values ----

namespace {

// Prepares the spherical interpolation of a rotation tween, so that each step costs two
// sines: the short way round, and the angle between the ends.
void PrepareTurn(Vector4 from, Vector4 to, float& angle, float& invSinAngle, float& toSign) {
  float d = glm::dot(from, to);
  // q and -q are the same rotation, so a negative dot product means the way to -to is shorter.
  toSign = d < 0 ? -1.0f : 1.0f;
  // Rounding can lift the dot product of two unit quaternions just above 1, for which acos gives
  // NaN.
  d = std::min(std::abs(d), 1.0f);
  angle = std::acos(d);
  // 0 tells WriteAt that the ends are too close to divide by the sine. The angle is at most a
  // quarter circle after the sign change, so the sine is small only near 0.
  invSinAngle = angle > 1e-3f ? 1 / std::sin(angle) : 0;
}

}  // namespace

void TweenSystem::ReadStart(Record& r, Object* target) {
  ReadStartValue(r, target);
  if (r.kind == TweenKind::Rotate || r.kind == TweenKind::LookAt) PrepareTurn(r.from, r.to, r.angle, r.invSinAngle, r.toSign);
}

// The static casts rely on the tween having been made with a target of its kind's class.
void TweenSystem::ReadStartValue(Record& r, Object* target) {
  switch (r.kind) {
    case TweenKind::Move:
      r.from = Vector4(static_cast<Transform*>(target)->Position(), 0);
      break;
    case TweenKind::LocalMove:
      r.from = Vector4(static_cast<Transform*>(target)->LocalPosition(), 0);
      break;
    case TweenKind::Rotate:
      r.from = FromQuat(static_cast<Transform*>(target)->Rotation());
      break;
    case TweenKind::LookAt: {
      auto* t = static_cast<Transform*>(target);
      r.from = FromQuat(t->Rotation());
      // Until now `to` held the point to look at; from here on it holds a rotation. A point at the
      // target's own position gives no direction, so the tween then keeps the current rotation.
      const Vector3 dir = Vector3(r.to) - t->Position();
      r.to = glm::length(dir) > math::kNormalizeEpsilon ? FromQuat(math::LookRotation(dir, r.lookUp)) : r.from;
      break;
    }
    case TweenKind::Scale:
      r.from = Vector4(static_cast<Transform*>(target)->LocalScale(), 0);
      break;
    case TweenKind::Fill:
      r.from = Vector4(static_cast<Image*>(target)->FillAmount(), 0, 0, 0);
      break;
    case TweenKind::AnchorPos:
      r.from = Vector4(static_cast<RectTransform*>(target)->AnchoredPosition(), 0, 0);
      break;
    case TweenKind::ImageColor:
      r.from = static_cast<Image*>(target)->GetColor().ToVector4();
      break;
    case TweenKind::TextColor:
      r.from = static_cast<Text*>(target)->GetColor().ToVector4();
      break;
    case TweenKind::Float:
    case TweenKind::Vec2:
    case TweenKind::Vec3:
    case TweenKind::Sequence:
      break;  // given when made
  }
}

void TweenSystem::WriteAt(Record& r, uint32_t index, Object* target, float e) {
  if (e <= 0) return Write(r, index, target, r.from);
  if (e >= 1) return Write(r, index, target, r.to);
  Vector4 v;
  if (r.kind == TweenKind::Rotate || r.kind == TweenKind::LookAt) {
    if (r.invSinAngle > 0) {
      // For a quarter turn the angle between the quaternions is 0.785; halfway both weights are
      // sin(0.393) / sin(0.785) = 0.541, which keeps the result at unit length.
      v = r.from * (std::sin((1 - e) * r.angle) * r.invSinAngle) + r.to * (r.toSign * std::sin(e * r.angle) * r.invSinAngle);
    } else {
      v = glm::normalize(r.from + (r.to * r.toSign - r.from) * e);  // ends this close: a straight line will do
    }
  } else {
    v = r.from + (r.to - r.from) * e;
  }
  Write(r, index, target, v);
}

// Snapping rounds only what is written, so 2.4 goes out as 2 while `from` and `to` keep their
// fractions. For the setter kinds the variant must hold the function of that kind's type, as
// std::get throws otherwise.
void TweenSystem::Write(Record& r, uint32_t index, Object* target, const Vector4& value) {
  const Vector4 v = r.snapping && Snaps(r.kind) ? glm::round(value) : value;
  bool ok = true;
  switch (r.kind) {
    case TweenKind::Move:
      static_cast<Transform*>(target)->SetPosition(Vector3(v));
      break;
    case TweenKind::LocalMove:
      static_cast<Transform*>(target)->SetLocalPosition(Vector3(v));
      break;
    case TweenKind::Rotate:
    case TweenKind::LookAt:
      static_cast<Transform*>(target)->SetRotation(ToQuat(v));
      break;
    case TweenKind::Scale:
      static_cast<Transform*>(target)->SetLocalScale(Vector3(v));
      break;
    case TweenKind::Fill:
      static_cast<Image*>(target)->SetFillAmount(v.x);
      break;
    case TweenKind::AnchorPos:
      static_cast<RectTransform*>(target)->SetAnchoredPosition(Vector2(v));
      break;
    case TweenKind::ImageColor:
      static_cast<Image*>(target)->SetColor(Color(v.x, v.y, v.z, v.w));
      break;
    case TweenKind::TextColor:
      static_cast<Text*>(target)->SetColor(Color(v.x, v.y, v.z, v.w));
      break;
    case TweenKind::Float:
      ok = Call(std::get<std::function<void(float)>>(r.setter), "setter", v.x);
      break;
    case TweenKind::Vec2:
      ok = Call(std::get<std::function<void(Vector2)>>(r.setter), "setter", Vector2(v));
      break;
    case TweenKind::Vec3:
      ok = Call(std::get<std::function<void(Vector3)>>(r.setter), "setter", Vector3(v));
      break;
    case TweenKind::Sequence:
      break;
  }
  // A setter that fails would fail every frame: its tween stops here.
  if (!ok && r.state == State::Playing) KillTree(TopOf(index));
}

// ---- sequences ----

double TweenSystem::Length(const Record& r) const {
  if (r.kind == TweenKind::Sequence) return r.delay + r.end;
  if (r.loops < 0) return HUGE_VAL;
  return r.delay + double(r.duration) * std::max(r.loops, 1);
}

Tweener TweenSystem::AddStep(Tweener sequence, Step step, Tweener child, bool join) {
  uint32_t seqIndex;
  Record* s = Find(sequence, &seqIndex);
  if (!s) return sequence;
  if (s->kind != TweenKind::Sequence) {
    Log::Warning("Tween: steps are added to sequences only (made with Tween.Sequence)");
    return sequence;
  }
  if (step.kind == Step::Kind::Tween) {
    uint32_t childIndex;
    Record* c = Find(child, &childIndex);
    if (!c) return sequence;  // ended or killed: nothing to add
    bool loop = childIndex == seqIndex;
    // Climbs from the sequence to its owners. If B is in A, adding A to B is refused, because
    // TopOf and KillTree would never come to an end on such a ring.
    for (uint32_t i = s->owner; i != kNone && !loop; i = At(i).owner) loop = i == childIndex;
    if (c->owner != kNone || loop) {
      Log::Warning("Tween: a tween belongs to one sequence at most, and a sequence never to itself");
      return sequence;
    }
    c->owner = seqIndex;
    reclaim_ = true;  // it leaves the run list
    c->started = false;  // it starts at its turn
    c->elapsed = 0;
    step.child = childIndex;
    // Measured here, with the delay, loops and steps the child has at this moment.
    step.length = Length(*c);
  }
  // Append 2 s, Join 3 s, Append gives the starts 0, 0 and 3, as the end is the maximum reached.
  // Starts never decrease this way, which AdvanceSequence needs to stop at the first step not yet
  // due.
  step.start = join ? s->lastStart : s->end;
  s->lastStart = step.start;
  s->end = std::max(s->end, step.start + step.length);
  s->steps.push_back(std::move(step));
  return sequence;
}

// ---- by target ----

bool TweenSystem::Involves(const Record& r, ObjectId object, const GameObject* owner) const {
  if (r.target == object || r.link == object) return true;
  auto componentOf = [owner](ObjectId id, bool isComponent) {
    Object* o = isComponent ? Object::Resolve(id) : nullptr;
    return o && &static_cast<Component*>(o)->GetGameObject() == owner;
  };
  if (owner && (componentOf(r.target, r.targetIsComponent) || componentOf(r.link, r.linkIsComponent))) return true;
  for (const Step& step : r.steps) {
    if (step.kind == Step::Kind::Tween && !step.done && Involves(At(step.child), object, owner)) return true;
  }
  return false;
}

// Only top-level records are visited, since Involves covers their children. The result counts
// tweens and sequences reached, a sequence as one. The list is read by index because callbacks may
// append to it.
int TweenSystem::ForTarget(Object* target, bool complete) {
  if (!target) return 0;
  const ObjectId id = target->Id();
  const GameObject* owner = dynamic_cast<const GameObject*>(target);
  int count = 0;
  // Tweens made by the callbacks of completed ones are not taken along.
  const size_t n = running_.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t index = running_[i];
    const Record& r = At(index);
    if (r.state != State::Playing || r.owner != kNone || !Involves(r, id, owner)) continue;
    ++count;
    if (complete) {
      CompleteNow(index);
    } else {
      KillTree(index);
    }
  }
  return count;
}

}  // namespace engine
