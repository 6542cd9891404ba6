#pragma once
// The player's tank (the master): moves through its character controller, shoves the
// monsters in its way (PawnPusher: a third of the motion while it pushes, nothing when one
// cannot give way), never sinks below the ground (height 0), plays knock-backs during
// which its own moves are refused, keeps the separately placed gun on the hull's anchor,
// and answers where the battle camera should look (leaning towards a boss, or held off
// the room's side walls). Input and fire decisions are the scripts': they call Move with
// the frame's motion (from the joystick or the keys) and the animator's commands.
//
// The tank object carries a PawnScript of type "Player", a TurretScript bound to its gun,
// a VehicleScript, a CharacterController and this component. Init makes it the current
// tank (Master); Dispose clears that.

#include <memory>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace battle {

class MasterAnimator;
class MasterMoveRepulsed;
class PawnPusher;
class TurretScript;
class VehicleScript;

class MasterScript : public engine::Component {
  SCRIPT_CLASS(MasterScript)

 public:
  // Nearest distance of the camera's aim point to a room's side wall.
  static constexpr float cameraWallDistance = 6.0f;
  // Largest sideways lean of the camera's aim point towards a boss.
  static constexpr float cameraMaxXOffset = 6.0f;

  MasterScript();
  ~MasterScript() override;
  std::string_view TypeName() const override { return "MasterScript"; }

  // A child kept at world rotation identity (a shadow, a ring under the tank); none.
  engine::Ref<engine::GameObject> FixedRotation;

  // The current player tank, or none.
  static MasterScript* Master();
  MasterAnimator* Anim() const;
  // True at height 0 or below, else the character controller's grounded flag.
  bool isGrounded() const;

  // Takes the turret's gun node and the vehicle's anchor, the character controller on
  // this object; makes the pusher and the animator; becomes the current tank.
  void Init(TurretScript* turret, VehicleScript* vehicle);
  // The controller's collision flags; None when the tank did not move (a knock-back
  // runs, a monster in the way cannot give way, no controller).
  engine::physics::CollisionFlags Move(engine::Vector3 motion);
  // Starts a knock-back (replacing a running one).
  void BeRepulsed(engine::Vector3 dir, float distance);
  void Dispose();

  void SetAdjustCamera(bool adjust, engine::GameObject* boss);
  void SetRoomInfo(float x, float y, float width, float height);
  // The fraction of the way the camera should move this frame.
  float GetCameraLerp() const;
  engine::Vector3 GetCameraTargetPosition() const;

  // For inspection.
  const std::shared_ptr<MasterMoveRepulsed>& Repulsed() const;
  PawnPusher* Pusher() const;
  float RoomLeftWallX() const;
  float RoomRightWallX() const;

  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  static inline MasterScript* master_ = nullptr;

  engine::Ref<engine::Transform> _turret;
  engine::Ref<engine::Transform> _turretAnchor;
  // Shared, so that a push that runs a listener which disposes the tank does not free the
  // pusher under its own feet.
  std::shared_ptr<PawnPusher> _pusher;
  engine::Ref<engine::physics::CharacterController> _controller;
  std::unique_ptr<MasterAnimator> _anim;
  bool _adjustCamera = false;
  float _roomX = 0, _roomY = 0, _roomWidth = 0, _roomHeight = 0;
  float _roomLeftWallX = 0, _roomRightWallX = 0;
  engine::Ref<engine::Transform> _bossTrans;
  std::shared_ptr<MasterMoveRepulsed> _repulsed;
};

}  // namespace battle
