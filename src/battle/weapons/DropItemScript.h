#pragma once
// An item dropped in battle (a coin, a power-up). The scripts throw it out (MoveThrow: a
// bouncing arc under DropItemGravity to a point, each bounce half as fast, until it lands
// slower than DropItemBounceMinSpeed) and later let it fly, accelerating, to the object
// that collects it (MoveStraightTo). Each movement ends with onMoveEnd; the drop never
// recycles itself. A listener may start another movement or destroy the drop.

#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace battle {

class DropItemScript;

// A movement of a drop: one frame's step, and Stop when it is dropped.
class IDropItemMove {
  SCRIPT_CLASS(IDropItemMove)

 public:
  virtual ~IDropItemMove() = default;
  virtual void Update() = 0;
  virtual void Stop() = 0;
};

// The throw: arcs from where the drop is to the target's horizontal position.
class DropItemMoveParabolic : public IDropItemMove {
  SCRIPT_CLASS(DropItemMoveParabolic)

 public:
  DropItemMoveParabolic(DropItemScript& script, engine::Vector3 target);
  void Update() override;
  void Stop() override;

  float MoveTime() const;
  float XSpeed() const;
  float YSpeed() const;
  engine::Vector3 Dir() const;

 private:
  engine::Ref<DropItemScript> _script;
  engine::Ref<engine::Transform> _transform;
  engine::Vector3 _startPosition{0.0f};
  engine::Vector3 _dir{0.0f};
  float _startTime = 0;
  float _moveTime = 0;
  float _ySpeed = 0;
  float _xSpeed = 0;
};

// The collection flight: accelerates towards a point beside the collector, which may move.
class DropItemMoveStraight : public IDropItemMove {
  SCRIPT_CLASS(DropItemMoveStraight)

 public:
  DropItemMoveStraight(DropItemScript& script, engine::GameObject* target, engine::Vector3 offset);
  void Update() override;
  void Stop() override;

  float Speed() const;

 private:
  engine::Ref<DropItemScript> _script;
  engine::Ref<engine::Transform> _transform;
  engine::Vector3 _startPosition{0.0f};
  engine::Ref<engine::Transform> _targetTrans;
  engine::Vector3 _offset{0.0f};
  // Where the collector was last seen: a collector that is gone is flown to there.
  engine::Vector3 lastTarget_{0.0f};
  float _speed = 0;
};

class DropItemScript : public engine::Component {
  SCRIPT_CLASS(DropItemScript)

 public:
  using OnMoveEndHandler = engine::Event<>;

  DropItemScript();
  std::string_view TypeName() const override { return "DropItemScript"; }

  OnMoveEndHandler onMoveEnd;

  void Init();
  void Stop();
  void Dispose();
  // Throws the drop towards `target` (replacing any movement).
  void MoveThrow(engine::Vector3 target);
  // Flies the drop to `target`'s position + `offset`, from DropItemCollectSpeed on.
  void MoveStraightTo(engine::GameObject* target, engine::Vector3 offset);
  // Drops the movement, then raises onMoveEnd.
  void InvokeMoveEnd();

  const std::shared_ptr<IDropItemMove>& CurrentMove() const;

  void Update() override;

 private:
  void DropMove();

  std::shared_ptr<IDropItemMove> _move;
};

}  // namespace battle
