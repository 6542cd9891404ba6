#pragma once
// A sustained laser beam that sits on a muzzle for LaserParam::Time seconds: every frame
// it follows the muzzle, stops at the first wall or scene block (BulletBlockLayer, at most
// kMaxLength away), stretches its effect to that length, and sweeps its radius along the
// beam for targets, reporting a pawn hit at most once every LaserHitInterval seconds (a
// hit without pawn starts that pause too). Once its time is out it raises onMoveEnd every
// frame until the scripts remove it. Events are the last thing a frame's step does.

#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace battle {

class LaserParam;

class LaserScript : public engine::Component {
  SCRIPT_CLASS(LaserScript)

 public:
  using OnMoveEndHandler = engine::Event<>;
  // pawn id, hit point, hit normal
  using OnHitHandler = engine::Event<int, engine::Vector3, engine::Vector3>;

  // The longest beam.
  static constexpr float kMaxLength = 50.0f;

  LaserScript();
  std::string_view TypeName() const override { return "LaserScript"; }

  OnMoveEndHandler onMoveEnd;
  OnHitHandler onHit;

  void Init(engine::GameObject* muzzle, engine::GameObject* laserFx, std::shared_ptr<LaserParam> param);
  // Forgets the muzzle: the beam no longer moves, stretches or hits.
  void Dispose();

  const std::shared_ptr<LaserParam>& Param() const;
  float StartTime() const;
  float LastHitTime() const;
  // The beam's length in the last frame.
  float Length() const;

  void Update() override;

 private:
  engine::Ref<engine::GameObject> _muzzle;
  engine::Ref<engine::GameObject> _laserFx;
  std::shared_ptr<LaserParam> _param;
  float _startTime = 0;
  float _lastHitTime = 0;
  // No hit test was made yet: the first one runs at once, whenever the beam starts.
  bool firstHit_ = true;
  float length_ = 0;
};

}  // namespace battle
