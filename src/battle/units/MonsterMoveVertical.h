#pragma once
// Rises or sinks at a constant speed towards a height, set directly (no collision test,
// no distance events; x and z stay). The frame it would cross the height it is put on it
// and the monster's onMoveEnd(true) is raised. A monster that rose onto its height rises
// on in later frames; one that sank onto it stays and raises onMoveEnd(true) in every
// later frame. Stop puts it on the height. No knock-back while it runs.

#include "battle/units/IMonsterMove.h"

namespace battle {

class MonsterMoveVertical : public MonsterMove {
  SCRIPT_CLASS(MonsterMoveVertical)

 public:
  // Speed = (targetY − height now) / time, over one second when |time| < 0.01.
  MonsterMoveVertical(MonsterScript& script, float targetY, float time);

  void Update() override;
  void Stop() override;
  bool CanBeRepulsed() override;

  float TargetY() const;
  // Signed, units a second.
  float VerticalSpeed() const;

 private:
  float _targetY = 0;
  float _speed = 0;
};

}  // namespace battle
