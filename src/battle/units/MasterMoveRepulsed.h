#pragma once
// A knock-back of the player's tank: a few frames in which the tank is thrown along a
// direction by steps that shrink each frame (MoveRepulsedDisRate), through its character
// controller, so that walls still stop it. MasterScript steps it once a frame and refuses
// the tank's own moves until it is over (MoveRepulsedCount steps).

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace engine::physics {
class CharacterController;
}

namespace battle {

class MasterMoveRepulsed {
  SCRIPT_CLASS(MasterMoveRepulsed)

 public:
  // `dir` of any length (none: steps that move nothing); `distance` the first step's.
  MasterMoveRepulsed(engine::physics::CharacterController* cc, engine::Vector3 dir, float distance);

  // One step; false once the knock-back is over (the step that ends it included).
  bool Update();
  bool IsOver() const;

  engine::Vector3 Dir() const;
  float Distance() const;
  int MoveCount() const;

 private:
  engine::Ref<engine::physics::CharacterController> _cc;
  engine::Vector3 _dir{0.0f};
  float _distance = 0;
  int _moveCount = 0;
};

}  // namespace battle
