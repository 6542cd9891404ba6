/*
 * Moves a monster along a sine curve computed from the time since construction. Each Update finds
 * the point on the curve in a frame whose x axis is the travel direction, rotates it into the
 * world, faces it and moves there. The start position, start time and rotation never change
 * afterwards, so the curve stays fixed in the world.
 */
#include "battle/units/MonsterMoveSineToDir.h"

#include <cmath>

#include "battle/units/MonsterScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

// The check on a keeps the division in Update away from zero; the check on b keeps the wave from
// becoming flat or mirrored.
MonsterMoveSineToDir::MonsterMoveSineToDir(MonsterScript& script, Vector3 dir, float speed, float a, float b,
                                           int collideLayerMask)
    : MonsterMove(script),
      _speed(speed),
      _collideLayerMask(collideLayerMask),
      _startTime(engine::Time::Now()),
      _startPosition(script.GetTransform().Position()),
      _a(a > 0 ? a : 1.0f),
      _b(b > 0 ? b : 1.0f),
      _rotation(engine::math::FromToRotation(engine::math::kRight, dir)) {
  HOTFIX_CTOR(script, dir, speed, a, b, collideLayerMask);
}

void MonsterMoveSineToDir::Update() {
  HOTFIX(Update);
  MonsterScript* s = _script.Get();
  engine::Transform* node = _transform.Get();
  if (!s || !node) return;
  const float along = _speed * (engine::Time::Now() - _startTime);
  // One full swing per wavelength: with speed 2, a of 4 and b of 1, after 0.5 seconds along is 1
  // and w is 1, giving the offset (1, 0, 1). After 1 second along is 2 and w is back at about 0.
  const float w = std::sin(_pi2 * along / _a);
  const Vector3 wanted = _startPosition + _rotation * Vector3(along, 0.0f, _b * w);
  // Done before the move: afterwards the monster would stand on the point itself, with no
  // direction left to look in.
  node->LookAt(wanted);
  // The difference is taken from where the monster really is, so distance missed in blocked frames
  // is part of the next attempt.
  if (!s->MonsterCapsuleMove(wanted - node->Position(), _collideLayerMask)) s->onMoveEnd.Raise(false);
}

void MonsterMoveSineToDir::Stop() { HOTFIX(Stop); }

bool MonsterMoveSineToDir::CanBeRepulsed() {
  HOTFIX(CanBeRepulsed);
  return false;
}

float MonsterMoveSineToDir::Wavelength() const {
  HOTFIX(Wavelength);
  return _a;
}

float MonsterMoveSineToDir::Amplitude() const {
  HOTFIX(Amplitude);
  return _b;
}

int MonsterMoveSineToDir::CollideLayerMask() const {
  HOTFIX(CollideLayerMask);
  return _collideLayerMask;
}

void MonsterMoveSineToDir::Bind(engine::reflect::ClassBuilder<MonsterMoveSineToDir>& c) {
  c.Base<IMonsterMove>().Doc(
      "A sine wave about a direction at a fixed speed (wavelength and amplitude 1 when 0 or less), facing where it "
      "goes; onMoveEnd(false) in every blocked frame, rejoining its curve when free.");
  c.Method("Update", &MonsterMoveSineToDir::Update);
  c.Method("Stop", &MonsterMoveSineToDir::Stop).Doc("nothing");
  c.Method("CanBeRepulsed", &MonsterMoveSineToDir::CanBeRepulsed).Doc("false");
  c.Property("Wavelength", &MonsterMoveSineToDir::Wavelength);
  c.Property("Amplitude", &MonsterMoveSineToDir::Amplitude);
  c.Property("CollideLayerMask", &MonsterMoveSineToDir::CollideLayerMask);
}

}  // namespace battle
