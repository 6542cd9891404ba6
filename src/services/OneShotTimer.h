#pragma once
// A one-shot timer with its own thread: Start(ms) arms it, it fires once on its thread
// after that many milliseconds unless stopped or restarted first. Restarting an armed
// timer replaces its due time. The callback runs on the timer's thread, never under the
// timer's lock, so it may Start or Stop the timer again.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace services {

class OneShotTimer {
 public:
  using Callback = std::function<void()>;

  explicit OneShotTimer(Callback elapsed);
  ~OneShotTimer();
  OneShotTimer(const OneShotTimer&) = delete;
  OneShotTimer& operator=(const OneShotTimer&) = delete;

  void Start(double milliseconds);
  void Stop();
  // Armed and not yet fired.
  bool Enabled() const;
  // The delay of the last Start, in milliseconds.
  double Interval() const;

 private:
  void Run();

  Callback elapsed_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::chrono::steady_clock::time_point due_;
  double interval_ = 0;
  bool armed_ = false;
  bool quit_ = false;
  std::thread thread_;  // last: starts after every other member is ready
};

}  // namespace services
