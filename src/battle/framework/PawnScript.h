#pragma once
// The pawn: what every battle unit (the player's tank, a monster, a boss, a wingman, a
// scene unit) is to the rest of the battle. Its identity (PawnID, never 0 for a real
// unit: 0 means "no pawn" in every event and record), its kind (PawnType), where it
// shoots from (up to ten muzzles, else its turret, else itself) and in which direction,
// and the rim-light flashes that show it was hit or is about to die. Bullets identify
// what they hit by the hit collider's pawn; health and death are the scripts'.
//
// Templates preset the public fields; a muzzle names an object of the same template,
// { "Muzzle": { "object": "Turret/Gun/Muzzle" } }.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace battle {

class PawnHitFlash;
class PawnWaitDeadFlash;
class TurretScript;

class PawnScript : public engine::Component {
  SCRIPT_CLASS(PawnScript)

 public:
  static constexpr int kMuzzleCount = 10;

  PawnScript();
  ~PawnScript() override;
  std::string_view TypeName() const override { return "PawnScript"; }

  // One of the PawnType strings; empty until set.
  std::string PawnType;
  int PawnID = 0;
  // Kept for the scripts; no component reads it.
  bool Movable = false;
  engine::Ref<engine::GameObject> MuzzleFx;
  engine::Ref<engine::GameObject> Muzzle;
  engine::Ref<engine::GameObject> Muzzle1, Muzzle2, Muzzle3, Muzzle4, Muzzle5, Muzzle6, Muzzle7, Muzzle8, Muzzle9;

  // Stores the body radius, looks up the turret on the same object and makes the hit
  // flash over the renderers the unit has now.
  void Init(float radius);
  // Restarts the hit flash at its first frame.
  void ShowHitFlash();
  // Starts the dying flash, once; from then on the hit flash no longer shows.
  void ShowWaitDeadFlash();
  // Drops both flashes, leaving the renderers with a white rim of power 0. The turret
  // reference stays.
  void Dispose();

  // Fire point `index`: 0 is Muzzle, 1 to 9 are Muzzle1 to Muzzle9; none otherwise.
  engine::GameObject* GetMuzzle(int index) const;
  // The muzzle's world position; else the turret's attack position; else the unit's.
  engine::Vector3 GetAttackPosition(int index) const;
  engine::Vector3 GetPosition() const;
  // The turret's attack direction; else the unit's forward with y set to 0 (its length
  // is not restored).
  engine::Vector3 GetAttackDirection() const;
  // The object of the turret's muzzle node; none without a turret that has a muzzle.
  engine::GameObject* GetMasterMuzzle() const;
  // MuzzleFx; else the turret's muzzle object; else the unit's own object.
  engine::GameObject* GetMuzzleFx() const;

  float Radius() const;
  TurretScript* Turret() const;
  // The flashes, for inspection; null while there is none.
  const std::shared_ptr<PawnHitFlash>& HitFlash() const;
  const std::shared_ptr<PawnWaitDeadFlash>& WaitDeadFlash() const;

  void Update() override;

 private:
  const engine::Ref<engine::GameObject>& MuzzleSlot(int index) const;

  std::shared_ptr<PawnHitFlash> _hitFlash;
  std::shared_ptr<PawnWaitDeadFlash> _waitDeadFlash;
  float _radius = 0;
  engine::Ref<TurretScript> _turret;
};

}  // namespace battle
