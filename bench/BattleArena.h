#pragma once
// The walled square the battle benchmarks play in: objects placed on a layer, walls as box
// colliders on the wall layer, and the four walls round the square.

#include "battle/framework/Layer.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace benchsupport {

inline engine::GameObject& Place(const char* name, engine::Vector3 at, int layer) {
  engine::GameObject& go = engine::GameObject::Create(name);
  go.GetTransform().SetPosition(at);
  go.SetLayer(layer);
  return go;
}

inline void Wall(engine::Vector3 at, engine::Vector3 size, float yaw) {
  engine::GameObject& go = Place("Wall", at, battle::Layer::TileWall);
  go.GetTransform().SetEulerAngles({0, yaw, 0});
  go.AddComponent<engine::physics::BoxCollider>().SetSize(size);
}

// Four walls just outside the square from -half to half on x and z.
inline void BorderWalls(float half) {
  using engine::Vector3;
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float at = (side % 2 ? -1.0f : 1.0f) * (half + 0.5f);
    Wall(alongX ? Vector3(0, 1, at) : Vector3(at, 1, 0), alongX ? Vector3(2 * half + 2, 2, 1) : Vector3(1, 2, 2 * half + 2), 0);
  }
}

}  // namespace benchsupport
