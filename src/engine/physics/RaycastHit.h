#pragma once
// What a query reports of one collider it hit, and how a query treats triggers.

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Script.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::physics {

// Whether a query hits trigger colliders: as Physics::QueriesHitTriggers() says (true
// unless changed), never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  SCRIPT_VALUE(RaycastHit)

  Vector3 point{0.0f};   // on the hit collider's surface; zero for a collider met at the start
  Vector3 normal{0.0f};  // the surface's normal there, towards the query
  float distance = 0;    // along the query's direction from its start
  Ref<Collider> collider;

  Collider* GetCollider() const { return collider.Get(); }
  Transform* GetTransform() const;  // the hit collider's transform, null when none
};

}  // namespace engine::physics
