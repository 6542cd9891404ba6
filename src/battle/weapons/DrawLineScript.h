#pragma once
// A drawn line: after DrawLineParam::WaitTime its far end (the tip) moves from Origin along
// Dir, DrawDis in DrawTime seconds; every frame the line runs from the muzzle to the tip
// (its effect stretched to that length), a point effect and a tail effect sit at the tip,
// and a sphere swept from the muzzle to the tip reports a pawn at most once every
// DrawLineHitInterval seconds (any hit starts that pause). Once drawn it raises onMoveEnd
// every frame until the scripts remove it. Events are the last thing a step does.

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

class DrawLineParam;

class DrawLineScript : public engine::Component {
  SCRIPT_CLASS(DrawLineScript)

 public:
  using OnMoveEndHandler = engine::Event<>;
  // pawn id
  using OnHitHandler = engine::Event<int>;

  // The radius of the line's hit sweep.
  static constexpr float kHitRadius = 0.4f;

  DrawLineScript();
  std::string_view TypeName() const override { return "DrawLineScript"; }

  OnMoveEndHandler onMoveEnd;
  OnHitHandler onHit;

  void Init(engine::GameObject* muzzle, engine::GameObject* lineFx, engine::GameObject* pointFx,
            engine::GameObject* tailFx, std::shared_ptr<DrawLineParam> param);
  // Forgets the muzzle: the line no longer moves, stretches or hits.
  void Dispose();

  const std::shared_ptr<DrawLineParam>& Param() const;
  float StartTime() const;
  float DrawSpeed() const;
  float LastHitTime() const;
  // Where the tip is at `t` seconds after the drawing started (0 during the wait).
  engine::Vector3 TipAt(float t) const;

  void Update() override;

 private:
  engine::Ref<engine::GameObject> _muzzle;
  engine::Ref<engine::GameObject> _lineFx;
  engine::Ref<engine::GameObject> _pointFx;
  engine::Ref<engine::GameObject> _tailFx;
  std::shared_ptr<DrawLineParam> _param;
  float _startTime = 0;
  float _drawSpeed = 0;
  float _lastHitTime = 0;
  bool firstHit_ = true;
};

}  // namespace battle
