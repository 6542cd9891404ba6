#pragma once
// The ballistic arc that the jump and the split hop share: where the monster is `t`
// seconds after leaving `start`, along the ground part of the unit direction `dir` at
// `speed`, with upward speed `ySpeed` under gravity `g`.

#include "engine/math/Math.h"

namespace battle {

inline engine::Vector3 ArcPosition(engine::Vector3 start, engine::Vector3 dir, float speed, float ySpeed, float g,
                                   float t) {
  return {start.x + speed * t * dir.x, start.y + t * (2.0f * ySpeed - t * g) / 2.0f, start.z + speed * t * dir.z};
}

}  // namespace battle
