#pragma once
// The rotating gun of a unit: bound by name to a gun node below the unit, it turns that
// node towards an aim target by a fixed fraction of the remaining turn each frame (so its
// speed in degrees per second follows the frame rate), back to the hull's heading when it
// has no target, and answers where and in which direction the gun shoots. A gun node
// that is not found is logged ("<unit>.<path> find turret fail") and leaves the turret
// unbound: it then answers the unit's own position and heading.

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace battle {

class TurretScript : public engine::Component {
  SCRIPT_CLASS(TurretScript)

 public:
  TurretScript();
  std::string_view TypeName() const override { return "TurretScript"; }

  // Fraction of the remaining turn made each frame.
  float RotateSpeed = 0.3f;

  // The same as Reload.
  void Init(const std::string& turretName, bool aim);
  // Binds the turret to the gun node at the slash path `turretName` below the unit, with
  // its child "Muzzle" if it has one; clears the aim target and the pause, sets the aim
  // ratio to 1 and takes the gun's rotation as the start of the next aim step. `aim`:
  // the gun aims by itself every frame.
  void Reload(const std::string& turretName, bool aim);

  engine::GameObject* Turret() const;
  engine::Transform* MuzzleTrans() const;

  // Aims at `aimTarget`'s node from now on; none keeps the current target.
  void StartAim(engine::GameObject* aimTarget);
  // Forgets the target and sets the gun straight at once.
  void StopAim();
  // While paused, aim steps do not turn the gun; clearing the pause runs one at once.
  void PauseAim(bool pause);
  // Multiplies RotateSpeed; 0 or less stops all turning.
  void AimRatio(float ratio);
  // Turns the gun over `time` seconds, linearly, to look along `dir`.
  void Rotate(engine::Vector3 dir, float time);
  // The gun's forward with y set to 0 (its length is not restored).
  engine::Vector3 GetAttackDirection() const;
  // The muzzle's world position; else gun position + (0, 0.2, 0) + 0.2 × attack direction.
  engine::Vector3 GetAttackPosition() const;
  // One aim step.
  void TryAim();

  const std::string& TurretName() const;
  engine::Transform* AimTarget() const;
  bool Aiming() const;
  bool Paused() const;
  float GetAimRatio() const;

  void Update() override;

 private:
  std::string _turretName;
  engine::Ref<engine::GameObject> _turret;
  engine::Ref<engine::Transform> _turretTrans;
  engine::Ref<engine::Transform> _muzzleTrans;
  engine::Ref<engine::Transform> _aimTarget;
  engine::Quaternion _lastTurretRotation{1, 0, 0, 0};
  bool _pauseAim = false;
  float _aimRatio = 1.0f;
  bool _aim = false;
};

}  // namespace battle
