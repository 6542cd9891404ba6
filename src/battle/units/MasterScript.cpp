/*
 * Runs the player's tank between the scripts that steer it, the pusher, the character controller
 * and the camera. Init gathers the references and makes the pusher and animator that Move and Anim
 * rely on, so it comes first. Move sends the motion through the pusher and then the controller,
 * while a knock-back set by BeRepulsed and stepped in Update makes it refuse. The camera methods
 * only compute values from the tank, boss and room walls. The pointer to the current tank is
 * shared by all instances, and a tank clears it only while it is still the current one.
 */
#include "battle/units/MasterScript.h"

#include <algorithm>

#include "battle/framework/TurretScript.h"
#include "battle/units/MasterAnimator.h"
#include "battle/units/MasterMoveRepulsed.h"
#include "battle/units/PawnPusher.h"
#include "battle/units/VehicleScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::CollisionFlags;

MasterScript::MasterScript() { HOTFIX_CTOR(); }

MasterScript::~MasterScript() {
  // A newer tank may have taken over through its own Init. Without the test, destroying the old
  // tank afterwards would leave the game with no current tank.
  if (master_ == this) master_ = nullptr;
}

MasterScript* MasterScript::Master() {
  HOTFIX_STATIC(Master);
  return master_;
}

MasterAnimator* MasterScript::Anim() const {
  HOTFIX(Anim);
  return _anim.get();
}

bool MasterScript::isGrounded() const {
  HOTFIX(isGrounded);
  // Tested before the controller, so a tank on the ground counts as grounded even after Dispose.
  // Above 0 without a controller the answer is false.
  if (GetTransform().Position().y <= 0) return true;
  const auto* cc = _controller.Get();
  return cc && cc->IsGrounded();
}

// May be called again: the pusher and animator are made anew and a running knock-back is dropped,
// while the camera and room settings stay. A null turret or vehicle leaves its reference empty,
// and Update then does not place the gun.
void MasterScript::Init(TurretScript* turret, VehicleScript* vehicle) {
  HOTFIX(Init, turret, vehicle);
  engine::GameObject* gun = turret ? turret->Turret() : nullptr;
  _turret = gun ? &gun->GetTransform() : nullptr;
  engine::GameObject* anchor = vehicle ? vehicle->TurretAnchor.Get() : nullptr;
  _turretAnchor = anchor ? &anchor->GetTransform() : nullptr;
  _controller = GetComponent<engine::physics::CharacterController>();
  _pusher = std::make_shared<PawnPusher>(&GetGameObject());
  _anim = std::make_unique<MasterAnimator>(GetGameObject(), turret);
  _repulsed.reset();
  master_ = this;
}

CollisionFlags MasterScript::Move(Vector3 motion) {
  HOTFIX(Move, motion);
  if (_repulsed) return CollisionFlags::None;
  if (!_controller.Get() || !_pusher) return CollisionFlags::None;
  const Vector3 p = GetTransform().Position();
  // Shortens the fall so that the step ends at height 0: from 0.3 with a motion of -0.5, the
  // motion becomes -0.3. It is done before the push, so the pusher is given the shortened motion.
  if (p.y + motion.y < 0) motion.y = -p.y;
  bool blocked = false;
  // Both locals have to be taken before the push. The first tells afterwards whether this object
  // still exists, before a member is read; the second keeps the pusher alive during its own call
  // even if Dispose drops the member.
  const engine::Ref<MasterScript> self(this);
  const std::shared_ptr<PawnPusher> pusher = _pusher;
  const bool pushed = pusher->TryPush(p, motion, blocked);
  // A push may run a monster's events, and a listener may dispose or destroy the tank or
  // knock it back.
  if (!self.Get() || _repulsed) return CollisionFlags::None;
  // Fetched again after the push, because Dispose may have cleared it in the meantime.
  auto* cc = _controller.Get();
  if (!cc || blocked) return CollisionFlags::None;
  // Slows the whole vector, the vertical part included: (3, -0.3, 0) becomes (1, -0.1, 0).
  if (pushed) motion /= 3.0f;
  return cc->Move(motion);
}

void MasterScript::BeRepulsed(Vector3 dir, float distance) {
  HOTFIX(BeRepulsed, dir, distance);
  // A new object restarts the step count, so a second hit during a knock-back gets its full number
  // of steps and does not add to the first.
  _repulsed = std::make_shared<MasterMoveRepulsed>(_controller.Get(), dir, distance);
}

void MasterScript::Dispose() {
  HOTFIX(Dispose);
  // The pusher is told explicitly, since a Move in progress may still hold it and the reset below
  // would then not destroy it.
  if (_pusher) _pusher->Dispose();
  _pusher.reset();
  _controller.Reset();
  _anim.reset();
  _repulsed.reset();
  if (master_ == this) master_ = nullptr;
}

void MasterScript::SetAdjustCamera(bool adjust, engine::GameObject* boss) {
  HOTFIX(SetAdjustCamera, adjust, boss);
  _adjustCamera = adjust;
  // A null boss, or one that is gone later, switches the camera methods back to their behaviour
  // without a boss.
  _bossTrans = boss ? &boss->GetTransform() : nullptr;
}

void MasterScript::SetRoomInfo(float x, float y, float width, float height) {
  HOTFIX(SetRoomInfo, x, y, width, height);
  _roomX = x;
  _roomY = y;
  _roomWidth = width;
  _roomHeight = height;
  // x is the middle of the room: x = 10 and width = 30 give walls at -5 and 25.
  _roomLeftWallX = x - width / 2;
  _roomRightWallX = x + width / 2;
}

float MasterScript::GetCameraLerp() const {
  HOTFIX(GetCameraLerp);
  // For a frame of 0.02 seconds this gives 0.06 with a boss and 0.084 without.
  return (_bossTrans.Get() ? 3.0f : 4.2f) * engine::Time::DeltaTime();
}

Vector3 MasterScript::GetCameraTargetPosition() const {
  HOTFIX(GetCameraTargetPosition);
  const Vector3 p = GetTransform().Position();
  if (!_adjustCamera) return p;
  float x = p.x;
  if (const engine::Transform* boss = _bossTrans.Get()) {
    // For a tank at 10, a boss at 30 gives a difference of 20, cut to 6, so the aim is 16; a boss
    // at 7 is aimed at exactly. The walls play no part while there is a boss.
    x += std::clamp(boss->Position().x - x, -cameraMaxXOffset, cameraMaxXOffset);
  } else {
    // Only the nearer wall can hold the aim off. With walls at -5 and 25 and the tank at 22, the
    // right distance is 3 and the left 27, so the aim moves back to 19. A tank equally far from
    // both keeps its own x.
    const float dl = x - _roomLeftWallX;
    const float dr = _roomRightWallX - x;
    if (dr < cameraWallDistance && dr < dl) {
      x = _roomRightWallX - cameraWallDistance;
    } else if (dl < dr && dl < cameraWallDistance) {
      x = _roomLeftWallX + cameraWallDistance;
    }
  }
  return {x, p.y, p.z};
}

const std::shared_ptr<MasterMoveRepulsed>& MasterScript::Repulsed() const {
  HOTFIX(Repulsed);
  return _repulsed;
}

PawnPusher* MasterScript::Pusher() const {
  HOTFIX(Pusher);
  return _pusher.get();
}

float MasterScript::RoomLeftWallX() const {
  HOTFIX(RoomLeftWallX);
  return _roomLeftWallX;
}

float MasterScript::RoomRightWallX() const {
  HOTFIX(RoomRightWallX);
  return _roomRightWallX;
}

void MasterScript::Update() {
  HOTFIX(Update);
  engine::Transform* gun = _turret.Get();
  const engine::Transform* anchor = _turretAnchor.Get();
  // Only the position is copied, so the gun keeps its own aim when the hull turns.
  if (gun && anchor) gun->SetPosition(anchor->Position());
  if (_repulsed) {
    // The local copy keeps the knock-back alive through its step, even if something the step sets
    // off resets the member. The comparison below then keeps a replacement begun meanwhile from
    // being dropped.
    std::shared_ptr<MasterMoveRepulsed> step = _repulsed;
    // Over with this step: dropped at once, so that Move is free again next frame.
    if (!step->Update() && _repulsed == step) _repulsed.reset();
  }
}

void MasterScript::LateUpdate() {
  HOTFIX(LateUpdate);
  // Repeated each time because a child turns along with its parent.
  if (engine::GameObject* fixed = FixedRotation.Get()) fixed->GetTransform().SetRotation(engine::math::kIdentity);
}

void MasterScript::OnDestroy() {
  HOTFIX(OnDestroy);
  if (master_ == this) master_ = nullptr;
}

void MasterScript::Bind(engine::reflect::ClassBuilder<MasterScript>& c) {
  using M = MasterScript;
  c.Base<engine::Component>().Doc(
      "The player's tank: moves through its character controller, shoves monsters, plays knock-backs, keeps the gun "
      "on the hull and answers the camera's aim point. The scripts drive it with Move.");
  c.Constant("cameraWallDistance", cameraWallDistance);
  c.Constant("cameraMaxXOffset", cameraMaxXOffset);
  c.Field("FixedRotation", &M::FixedRotation).Doc("a child kept at world rotation identity; nil for none");
  c.StaticProperty("Master", &M::Master).Doc("the current player tank, nil for none");
  c.Property("Anim", &M::Anim).Doc("the MasterAnimator; nil before Init and after Dispose");
  c.Property("isGrounded", &M::isGrounded).Doc("height 0 or less, else the controller's grounded flag");
  c.Method("Init", &M::Init).Params({"turret", "vehicle"}).Doc("sets the tank up and makes it current");
  c.Method("Move", &M::Move)
      .Params({"motion"})
      .Doc("moves by motion (a third while pushing monsters; never below height 0): the collision flags");
  c.Method("BeRepulsed", &M::BeRepulsed).Params({"dir", "distance"}).Doc("starts a knock-back, replacing one");
  c.Method("Dispose", &M::Dispose).Doc("drops pusher, controller and animator; no longer current");
  c.Method("SetAdjustCamera", &M::SetAdjustCamera).Params({"adjust", "boss"});
  c.Method("SetRoomInfo", &M::SetRoomInfo).Params({"x", "y", "width", "height"});
  c.Method("GetCameraLerp", &M::GetCameraLerp).Doc("3 × frame time with a boss, 4.2 × frame time without");
  c.Method("GetCameraTargetPosition", &M::GetCameraTargetPosition).Doc("the camera's aim point");
  c.Property("Repulsed", &M::Repulsed).Doc("the running knock-back, nil for none");
  c.Property("Pusher", &M::Pusher).Doc("the PawnPusher, nil before Init and after Dispose");
  c.Property("RoomLeftWallX", &M::RoomLeftWallX);
  c.Property("RoomRightWallX", &M::RoomRightWallX);
}

}  // namespace battle
