#pragma once
// The pool of one operation class: idle objects wait first in, first out; a new object is
// made only when none is idle, and gets the next `sequence` number (the first is 1),
// which it keeps for life. The pool owns every object it ever made, so their number stays
// at the peak of simultaneous operations. Main thread only; not locked.

#include <cassert>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace AssetBundles {

template <class T>
class OperationPool {
 public:
  // Only the pool makes objects: their constructors take this key.
  class Key {
    friend class OperationPool<T>;
    Key() = default;

   public:
    using HotfixPassKey = void;  // a constructor replacement does not receive it
  };

  static T* Get() {
    if (!pool_.empty()) {
      T* obj = pool_.front();
      pool_.pop_front();
      obj->inPool_ = false;
      return obj;
    }
    ++sequence;
    all_.push_back(std::make_unique<T>(Key{}, sequence));
    return all_.back().get();
  }

  static void Recycle(T* obj) {
    assert(obj && !obj->inPool_ && "an operation was disposed twice");
    obj->inPool_ = true;
    pool_.push_back(obj);
  }

  // Objects made so far, and those idle now.
  static size_t CreatedCount() { return all_.size(); }
  static size_t PooledCount() { return pool_.size(); }

  static inline int32_t sequence = 0;

  // Every object made so far, idle or handed out.
  template <class F>
  static void ForEach(F&& f) {
    for (const std::unique_ptr<T>& obj : all_) f(*obj);
  }

  // True while the object waits in the pool (disposed, not handed out again yet).
  bool IsPooled() const { return inPool_; }

 protected:
  bool inPool_ = false;

 private:
  static inline std::deque<T*> pool_;
  static inline std::vector<std::unique_ptr<T>> all_;
};

}  // namespace AssetBundles
