/*
 * Runs posted tasks one at a time on a single thread, earliest due first, from an unsorted list
 * that Run searches on each round. Post and Stop change the shared state under mutex_ and then
 * wake Run, which looks at everything afresh after each wait.
 */
#include "services/backend/WorkerThread.h"

#include <algorithm>

namespace services {

// thread_ is declared last, so the members that Run uses are built before it starts.
WorkerThread::WorkerThread() : thread_([this] { Run(); }) {}

WorkerThread::~WorkerThread() { Stop(); }

void WorkerThread::Post(std::function<void()> task, double delayMs) {
  auto due = std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double, std::milli>(delayMs));
  {
    std::lock_guard lock(mutex_);
    if (quit_) return;
    tasks_.push_back({due, nextOrder_++, std::move(task)});
  }
  wake_.notify_all();
}

void WorkerThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  // A task may call Stop on the worker itself, and a thread cannot join itself.
  if (thread_.joinable() && !IsWorkerThread()) thread_.join();
}

void WorkerThread::Run() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (tasks_.empty()) {
      wake_.wait(lock);
      continue;
    }
    auto next = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (std::chrono::steady_clock::now() < next->due) {
      wake_.wait_until(lock, next->due);
      continue;
    }
    std::function<void()> run = std::move(next->run);
    tasks_.erase(next);
    // Unlocked during the task, so that it can call Post or Stop, which take mutex_.
    lock.unlock();
    run();
    lock.lock();
  }
}

}  // namespace services
