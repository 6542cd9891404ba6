/*
 * Pushes a character controller along a fixed unit direction, one step per Update, shrinking the
 * step after each. The number of steps alone decides the end, so a wall in the way makes the
 * knock-back neither shorter nor longer. The owner calls Update once a frame and drops the object
 * when it returns false.
 */
#include "battle/units/MasterMoveRepulsed.h"

#include "battle/framework/BattleConfig.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

MasterMoveRepulsed::MasterMoveRepulsed(engine::physics::CharacterController* cc, engine::Vector3 dir, float distance)
    : _cc(cc), _dir(engine::math::Normalized(dir)), _distance(distance) {
  HOTFIX_CTOR(cc, dir, distance);
}

bool MasterMoveRepulsed::Update() {
  HOTFIX(Update);
  if (IsOver()) return false;
  // The length is per step, not per second, so the frame rate does not change the total. With a
  // first distance of 2 and a rate of 0.5 the steps are 2, 1, 0.5.
  if (auto* cc = _cc.Get()) cc->Move(_dir * _distance);
  // Counted even when the controller is gone; otherwise the knock-back would never end.
  ++_moveCount;
  _distance *= BattleConfig::MoveRepulsedDisRate;
  return !IsOver();
}

bool MasterMoveRepulsed::IsOver() const {
  HOTFIX(IsOver);
  return _moveCount >= BattleConfig::MoveRepulsedCount;
}

engine::Vector3 MasterMoveRepulsed::Dir() const {
  HOTFIX(Dir);
  return _dir;
}

float MasterMoveRepulsed::Distance() const {
  HOTFIX(Distance);
  return _distance;
}

int MasterMoveRepulsed::MoveCount() const {
  HOTFIX(MoveCount);
  return _moveCount;
}

void MasterMoveRepulsed::Bind(engine::reflect::ClassBuilder<MasterMoveRepulsed>& c) {
  c.Doc("A knock-back of the player's tank: steps through its character controller that halve each frame.");
  c.Method("Update", &MasterMoveRepulsed::Update).Doc("one step; false once it is over");
  c.Property("IsOver", &MasterMoveRepulsed::IsOver).Doc("MoveRepulsedCount steps were made");
  c.Property("Dir", &MasterMoveRepulsed::Dir).Doc("the unit direction (zero for none)");
  c.Property("Distance", &MasterMoveRepulsed::Distance).Doc("the next step's length");
  c.Property("MoveCount", &MasterMoveRepulsed::MoveCount).Doc("steps made");
}

}  // namespace battle
