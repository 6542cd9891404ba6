/*
 * A worker thread, started by the constructor, sleeps on a condition variable until the timer is
 * armed and then until its due time. Start, Stop and the destructor change the state under the
 * mutex and wake it to look again.
 */
#include "services/OneShotTimer.h"

namespace services {

OneShotTimer::OneShotTimer(Callback elapsed) : elapsed_(std::move(elapsed)), thread_([this] { Run(); }) {}

OneShotTimer::~OneShotTimer() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  // Waits for a running callback to finish, so the timer must not be destroyed from its own
  // callback.
  thread_.join();
}

void OneShotTimer::Start(double milliseconds) {
  {
    std::lock_guard lock(mutex_);
    interval_ = milliseconds;
    due_ = std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double, std::milli>(milliseconds));
    armed_ = true;
  }
  wake_.notify_all();
}

void OneShotTimer::Stop() {
  {
    std::lock_guard lock(mutex_);
    armed_ = false;
  }
  wake_.notify_all();
}

bool OneShotTimer::Enabled() const {
  std::lock_guard lock(mutex_);
  return armed_;
}

double OneShotTimer::Interval() const {
  std::lock_guard lock(mutex_);
  return interval_;
}

void OneShotTimer::Run() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!armed_) {
      wake_.wait(lock);
      continue;
    }
    wake_.wait_until(lock, due_);
    // Woken early (stopped, restarted, spuriously): look again with the current due time.
    if (quit_ || !armed_ || std::chrono::steady_clock::now() < due_) continue;
    // Disarmed before the callback, so a Start made inside it stays in force.
    armed_ = false;
    lock.unlock();
    if (elapsed_) elapsed_();
    lock.lock();
  }
}

}  // namespace services
