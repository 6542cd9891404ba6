/*
 * Runs coroutine sequences for components, with one entry per started chain. Start resumes an
 * entry at once; a co_await that suspends records its wait there through Suspend, and two passes,
 * one after the update and one at the end of the frame, resume the entries whose wait is over. A
 * child sequence shares its parent's entry, whose `current` names the coroutine to resume next.
 * Released entries are reused under a new generation, so old handles read as ended. A sequence
 * that is executing is only marked for stopping, and Resume releases it when control comes back.
 */
#include "engine/core/Sequence.h"

#include <cassert>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace engine {

// ---- promise and awaiters ----

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.parent && !p.failed) {
    p.entry->current = p.parent;
    return p.parent;  // the awaiting sequence goes on at once
  }
  // Reached by a root, or by a child that threw: its parent is not resumed, so one exception ends
  // the whole chain. The entry is only marked here; Resume releases it once control returns.
  if (p.entry) p.entry->finished = true;
  return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
  failed = true;
  // Rethrows the exception in flight to learn its type. Neither handler passes it on, so the
  // coroutine reaches its final suspend, where `failed` is read.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Errorf("a sequence failed and was stopped: {}", e.what());
  } catch (...) {
    Log::Error("a sequence failed and was stopped");
  }
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  // The child joins its parent's entry, so its waits are recorded there and a stop ends the chain
  // as one.
  child.entry = parent.promise().entry;
  child.parent = parent;
  child.entry->current = handle_;
  return handle_;
}

bool SequenceHandle::await_ready() const noexcept {
  SequenceScheduler* s = SequenceScheduler::Current();
  return !s || !s->IsRunning(*this);
}

void SequenceHandle::await_suspend(Sequence::Handle h) const noexcept {
  SequenceWait w;
  w.kind = WaitKind::Sequence;
  w.sequence = *this;
  sequence_detail::Suspend(h, w);
}

namespace sequence_detail {
void Suspend(Sequence::Handle h, SequenceWait wait) {
  SequenceEntry* e = h.promise().entry;
  assert(e && "a sequence waited without being started by a component");
  const TimeState& t = Engine::Current().Clock();
  if (wait.kind == WaitKind::EndOfFrame) {
    wait.setInPass = SequenceScheduler::Current()->inEndPass_;
  } else if (wait.frame == 0) {
    // Zero means that no frame was asked for: WaitForSeconds{0} set in frame 10 resumes in frame
    // 11 at the earliest, while WaitFrames{3} arrives here with 13.
    wait.frame = t.frameCount + 1;
  }
  e->wait = wait;
  e->current = h;
}
}  // namespace sequence_detail

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
  SequenceWait w;
  w.kind = WaitKind::Frame;
  sequence_detail::Suspend(h, w);
}

void WaitFrames::await_suspend(Sequence::Handle h) const noexcept {
  SequenceWait w;
  w.kind = WaitKind::Frame;
  w.frame = Engine::Current().Clock().frameCount + frames;
  sequence_detail::Suspend(h, w);
}

void WaitForSeconds::await_suspend(Sequence::Handle h) const noexcept {
  SequenceWait w;
  w.kind = WaitKind::GameTime;
  w.until = Engine::Current().Clock().now + seconds;
  sequence_detail::Suspend(h, w);
}

void WaitForRealSeconds::await_suspend(Sequence::Handle h) const noexcept {
  SequenceWait w;
  w.kind = WaitKind::RealTime;
  w.until = Engine::Current().RealtimeSinceStartup() + seconds;
  sequence_detail::Suspend(h, w);
}

void WaitForEndOfFrame::await_suspend(Sequence::Handle h) const noexcept {
  SequenceWait w;
  w.kind = WaitKind::EndOfFrame;
  sequence_detail::Suspend(h, w);
}

void WaitUntil::await_suspend(Sequence::Handle h) const noexcept {
  SequenceWait w;
  w.kind = WaitKind::Test;
  // The awaiter lives in the suspended coroutine's frame, so this pointer holds until the wait
  // ends.
  w.object = this;
  w.test = [](const void* p) { return static_cast<const WaitUntil*>(p)->test(); };
  sequence_detail::Suspend(h, w);
}

// ---- scheduler ----

namespace {
// Game and real clocks are sums of frame times; this absorbs their rounding.
constexpr double kTimeSlack = 1e-7;
}  // namespace

SequenceScheduler* SequenceScheduler::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->Sequences() : nullptr;
}

SequenceScheduler::~SequenceScheduler() { Clear(); }

SequenceHandle SequenceScheduler::Start(Component* owner, Sequence sequence) {
  if (!sequence.handle_) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = uint32_t(entries_.size());
    entries_.emplace_back();
    entries_.back().index = index;
  }
  // A deque leaves its elements in place when it grows at the end, so this reference and the
  // promise's pointer survive sequences started from inside Resume.
  SequenceEntry& e = entries_[index];
  e.owner = owner;
  e.root = std::exchange(sequence.handle_, {});
  e.current = e.root;
  e.wait = {};
  e.alive = true;
  e.finished = e.stopRequested = e.resuming = false;
  e.root.promise().entry = &e;
  if (owner) ++owner->sequenceCount_;
  SequenceHandle handle{index, e.generation};
  Resume(e);
  return IsRunning(handle) ? handle : SequenceHandle{};
}

bool SequenceScheduler::IsRunning(SequenceHandle h) const {
  if (h.IsNull() || h.index >= entries_.size()) return false;
  const SequenceEntry& e = entries_[h.index];
  return e.alive && e.generation == h.generation && !e.finished && !e.stopRequested;
}

void SequenceScheduler::Stop(SequenceHandle h) {
  if (!IsRunning(h)) return;
  SequenceEntry& e = entries_[h.index];
  // Destroying a coroutine that is not suspended is undefined behaviour, so one that stops itself
  // is only marked.
  if (e.resuming) {
    e.stopRequested = true;  // released once it suspends
  } else {
    Release(e);
  }
}

void SequenceScheduler::StopAll(Component& owner) {
  if (owner.sequenceCount_ == 0) return;
  for (SequenceEntry& e : entries_) {
    if (!e.alive || e.owner != &owner) continue;
    // Counted down here and detached from its owner, so that Release does not lower the count a
    // second time.
    --owner.sequenceCount_;
    e.owner = nullptr;
    if (e.resuming) {
      e.stopRequested = true;
    } else {
      Release(e);
    }
    if (owner.sequenceCount_ == 0) break;
  }
}

bool SequenceScheduler::Ready(const SequenceWait& w) const {
  switch (w.kind) {
    case WaitKind::None: return true;
    case WaitKind::Frame: return time_.frameCount >= w.frame;
    // With a deadline of 1.0, a clock at 0.99999995 already counts as reached.
    case WaitKind::GameTime: return time_.frameCount >= w.frame && time_.now + kTimeSlack >= w.until;
    case WaitKind::RealTime:
      return time_.frameCount >= w.frame && Engine::Current().RealtimeSinceStartup() + kTimeSlack >= w.until;
    case WaitKind::Test: return time_.frameCount >= w.frame && w.test(w.object);
    case WaitKind::Sequence: return time_.frameCount >= w.frame && !IsRunning(w.sequence);
    case WaitKind::EndOfFrame: return false;
  }
  return false;
}

void SequenceScheduler::Resume(SequenceEntry& e) {
  // Cleared before resuming, because the coroutine records its next wait during resume().
  e.wait = {};
  e.resuming = true;
  e.current.resume();
  e.resuming = false;
  if (e.finished || e.stopRequested) Release(e);
}

void SequenceScheduler::Release(SequenceEntry& e) {
  if (!e.alive) return;
  e.alive = false;
  if (e.owner) {
    --e.owner->sequenceCount_;
    e.owner = nullptr;
  }
  Sequence::Handle root = std::exchange(e.root, {});
  e.current = {};
  // Skips 0 on wrap-around, as that generation marks the null handle.
  if (++e.generation == 0) e.generation = 1;
  free_.push_back(e.index);
  if (root) root.destroy();  // destroys the whole chain: children live in their parents' frames
}

void SequenceScheduler::ResumeAfterUpdate() {
  // The count is fixed up front, so entries appended by a resumed sequence are not visited in this
  // pass.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceEntry& e = entries_[i];
    if (!e.alive || e.resuming || e.wait.kind == WaitKind::EndOfFrame) continue;
    if (Ready(e.wait)) Resume(e);
  }
}

void SequenceScheduler::ResumeEndOfFrame() {
  inEndPass_ = ++endPass_;
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceEntry& e = entries_[i];
    if (!e.alive || e.resuming || e.wait.kind != WaitKind::EndOfFrame) continue;
    // A wait set during pass 5 is left for pass 6; one set outside a pass carries 0, which matches
    // no pass number.
    if (e.wait.setInPass == inEndPass_) continue;  // asked during this very pass
    Resume(e);
  }
  inEndPass_ = 0;
}

void SequenceScheduler::Clear() {
  for (SequenceEntry& e : entries_) {
    if (e.alive && !e.resuming) Release(e);
  }
}

}  // namespace engine
