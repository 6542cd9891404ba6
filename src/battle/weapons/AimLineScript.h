#pragma once
// The aiming guide of a unit: from its fire point along its attack direction (turned by a
// fixed angle about world up), a polyline of segments up to AimLineLen long, each ending at
// the first wall or scene block and bouncing off it (flat on the ground, not renormalised)
// while bounces are left, at most AimLinePointCount segments. Rebuilt every frame from the
// show time on into the line renderer on the same object; a miss goes on straight.

#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class LineRenderer;
}

namespace battle {

class PawnScript;

class AimLineScript : public engine::Component {
  SCRIPT_CLASS(AimLineScript)

 public:
  AimLineScript();
  std::string_view TypeName() const override { return "AimLineScript"; }

  void Init(PawnScript* pawn, int muzzleIndex, int bounce, int angle, float delayTime);
  // Empties the points and the line; shows again `delayTime` seconds from now.
  void Restart(float delayTime);

  const std::vector<engine::Vector3>& Points() const;
  float ShowTime() const;

  void Update() override;

 private:
  void Rebuild(const PawnScript& pawn);

  engine::Ref<PawnScript> _pawn;
  int _muzzleIndex = 0;
  int _bounce = 0;
  int _angle = 0;
  engine::Ref<engine::LineRenderer> _line;
  std::vector<engine::Vector3> _points;
  float _showTime = 0;
};

}  // namespace battle
