#pragma once
// One thread that runs posted tasks in due-time order, standing in for a platform
// library's own thread. Tasks still waiting when it stops are dropped.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace services {

class WorkerThread {
 public:
  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs `task` on the worker after `delayMs` milliseconds; tasks due at the same time
  // run in posting order.
  void Post(std::function<void()> task, double delayMs = 0);
  // Drops waiting tasks and joins the thread; later posts are dropped. Idempotent.
  void Stop();
  bool IsWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  struct Task {
    std::chrono::steady_clock::time_point due;
    uint64_t order;
    std::function<void()> run;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Task> tasks_;
  uint64_t nextOrder_ = 0;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace services
