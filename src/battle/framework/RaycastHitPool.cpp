/*
 * Lends out hit buffers and takes them back through a ring queue that EngineLocal keeps for the
 * running engine. Ownership travels with the shared pointer: a take moves the oldest buffer out of
 * the ring, a return moves it in behind the newest. The queue makes no buffers itself; a take that
 * finds it empty allocates one, which joins the ring when it is returned.
 */
#include "battle/framework/RaycastHitPool.h"

#include <vector>

#include "engine/core/EngineLocal.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/HitBuffers.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

using engine::physics::RaycastHitBuffer;

namespace {

// A ring over a vector that doubles when full: taking and returning buffers in a steady
// state moves two indices and allocates nothing (a deque would allocate a block whenever
// its ends crossed one).
struct Queue {
  std::vector<std::shared_ptr<RaycastHitBuffer>> ring;
  // The waiting buffers fill `count` slots from `head` on, wrapping at the end; the other slots
  // are null.
  size_t head = 0;
  size_t count = 0;

  void Push(std::shared_ptr<RaycastHitBuffer> b) {
    // Growing comes first because a new ring has size 0, and the modulo below would divide by
    // zero.
    if (count == ring.size()) Grow();
    // With 8 slots, head 6 and count 3, the new buffer goes to slot 9 % 8 = 1.
    ring[(head + count) % ring.size()] = std::move(b);
    ++count;
  }
  // Call only with count above 0; an empty ring has no slot to read.
  std::shared_ptr<RaycastHitBuffer> Pop() {
    std::shared_ptr<RaycastHitBuffer> b = std::move(ring[head]);
    head = (head + 1) % ring.size();
    --count;
    return b;
  }
  void Grow() {
    std::vector<std::shared_ptr<RaycastHitBuffer>> bigger(ring.empty() ? 8 : ring.size() * 2);
    // Lays the buffers out from slot 0, oldest first, since their wrapped positions hold only for
    // the old size: with 8 slots and head 3, slots 3 to 7 become 0 to 4 and slots 0 to 2 become 5
    // to 7.
    for (size_t i = 0; i < count; ++i) bigger[i] = std::move(ring[(head + i) % ring.size()]);
    ring = std::move(bigger);
    head = 0;
  }
};

}  // namespace

std::shared_ptr<RaycastHitBuffer> RaycastHitPool::GetRaycastHitBuff() {
  HOTFIX_STATIC(GetRaycastHitBuff);
  if (engine::Engine::TryCurrent()) {
    Queue& q = engine::EngineLocal<Queue>();
    if (q.count > 0) return q.Pop();
  }
  return std::make_shared<RaycastHitBuffer>(kBufferLength);
}

void RaycastHitPool::RecycleRaycastHit(std::shared_ptr<RaycastHitBuffer> raycast) {
  HOTFIX_STATIC(RecycleRaycastHit, raycast);
  // Dropping null here keeps GetRaycastHitBuff from ever handing one out. Return a buffer once
  // only: pushed twice, it would go to two takers.
  if (!raycast || !engine::Engine::TryCurrent()) return;
  engine::EngineLocal<Queue>().Push(std::move(raycast));
}

int RaycastHitPool::Count() {
  HOTFIX_STATIC(Count);
  return engine::Engine::TryCurrent() ? int(engine::EngineLocal<Queue>().count) : 0;
}

void RaycastHitPool::Bind(engine::reflect::ClassBuilder<RaycastHitPool>& c) {
  c.Doc(
      "Reusable 20-record hit buffers for the all-hits queries, first in, first out. Return each buffer in the "
      "frame you took it.");
  c.Constant("BufferLength", kBufferLength);
  c.Static("GetRaycastHitBuff", &RaycastHitPool::GetRaycastHitBuff)
      .Doc("the oldest returned buffer, or a new Engine.RaycastHitBuffer of 20 records");
  c.Static("RecycleRaycastHit", &RaycastHitPool::RecycleRaycastHit).Params({"raycast"}).Doc("puts a buffer back at the end");
  c.StaticProperty("Count", &RaycastHitPool::Count).Doc("buffers waiting in the queue");
}

}  // namespace battle
