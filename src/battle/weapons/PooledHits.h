#pragma once
// A hit buffer taken from the pool for one step and given back when the step ends,
// however it ends (a listener may stop the bullet in the middle).

#include <memory>

#include "battle/framework/RaycastHitPool.h"
#include "engine/physics/HitBuffers.h"

namespace battle {

struct PooledHits {
  std::shared_ptr<engine::physics::RaycastHitBuffer> buffer = RaycastHitPool::GetRaycastHitBuff();
  PooledHits() = default;
  PooledHits(const PooledHits&) = delete;
  PooledHits& operator=(const PooledHits&) = delete;
  ~PooledHits() { RaycastHitPool::RecycleRaycastHit(std::move(buffer)); }
  engine::physics::RaycastHitBuffer& operator*() const { return *buffer; }
};

}  // namespace battle
