#pragma once
// A level-triggered wake-up that a blocking socket wait can watch beside its socket: once
// signalled it stays signalled until Reset, so every thread waiting on it wakes.

#include <chrono>

namespace Networks {

class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  void Signal();
  void Reset();
  bool IsSignalled() const;
  // Waits at most `timeout`; true when signalled.
  bool Wait(std::chrono::milliseconds timeout) const;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace Networks
