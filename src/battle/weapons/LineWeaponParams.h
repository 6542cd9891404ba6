#pragma once
// The records that start a laser beam (LaserScript) and a drawn line (DrawLineScript).
// Reference records: the scripts make one and may hand the same one to several weapons;
// a weapon keeps it, and Init of a laser writes the radius in effect back into it.

#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace battle {

class LaserParam {
  SCRIPT_CLASS(LaserParam)

 public:
  LaserParam();
  // How long the beam lasts, seconds.
  float Time = 0;
  // Radius of the beam's hit sweep; 0 or less becomes BattleConfig::BulletRadius at Init.
  float Radius = 0;
  int TargetLayerMask = 0;
};

class DrawLineParam {
  SCRIPT_CLASS(DrawLineParam)

 public:
  DrawLineParam();
  // Where the drawn end starts.
  engine::Vector3 Origin{0.0f};
  // The direction the drawn end moves in; its length scales the speed.
  engine::Vector3 Dir{0.0f};
  // Delay before the drawing starts, seconds.
  float WaitTime = 0;
  // Duration of the drawing, seconds; 0 or less draws the whole line at once.
  float DrawTime = 0;
  // Distance the drawn end covers in DrawTime (for a unit Dir).
  float DrawDis = 0;
  int TargetLayerMask = 0;
};

}  // namespace battle
