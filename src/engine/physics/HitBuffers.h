#pragma once
// Buffers that scripts (and the battle's pools) keep and hand to the all-hits queries
// again and again: a fixed number of records, indexed from 0, overwritten by each query.
// The queries answer how many they filled.

#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Script.h"

namespace engine::physics {

class Collider;

class RaycastHitBuffer {
  SCRIPT_CLASS(RaycastHitBuffer)

 public:
  static constexpr int kMaxLength = 65536;
  // Throws std::length_error outside 0..kMaxLength.
  explicit RaycastHitBuffer(int length);
  int Length() const { return int(hits_.size()); }
  RaycastHit& operator[](int i) { return hits_[size_t(i)]; }
  std::span<RaycastHit> Span() { return hits_; }

 private:
  std::vector<RaycastHit> hits_;
};

class ColliderBuffer {
  SCRIPT_CLASS(ColliderBuffer)

 public:
  static constexpr int kMaxLength = 65536;
  explicit ColliderBuffer(int length);
  int Length() const { return int(colliders_.size()); }
  Collider* At(int i) const { return colliders_[size_t(i)].Get(); }
  // Room for a query's answers; Keep(n) then holds its first n as weak handles.
  std::span<Collider*> Scratch() { return scratch_; }
  void Keep(int count);

 private:
  std::vector<Ref<Collider>> colliders_;
  std::vector<Collider*> scratch_;
};

}  // namespace engine::physics
