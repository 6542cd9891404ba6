#pragma once
// Reusable hit buffers for the queries that report many hits, so that sweeps made every
// frame (beams, flames, guardians) allocate nothing once the pool is warm. One queue,
// first in, first out, without bound; every buffer holds 20 records, so such a sweep
// reports at most 20 hits. Buffers are neither cleared when returned nor when handed out
// again. Whoever takes a buffer returns it in the same frame. The queue belongs to the
// running engine; without one, every call makes a new buffer.

#include <memory>

#include "engine/reflect/Script.h"

namespace engine::physics {
class RaycastHitBuffer;
}

namespace battle {

class RaycastHitPool {
  SCRIPT_CLASS(RaycastHitPool)

 public:
  static constexpr int kBufferLength = 20;

  // The oldest returned buffer, or a new one when none is waiting.
  static std::shared_ptr<engine::physics::RaycastHitBuffer> GetRaycastHitBuff();
  // Puts a buffer back at the end of the queue (null is ignored).
  static void RecycleRaycastHit(std::shared_ptr<engine::physics::RaycastHitBuffer> raycast);
  // Buffers waiting in the queue.
  static int Count();
};

}  // namespace battle
