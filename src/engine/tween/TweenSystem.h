#pragma once
// The engine system that owns and runs every tween of one engine (the contract is in
// Tween.h; Tween and Tweener are its front). Tweens live in a pool of records in chunks
// that never move, so a callback that makes tweens while others run invalidates
// nothing; a record is freed only at the end of a tween phase, when no code of its
// own can be running. Records reached through a handle whose generation no longer
// matches are stale.

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweener.h"

namespace engine {

class Engine;
class GameObject;

// What a tween writes to (Float, Vec2 and Vec3 go through a setter).
enum class TweenKind : uint8_t {
  Move, LocalMove, Rotate, LookAt, Scale, Fill, AnchorPos, ImageColor, TextColor, Float, Vec2, Vec3, Sequence
};

class TweenSystem final : public EngineSystem {
 public:
  explicit TweenSystem(Engine& engine);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  void OnAfterUpdate() override;

  // One tween phase with the frame times of `time`; OnAfterUpdate runs it with the
  // engine's clock. Tweens made while `time.frameCount` was the frame number wait.
  void Advance(const TimeState& time);

  // The system of the current engine (made on first use when `create`), or null.
  static TweenSystem* OfCurrentEngine(bool create);

  // Tweens and sequences running outside sequences (waiting ones included).
  size_t RunningCount() const;
  // Records in the pool, used or free.
  size_t PoolCapacity() const { return chunks_.size() * kChunkSize; }

 private:
  friend class Tween;
  friend class Tweener;

  static constexpr uint32_t kNone = UINT32_MAX;
  static constexpr uint32_t kChunkSize = 256;

  enum class State : uint8_t { Free, Playing, Done, Dead };  // Done: ended inside a sequence

  struct Step {
    enum class Kind : uint8_t { Tween, Callback, Interval };
    Kind kind = Kind::Tween;
    bool done = false;
    double start = 0;   // on the sequence's time, after its delay
    double length = 0;  // Interval
    uint32_t child = kNone;
    std::function<void()> callback;
  };

  using Setter = std::variant<std::monostate, std::function<void(float)>, std::function<void(::engine::Vector2)>,
                              std::function<void(::engine::Vector3)>>;

  struct Record {
    uint32_t generation = 0;  // 0 while free, done or dead
    State state = State::Free;
    TweenKind kind = TweenKind::Float;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool snapping = false;
    bool started = false;
    bool targetIsComponent = false;
    bool linkIsComponent = false;
    int32_t loops = 1;  // < 0: endless
    uint32_t owner = kNone;  // the sequence it belongs to
    int64_t bornFrame = 0;
    float delay = 0;
    float duration = 0;
    // Rotations: the angle between the end rotations on the near side, 1 / its sine and
    // the sign that brings `to` there, found once when the tween starts.
    float angle = 0, invSinAngle = 0, toSign = 1;
    double elapsed = 0;   // own time since it was made (top level only)
    double position = 0;  // time into its loops at its last step
    ObjectId target;
    ObjectId link;
    ::engine::Vector4 from{0.0f}, to{0.0f};  // rotations as (x, y, z, w)
    ::engine::Vector3 lookUp{0.0f};          // LookAt: `to` holds the point until it starts
    std::function<void()> onComplete;
    Setter setter;
    // Sequences.
    std::vector<Step> steps;
    uint32_t doneSteps = 0;
    double end = 0;        // where the next Append goes
    double lastStart = 0;  // where the next Join goes
  };
  struct Chunk {
    Record records[kChunkSize];
  };

  Record& At(uint32_t index) { return chunks_[index / kChunkSize]->records[index % kChunkSize]; }
  const Record& At(uint32_t index) const { return chunks_[index / kChunkSize]->records[index % kChunkSize]; }
  // The record a handle names while it runs, else null.
  Record* Find(Tweener handle, uint32_t* index = nullptr);
  Tweener HandleOf(uint32_t index) { return Tweener(index, At(index).generation); }

  // A new running record; the caller fills in its kind's values.
  uint32_t Make(TweenKind kind, Object* target, float duration);
  uint32_t TopOf(uint32_t index);
  bool Running(uint32_t index, uint32_t generation) {
    const Record& r = At(index);
    return r.state == State::Playing && r.generation == generation;
  }

  // Moves a record to `time` of its own clock (its delay included). True once it no
  // longer runs: ended, or stopped by what its code did.
  bool AdvanceTo(uint32_t index, double time);
  bool AdvanceTween(uint32_t index, double time);
  bool AdvanceSequence(uint32_t index, double time);
  // Completes a running record: end value, callbacks. False when it stopped instead.
  bool CompleteNow(uint32_t index);
  bool CompleteSequence(uint32_t index);
  // Ends a record that reached its end: stale handle, then its callback.
  void Finish(uint32_t index);
  // Stops a record and everything in or around it, calling nothing.
  void KillTree(uint32_t index);
  // Frees dead records and drops finished ones from the run list.
  void Reclaim();
  void Free(uint32_t index);

  // False when the target or link is gone or going; `target` is the resolved target.
  bool TargetsAlive(const Record& r, Object*& target) const;
  void ReadStart(Record& r, Object* target);
  void ReadStartValue(Record& r, Object* target);
  // Writes the value at eased progress `e` (or exactly `to` / `from` at the ends).
  void WriteAt(Record& r, uint32_t index, Object* target, float e);
  void Write(Record& r, uint32_t index, Object* target, const ::engine::Vector4& v);
  // The time a record takes in a sequence.
  double Length(const Record& r) const;
  // The record or a step still to run has `object` as its target or link, or a
  // component of `owner` (a scene object given to Kill or Complete).
  bool Involves(const Record& r, ObjectId object, const GameObject* owner) const;
  int ForTarget(Object* target, bool complete);
  Tweener AddStep(Tweener sequence, Step step, Tweener child, bool join);

  Engine& engine_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<uint32_t> free_;
  uint32_t used_ = 0;              // records ever handed out
  std::vector<uint32_t> running_;  // top-level records in the order they were made
  bool reclaim_ = false;           // something ended or joined a sequence since the last Reclaim
};

}  // namespace engine
