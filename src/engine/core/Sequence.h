#pragma once
// Sequences: multi-frame work written as C++20 coroutines and owned by a component.
//
//   Sequence Blink(Renderer& r) {
//     for (int i = 0; i < 3; ++i) { r.SetVisible(false); co_await WaitForSeconds{0.1f}; ... }
//   }
//   component.StartCoroutine(Blink(r));
//
// A started sequence runs at once up to its first wait. Waits: NextFrame, WaitFrames,
// WaitForSeconds (game time), WaitForRealSeconds, WaitForEndOfFrame, WaitUntil (a test),
// any object with `bool IsDone() const` (by reference or pointer; it must outlive the
// wait; a temporary made in the co_await expression does), another Sequence (run to its end first) and a SequenceHandle (a sequence started
// elsewhere, waited for until it ends). Apart from the end-of-frame wait, a wait lasts
// at least until the next frame; sequences resume after the frame update, end-of-frame
// waits after rendering. A sequence stops when its owner is destroyed or deactivated.

#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
struct TimeState;
struct SequenceEntry;

template <class T>
concept Waitable = requires(const T& t) {
  { t.IsDone() } -> std::convertible_to<bool>;
};

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    SequenceEntry* entry = nullptr;
    Handle parent;  // the sequence awaiting this one, when run as a child
    bool failed = false;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    template <Waitable W>
    auto await_transform(W& w);
    template <Waitable W>
    auto await_transform(const W& w);
    template <Waitable W>
    auto await_transform(W* w);
    template <class A>
      requires(!Waitable<std::remove_cvref_t<A>> && !std::is_pointer_v<std::remove_cvref_t<A>>)
    A&& await_transform(A&& awaiter) {
      return std::forward<A>(awaiter);
    }
  };

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  bool Valid() const { return bool(handle_); }

  // Awaiting a sequence from another one runs it as a child, to its end.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  friend class SequenceScheduler;
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

// Identifies a running sequence; stale once it ended or was stopped.
struct SequenceHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool IsNull() const { return generation == 0; }
  friend bool operator==(SequenceHandle, SequenceHandle) = default;

  // Awaiting a handle waits until that sequence ends.
  bool await_ready() const noexcept;
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

enum class WaitKind : uint8_t { None, Frame, GameTime, RealTime, EndOfFrame, Test, Sequence };

struct SequenceWait {
  WaitKind kind = WaitKind::None;
  int64_t frame = 0;      // resume no earlier than this frame
  double until = 0;       // GameTime, RealTime
  const void* object = nullptr;  // Test
  bool (*test)(const void*) = nullptr;
  SequenceHandle sequence;       // Sequence
  uint64_t setInPass = 0;        // EndOfFrame: the end-of-frame pass that set it, if any
};

struct SequenceEntry {
  Component* owner = nullptr;  // null once the owner let go of it
  Sequence::Handle root;
  std::coroutine_handle<> current;  // innermost running sequence of the chain
  SequenceWait wait;
  uint32_t generation = 1;
  uint32_t index = 0;
  bool alive = false;
  bool resuming = false;
  bool stopRequested = false;
  bool finished = false;
};

namespace sequence_detail {
// Records a wait on the entry of the suspending sequence.
void Suspend(Sequence::Handle h, SequenceWait wait);
}  // namespace sequence_detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitFrames {
  int frames = 1;
  bool await_ready() const noexcept { return frames <= 0; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForRealSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits until a test answers true, checked once per frame after the frame update.
struct WaitUntil {
  std::function<bool()> test;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

template <Waitable W>
struct WaitFor {
  const W* waitable;
  bool await_ready() const { return waitable == nullptr || waitable->IsDone(); }
  void await_suspend(Sequence::Handle h) const noexcept {
    SequenceWait w;
    w.kind = WaitKind::Test;
    w.object = waitable;
    w.test = [](const void* p) { return static_cast<bool>(static_cast<const W*>(p)->IsDone()); };
    sequence_detail::Suspend(h, w);
  }
  void await_resume() const noexcept {}
};

template <Waitable W>
auto Sequence::promise_type::await_transform(W& w) {
  return WaitFor<W>{&w};
}
template <Waitable W>
auto Sequence::promise_type::await_transform(const W& w) {
  return WaitFor<W>{&w};
}
template <Waitable W>
auto Sequence::promise_type::await_transform(W* w) {
  return WaitFor<W>{w};
}

// Owns the running sequences of one engine.
class SequenceScheduler {
 public:
  explicit SequenceScheduler(const TimeState& time) : time_(time) {}
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Takes the sequence, runs it up to its first wait; a null handle if it ended already.
  SequenceHandle Start(Component* owner, Sequence sequence);
  void Stop(SequenceHandle handle);
  // Stops every sequence of `owner` and forgets the owner.
  void StopAll(Component& owner);
  bool IsRunning(SequenceHandle handle) const;
  size_t RunningCount() const { return entries_.size() - free_.size(); }

  void ResumeAfterUpdate();
  void ResumeEndOfFrame();
  void Clear();

  static SequenceScheduler* Current();

 private:
  friend void sequence_detail::Suspend(Sequence::Handle, SequenceWait);
  bool Ready(const SequenceWait& w) const;
  void Resume(SequenceEntry& e);
  void Release(SequenceEntry& e);

  const TimeState& time_;
  std::deque<SequenceEntry> entries_;
  std::vector<uint32_t> free_;
  uint64_t endPass_ = 0;       // counts end-of-frame passes
  uint64_t inEndPass_ = 0;     // the pass running now, 0 outside
};

}  // namespace engine
