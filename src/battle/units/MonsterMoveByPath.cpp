/*
 * Walks a monster through a list of points held as a copy, with an index marking the one it is
 * heading for. Each Update either takes a full step towards that point or, when the step would
 * pass it, moves just the rest of the way and advances the index. Turning happens only on reaching
 * a point, so the start of the walk leaves the facing as it was.
 */
#include "battle/units/MonsterMoveByPath.h"

#include "battle/framework/Layer.h"
#include "battle/units/MonsterScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

namespace {
// Bits cleared from the caller's mask in the constructor: a mask of Player and TileWall becomes
// Player alone.
constexpr int kNotOnPaths =
    LayerMask(Layer::Monster) | LayerMask(Layer::Scene) | LayerMask(Layer::TileWall) | LayerMask(Layer::TileWater);
}  // namespace

MonsterMoveByPath::MonsterMoveByPath(MonsterScript& script, const std::vector<Vector3>& path, float speed,
                                     int collideLayerMask)
    : MonsterMove(script), _path(path), _speed(speed), _colliderLayerMask(collideLayerMask & ~kNotOnPaths) {
  HOTFIX_CTOR(script, path, speed, collideLayerMask);
}

void MonsterMoveByPath::Update() {
  HOTFIX(Update);
  MonsterScript* s = _script.Get();
  engine::Transform* node = _transform.Get();
  // Also covers an empty path, and the wait after the last point when the index equals the size.
  if (!s || !node || size_t(_pathIndex) >= _path.size()) return;
  const Vector3 pos = node->Position();
  const Vector3 p = _path[size_t(_pathIndex)];
  const float step = s->Speed(_speed) * engine::Time::DeltaTime();
  // The monster's own height is kept, as the move has no vertical part.
  const Vector3 d(p.x - pos.x, 0.0f, p.z - pos.z);
  const float dist = glm::length(d);
  // With a step of 0.5 and 0.3 left, the move is 0.3 and the other 0.2 is not spent on the next
  // point. An exact fit takes the plain step below, and the next frame advances with a move of
  // zero length.
  if (step > dist) {
    // Advanced before the move, so a listener to its distance event already reads the new index.
    ++_pathIndex;
    s->MonsterCapsuleMove(d, _colliderLayerMask);
    // The move's distance event may have ended this walk or retired the monster.
    if (!_script.Get() || s->CurrentMove().get() != this || !_transform.Get()) return;
    if (size_t(_pathIndex) < _path.size()) {
      const Vector3 next = _path[size_t(_pathIndex)];
      // Given the monster's height, so that it does not tilt towards a higher or lower point.
      TurnTowards(*node, Vector3(next.x, pos.y, next.z));
    }
    return;
  }
  s->MonsterCapsuleMove(step * engine::math::Normalized(d), _colliderLayerMask);
}

void MonsterMoveByPath::Stop() { HOTFIX(Stop); }

bool MonsterMoveByPath::CanBeRepulsed() {
  HOTFIX(CanBeRepulsed);
  return false;
}

const std::vector<Vector3>& MonsterMoveByPath::Path() const {
  HOTFIX(Path);
  return _path;
}

int MonsterMoveByPath::PathIndex() const {
  HOTFIX(PathIndex);
  return _pathIndex;
}

int MonsterMoveByPath::ColliderLayerMask() const {
  HOTFIX(ColliderLayerMask);
  return _colliderLayerMask;
}

void MonsterMoveByPath::Bind(engine::reflect::ClassBuilder<MonsterMoveByPath>& c) {
  c.Base<IMonsterMove>().Doc(
      "From point to point across the ground at the monster's scaled speed, landing on each; through monsters, "
      "scene objects, tile walls and water. Blocked steps are skipped without a report.");
  c.Method("Update", &MonsterMoveByPath::Update);
  c.Method("Stop", &MonsterMoveByPath::Stop).Doc("nothing");
  c.Method("CanBeRepulsed", &MonsterMoveByPath::CanBeRepulsed).Doc("false");
  c.Property("Path", &MonsterMoveByPath::Path).Doc("the points, a copy of those given");
  c.Property("PathIndex", &MonsterMoveByPath::PathIndex).Doc("the next point's index, from 0");
  c.Property("ColliderLayerMask", &MonsterMoveByPath::ColliderLayerMask).Doc("the mask in effect");
}

}  // namespace battle
