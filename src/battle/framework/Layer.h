#pragma once
// The physics layers of the battle scene, fixed by the scene assets, and the two masks
// built from them. A mask is a 32-bit integer whose bit n stands for layer n.

#include "engine/reflect/Script.h"

namespace battle {

class Layer {
  SCRIPT_CLASS(Layer)

 public:
  static constexpr int Player = 8;
  static constexpr int Monster = 9;
  static constexpr int Scene = 10;
  // A beam whose target mask holds this layer reports the bullets it crosses.
  static constexpr int Bullet = 11;
  // Bullets test walls with a thin ray along their centre line, not with their sphere.
  static constexpr int TileWall = 12;
  static constexpr int TileWater = 13;
  static constexpr int Wingman = 14;
  static constexpr int Guardian = 15;
  static constexpr int MonsterBulletBlock = 16;
  // Masks: what blocks a unit's moves (Scene, TileWall, TileWater) and what stops beams
  // and aiming rays (Scene, TileWall).
  static constexpr int StaticBlockLayer = (1 << Scene) | (1 << TileWall) | (1 << TileWater);
  static constexpr int BulletBlockLayer = (1 << Scene) | (1 << TileWall);
};

// The mask of one layer.
constexpr int LayerMask(int layer) { return 1 << layer; }

static_assert(Layer::StaticBlockLayer == 13312 && Layer::BulletBlockLayer == 5120);

}  // namespace battle
