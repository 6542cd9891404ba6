#pragma once
// A first-in-first-out queue on a growable ring (a power of two in size). Unlike
// std::queue it keeps its storage when it empties, so a pool that takes and returns at a
// steady rate never allocates.

#include <cassert>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace CustomDataStruct {

template <class T>
class RingQueue {
 public:
  explicit RingQueue(size_t capacity = 0) {
    size_t n = 1;
    while (n < capacity) n *= 2;
    if (capacity > 0) items_.resize(n);
  }

  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }

  void Push(T value) {
    if (count_ == items_.size()) Grow();
    items_[(head_ + count_) & (items_.size() - 1)] = std::move(value);
    ++count_;
  }

  // Puts an item back in front of the oldest one (it becomes the oldest).
  void PushFront(T value) {
    if (count_ == items_.size()) Grow();
    head_ = (head_ + items_.size() - 1) & (items_.size() - 1);
    items_[head_] = std::move(value);
    ++count_;
  }

  // The oldest item, moved out. The queue must not be empty.
  T Pop() {
    assert(count_ > 0);
    T value = std::move(items_[head_]);
    items_[head_] = T{};
    head_ = (head_ + 1) & (items_.size() - 1);
    --count_;
    return value;
  }

  // Up to `n` of the oldest items moved into `out`, oldest first; the count.
  int PopInto(T* out, int n) {
    int taken = int(std::min(size_t(n), count_));
    size_t mask = items_.size() - 1;
    for (int i = 0; i < taken; ++i) {
      out[i] = std::move(items_[head_]);
      items_[head_] = T{};
      head_ = (head_ + 1) & mask;
    }
    count_ -= size_t(taken);
    return taken;
  }

  // `n` items moved in at the back, in their order.
  void PushAll(T* items, int n) {
    while (count_ + size_t(n) > items_.size()) Grow();
    size_t mask = items_.size() - 1;
    for (int i = 0; i < n; ++i) items_[(head_ + count_ + size_t(i)) & mask] = std::move(items[i]);
    count_ += size_t(n);
  }

  void Clear() {
    while (count_ > 0) Pop();
    head_ = 0;
  }

 private:
  void Grow() {
    std::vector<T> next(items_.empty() ? 8 : items_.size() * 2);
    for (size_t i = 0; i < count_; ++i) next[i] = std::move(items_[(head_ + i) & (items_.size() - 1)]);
    items_ = std::move(next);
    head_ = 0;
  }

  std::vector<T> items_;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace CustomDataStruct
