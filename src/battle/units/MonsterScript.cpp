/*
 * Carries out a monster's birth, movement, knock-back and aim, one step per Update. Init builds
 * the shared state; the start operations then each put a movement object in _move with an absolute
 * stop time, and Update steps that object until the time is out. MonsterCapsuleMove is the tested
 * way to shift the body and also feeds the distance counter. Since events raised during a step may
 * replace or drop the objects being stepped, Update holds its own reference to each and checks the
 * monster again before going on.
 */
#include "battle/units/MonsterScript.h"

#include <vector>

#include "battle/framework/BattleConfig.h"
#include "battle/framework/Layer.h"
#include "battle/framework/RaycastTool.h"
#include "battle/framework/TurretScript.h"
#include "battle/units/IMonsterBorn.h"
#include "battle/units/IMonsterMove.h"
#include "battle/units/MonsterAnimator.h"
#include "battle/units/MonsterBornThrow.h"
#include "battle/units/MonsterBornWalk.h"
#include "battle/units/MonsterJumpToDir.h"
#include "battle/units/MonsterLod.h"
#include "battle/units/MonsterMeleeColliderScript.h"
#include "battle/units/MonsterMoveByPath.h"
#include "battle/units/MonsterMoveEventGen.h"
#include "battle/units/MonsterMoveRepulsed.h"
#include "battle/units/MonsterMoveSineToDir.h"
#include "battle/units/MonsterMoveToDir.h"
#include "battle/units/MonsterMoveToTarget.h"
#include "battle/units/MonsterMoveVertical.h"
#include "battle/units/MonsterSplitMoveToDir.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "services/Logger.h"

namespace battle {

using engine::Vector3;
using engine::physics::RaycastHit;
using services::Logger;

namespace {
// The forward ray of a large monster starts this far above its position.
constexpr float kKneeHeight = 0.5f;
// Large monsters also test their moves with that ray.
constexpr float kLargeRadius = 0.8f;

// After an event of its step: the monster still exists and no listener retired it.
bool StepGoesOn(const engine::Ref<MonsterScript>& self) {
  // The reference is asked first because the monster may have been destroyed by then; Ready is
  // read only on one that still exists.
  const MonsterScript* monster = self.Get();
  return monster && monster->Ready();
}
}  // namespace

MonsterScript::MonsterScript() { HOTFIX_CTOR(); }

MonsterScript::~MonsterScript() = default;

void MonsterScript::Init(bool movable, TurretScript* turret, int blockMask) {
  HOTFIX(Init, movable, turret, blockMask);
  const float scaleZ = GetTransform().LossyScale().z;
  _anim = std::make_shared<MonsterAnimator>(GetGameObject(), turret);
  engine::physics::CapsuleCollider* capsule = GetComponent<engine::physics::CapsuleCollider>();
  _capsule = capsule;
  if (capsule) {
    capsule->SetIsTrigger(true);
  } else {
    Logger::LogError("{0} has no capsule collider: its moves cannot be tested and are all blocked",
                     GetGameObject().Name());
  }
  // World scale z 2 and a capsule radius of 0.5 give 1.0, which is above kLargeRadius, so such a
  // monster also gets the knee ray. The value is taken once: a later change of scale does not
  // reach it until the next Init.
  _radius = capsule ? scaleZ * capsule->Radius() : 0.0f;
  _aimTarget.Reset();
  _pauseAim = false;
  _moveable = movable;
  _aimRatio = 1;
  _blockMask = blockMask;
  // A new counter for each Init, so no distance from an earlier use of this component is carried
  // over.
  _moveEvent = std::make_shared<MonsterMoveEventGen>();
  _moveSpeedRate = 1;
  _followAnchor.Reset();
  _born.reset();
  _move.reset();
  _repulsed.reset();
  _stopTime = 0;
  _melee.Reset();
  if (engine::physics::Collider* melee = MeleeCollider.Get()) {
    melee->SetIsTrigger(true);
    engine::GameObject& owner = melee->GetGameObject();
    MonsterMeleeColliderScript* reporter = owner.GetComponent<MonsterMeleeColliderScript>();
    // Added only when the collider's object has none yet, so a repeated Init does not pile up
    // reporters.
    if (!reporter) reporter = &owner.AddComponent<MonsterMeleeColliderScript>();
    _melee = reporter;
    reporter->Init(this);
  }
  _ready = true;
  _disposed = false;
}

// The capsule reference, radius, aim target and stop time stay as they were until the next Init.
// Anim and the distance counter are null from here on, which is why the methods using them test
// them first.
void MonsterScript::Dispose() {
  HOTFIX(Dispose);
  _anim.reset();
  _move.reset();
  _born.reset();
  _repulsed.reset();
  _melee.Reset();
  _followAnchor.Reset();
  _moveEvent.reset();
  _ready = false;
  _disposed = true;
}

MonsterAnimator* MonsterScript::Anim() const {
  HOTFIX(Anim);
  return _anim.get();
}

float MonsterScript::Radius() const {
  HOTFIX(Radius);
  return _radius;
}

bool MonsterScript::Movable() const {
  HOTFIX(Movable);
  return _moveable;
}

void MonsterScript::Born(int bornType, Vector3 fromPos, Vector3 toPos, float time) {
  HOTFIX(Born, bornType, fromPos, toPos, time);
  if (bornType == 1) {
    _born = std::make_shared<MonsterBornThrow>(*this, fromPos, toPos);
  } else if (bornType == 2) {
    _born = std::make_shared<MonsterBornWalk>(*this, fromPos, toPos, time, _blockMask);
  }
}

void MonsterScript::BornOver() {
  HOTFIX(BornOver);
  // Dropped before the event, so that a listener calling Born again keeps its new birth. Update
  // holds the old one, which may be the caller of this method, until its step returns.
  _born.reset();
  onBornOver.Raise();
}

void MonsterScript::SetMoveSpeedRate(float rate) {
  HOTFIX(SetMoveSpeedRate, rate);
  _moveSpeedRate = rate;
}

float MonsterScript::Speed(float rawSpeed) const {
  HOTFIX(Speed, rawSpeed);
  return _moveSpeedRate * rawSpeed;
}

void MonsterScript::StartMoveEvent() {
  HOTFIX(StartMoveEvent);
  if (_moveEvent) _moveEvent->Start();
}

// The stop time is absolute: 2 seconds started at game time 10 end at 12. With a time of 0 the
// next Update that gets to the movement ends it without a step.
void MonsterScript::StartMove(float time, std::shared_ptr<IMonsterMove> move) {
  HOTFIX(StartMove, time, move);
  _stopTime = engine::Time::Now() + time;
  _move = std::move(move);
}

void MonsterScript::TurnTowards(Vector3 point) {
  HOTFIX(TurnTowards, point);
  engine::Tween::LookAt(GetTransform(), point, BattleConfig::MonsterLookAtTime);
}

void MonsterScript::MoveToDir(float time, Vector3 dir, float speed, int collideLayerMask, bool bounce) {
  HOTFIX(MoveToDir, time, dir, speed, collideLayerMask, bounce);
  // The height part is dropped for both the turn and the movement, so a slanted dir neither tilts
  // the monster nor lifts it off the ground.
  const Vector3 flat(dir.x, 0.0f, dir.z);
  TurnTowards(GetTransform().Position() + flat);
  if (_anim) _anim->Walk(true, 1);
  StartMove(time, std::make_shared<MonsterMoveToDir>(*this, flat, speed, collideLayerMask, bounce));
}

bool MonsterScript::TryMoveStraightToPosition(float time, Vector3 targetPos, float speed, int collideLayerMask) {
  HOTFIX(TryMoveStraightToPosition, time, targetPos, speed, collideLayerMask);
  const engine::physics::CapsuleCollider* capsule = _capsule.Get();
  if (!capsule) return false;
  const Vector3 pos = GetTransform().Position();
  const Vector3 d(targetPos.x - pos.x, 0.0f, targetPos.z - pos.z);
  const float dist = glm::length(d);
  // Within the epsilon of the target the direction is zero, which avoids dividing by almost
  // nothing.
  const Vector3 dir = dist > engine::math::kNormalizeEpsilon ? d / dist : Vector3(0.0f);
  // The player's bit is cleared for this check alone; the movement started below still gets the
  // full mask. On a hit nothing has been changed, so a running movement goes on.
  if (RaycastTool::CapsuleCast(*capsule, dir, dist, collideLayerMask & ~LayerMask(Layer::Player))) return false;
  MoveToDir(time, dir, speed, collideLayerMask, false);
  return true;
}

void MonsterScript::MoveByPath2(float time, float speed, Vector3 p1, Vector3 p2, int collideLayerMask) {
  HOTFIX(MoveByPath2, time, speed, p1, p2, collideLayerMask);
  const Vector3 pos = GetTransform().Position();
  // The first point is brought to the monster's own height, which keeps the turn level; p2 is
  // passed on with the height it has.
  const Vector3 first(p1.x, pos.y, p1.z);
  TurnTowards(first);
  if (_anim) _anim->Walk(true, 1);
  const std::vector<Vector3> path{first, p2};
  StartMove(time, std::make_shared<MonsterMoveByPath>(*this, path, speed, collideLayerMask));
}

void MonsterScript::MoveBackToDir(float time, Vector3 dir, float speed, int collideLayerMask) {
  HOTFIX(MoveBackToDir, time, dir, speed, collideLayerMask);
  const Vector3 flat(dir.x, 0.0f, dir.z);
  TurnTowards(GetTransform().Position() + flat);
  if (_anim) _anim->WalkBack(true);
  // The turn above uses flat and the movement its opposite: with dir (0, 0, 1) the monster looks
  // along +z while moving along -z.
  StartMove(time, std::make_shared<MonsterMoveToDir>(*this, -flat, speed, collideLayerMask, false));
}

void MonsterScript::MoveToTarget(float time, engine::Transform* target, float speed, int collideLayerMask) {
  HOTFIX(MoveToTarget, time, target, speed, collideLayerMask);
  if (_anim) _anim->Walk(true, 1);
  StartMove(time, std::make_shared<MonsterMoveToTarget>(*this, target, speed, collideLayerMask));
}

void MonsterScript::JumpToDir(float time, Vector3 dir, float speed) {
  HOTFIX(JumpToDir, time, dir, speed);
  // Unlike in the ground movements, dir keeps its height part here, for the turn as well as for
  // the jump.
  TurnTowards(GetTransform().Position() + dir);
  if (_anim) _anim->Walk(true, time);
  StartMove(time, std::make_shared<MonsterJumpToDir>(*this, time, dir, speed));
}

void MonsterScript::MoveVertical(float time, float targetY) {
  HOTFIX(MoveVertical, time, targetY);
  // The same time sets both the speed and the stop time, so the height is reached at about the
  // moment the time is out; the movement's Stop then settles any small remainder.
  StartMove(time, std::make_shared<MonsterMoveVertical>(*this, targetY, time));
}

void MonsterScript::SplitMove(float time, Vector3 dir, float speed, float y, int collideLayerMask) {
  HOTFIX(SplitMove, time, dir, speed, y, collideLayerMask);
  StartMove(time, std::make_shared<MonsterSplitMoveToDir>(*this, time, dir, speed, y, collideLayerMask));
}

void MonsterScript::MoveSineToDir(float time, Vector3 dir, float speed, float a, float b, int collideLayerMask) {
  HOTFIX(MoveSineToDir, time, dir, speed, a, b, collideLayerMask);
  if (_anim) _anim->Walk(true, 1);
  StartMove(time, std::make_shared<MonsterMoveSineToDir>(*this, dir, speed, a, b, collideLayerMask));
}

// A birth or knock-back in progress is not touched and goes on stepping.
void MonsterScript::Stop() {
  HOTFIX(Stop);
  _move.reset();
  if (_moveEvent) _moveEvent->Stop();
  if (_anim) {
    _anim->Walk(false, 1);
    _anim->WalkBack(false);
  }
}

bool MonsterScript::BeRepulsed(Vector3 dir, float distance) {
  HOTFIX(BeRepulsed, dir, distance);
  if (_move && !_move->CanBeRepulsed()) return false;
  // The knock-back gets the monster's own block mask, not the mask of the movement it runs beside.
  _repulsed = std::make_shared<MonsterMoveRepulsed>(*this, dir, distance, _blockMask);
  return true;
}

bool MonsterScript::IsBlock() const {
  HOTFIX(IsBlock);
  return (_blockMask & LayerMask(Layer::TileWall)) != 0;
}

bool MonsterScript::MonsterMovePushed(Vector3 motion) {
  HOTFIX(MonsterMovePushed, motion);
  return _moveable && MonsterCapsuleMove(motion, _blockMask);
}

bool MonsterScript::MonsterCapsuleMove(Vector3 motion, int layerMask) {
  HOTFIX(MonsterCapsuleMove, motion, layerMask);
  RaycastHit hit;
  return MonsterCapsuleMove(motion, layerMask, hit);
}

bool MonsterScript::MonsterCapsuleMove(Vector3 motion, int layerMask, RaycastHit& hit) {
  HOTFIX(MonsterCapsuleMove, motion, layerMask, hit);
  // Cleared first, so that a hit left in the caller's variable is not taken for the result of this
  // call.
  hit = RaycastHit{};
  engine::Transform& node = GetTransform();
  if (layerMask > 0) {
    const engine::physics::CapsuleCollider* capsule = _capsule.Get();
    // Without a body there is nothing to sweep, so a tested move counts as blocked.
    if (!capsule) return false;
    const float d = glm::length(motion);
    const Vector3 dir = d > engine::math::kNormalizeEpsilon ? motion / d : Vector3(0.0f);
    // The ray starts on the monster's axis, so the radius is added to get past its own body: a
    // motion of 0.2 with radius 1 looks 1.2 ahead, plus the margin. When it hits, the sweep is
    // skipped and hit holds the ray's result.
    if (_radius > kLargeRadius &&
        engine::physics::Physics::Raycast(node.Position() + kKneeHeight * engine::math::kUp, dir, hit,
                                          d + _radius + BattleConfig::PawnMinDistance, layerMask)) {
      return false;
    }
    // The margin is added to the tested length but not to the motion, so a completed move ends
    // with that much room left ahead.
    if (RaycastTool::CapsuleCastHit(*capsule, dir, d + BattleConfig::PawnMinDistance, layerMask, hit)) return false;
  }
  node.SetPosition(node.Position() + motion);
  // Counted after the position is set, so a distance listener finds the monster where the move
  // took it. Blocked moves return earlier and are not counted.
  if (MonsterMoveEventGen* counter = _moveEvent.get()) {
    // Held: a listener of the distance event may Dispose the monster.
    const std::shared_ptr<MonsterMoveEventGen> keep = _moveEvent;
    counter->Move(*this, motion);
  }
  // No member is read after the count, because its listener may have retired the monster.
  return true;
}

void MonsterScript::StartAim(engine::GameObject* target) {
  HOTFIX(StartAim, target);
  if (target) _aimTarget = target;
}

void MonsterScript::StopAim() {
  HOTFIX(StopAim);
  _aimTarget.Reset();
}

void MonsterScript::PauseAim(bool pause) {
  HOTFIX(PauseAim, pause);
  _pauseAim = pause;
  // While pausing, this step returns at once. When resuming it turns the monster within the call,
  // even during a movement, when Update itself would not aim.
  TryAim();
}

void MonsterScript::AimRatio(float ratio) {
  HOTFIX(AimRatio, ratio);
  _aimRatio = ratio;
}

void MonsterScript::TryAim() {
  HOTFIX(TryAim);
  const engine::GameObject* target = _aimTarget.Get();
  // Written as a negated comparison so that a ratio that is not a number stops the aim too.
  if (!target || _pauseAim || !(_aimRatio > 0)) return;
  engine::Transform& node = GetTransform();
  const Vector3 t = target->GetTransform().Position();
  const Vector3 p = node.Position();
  const Vector3 look(t.x - p.x, 0.0f, t.z - p.z);
  // Right on the target there is no heading to turn to: the monster holds its own.
  if (glm::length(look) <= engine::math::kNormalizeEpsilon) return;
  // Each step covers a share of the angle still left. At ratio 1 the share is 0.3, so a gap of 90
  // degrees shrinks to 63, then to about 44.
  node.SetRotation(engine::math::Slerp(node.Rotation(), engine::math::LookRotation(look), _aimRatio * AimRotateSpeed));
}

void MonsterScript::Rotate(Vector3 dir, float time) {
  HOTFIX(Rotate, dir, time);
  engine::Transform& node = GetTransform();
  // The height part of dir is kept, so a slanted dir tilts the monster, unlike the level turn of
  // TryAim.
  engine::Tween::LookAt(node, node.Position() + dir, time).SetEase(engine::Ease::Linear);
}

void MonsterScript::EnableCollide(bool enable) {
  HOTFIX(EnableCollide, enable);
  if (engine::physics::CapsuleCollider* capsule = _capsule.Get()) capsule->SetEnabled(enable);
  // The reporter is switched here, not the melee collider itself.
  if (MonsterMeleeColliderScript* melee = _melee.Get()) melee->SetEnabled(enable);
}

bool MonsterScript::MeleeAttack(float distance, Vector3& position, Vector3& normal) {
  HOTFIX(MeleeAttack, distance, position, normal);
  // Both outputs are set before the first return, so a caller never reads old values after a miss.
  position = Vector3(0.0f);
  normal = Vector3(0.0f);
  const engine::physics::CapsuleCollider* capsule = _capsule.Get();
  if (!capsule) return false;
  RaycastHit hit;
  // With radius 0.5 and distance 1 the sweep is 1.5 long. The mask holds the player's layer alone,
  // so walls in between do not stop it.
  if (!RaycastTool::CapsuleCastHit(*capsule, GetTransform().Forward(), _radius + distance, LayerMask(Layer::Player),
                                   hit)) {
    return false;
  }
  position = hit.point;
  normal = hit.normal;
  return true;
}

void MonsterScript::FollowAnchor(engine::GameObject* anchor) {
  HOTFIX(FollowAnchor, anchor);
  _followAnchor = anchor;
}

MonsterScript* MonsterScript::FindOwner(engine::GameObject* from) {
  HOTFIX_STATIC(FindOwner, from);
  for (engine::Transform* t = from ? &from->GetTransform() : nullptr; t; t = t->Parent()) {
    const engine::GameObject& go = t->GetGameObject();
    // Tested before the monster on the same object, so an object carrying both gives none. The
    // search begins at `from` itself, not at its parent.
    if (go.GetComponent<MonsterLod>()) return nullptr;
    if (MonsterScript* monster = go.GetComponent<MonsterScript>()) return monster;
  }
  return nullptr;
}

void MonsterScript::Update() {
  HOTFIX(Update);
  if (!_ready) return;
  engine::Transform& node = GetTransform();
  if (const engine::GameObject* anchor = _followAnchor.Get(); anchor && !anchor->IsDestroying()) {
    const engine::Transform& at = anchor->GetTransform();
    node.SetPosition(at.Position());
    node.SetRotation(at.Rotation());
    // Returning here leaves a birth, movement or knock-back in place but frozen. A movement with
    // stop time 10 whose anchor is cleared at 12 gets no more steps: the next Update goes straight
    // to its end.
    return;
  }
  // Taken before anything is stepped, since a listener may destroy the monster and `this` could
  // then no longer be asked.
  const engine::Ref<MonsterScript> self(this);
  if (_born) {
    // Held for its step: BornOver drops it in the middle.
    const std::shared_ptr<IMonsterBorn> born = _born;
    born->Update();
    if (!StepGoesOn(self)) return;
  }
  if (_repulsed) {
    const std::shared_ptr<MonsterMoveRepulsed> repulsed = _repulsed;
    repulsed->Update();
    if (!StepGoesOn(self)) return;
    // Read again from the member, as a listener may have dropped the knock-back or put a new one
    // in its place during the step.
    if (_repulsed && _repulsed->IsOver()) _repulsed.reset();
  }
  // Looked at only after the birth and knock-back steps, so a movement started by one of their
  // listeners gets its first step in this same frame.
  if (!_move) {
    TryAim();
    return;
  }
  if (engine::Time::Now() < _stopTime) {
    // Keeps the movement alive through its own step, in which a listener may replace or drop it.
    // Nothing follows the step, so no further check is needed.
    const std::shared_ptr<IMonsterMove> move = _move;
    move->Update();
    return;
  }
  // Taken out of the member before the event: a movement that a listener starts in reply stays in
  // _move and is not lost.
  const std::shared_ptr<IMonsterMove> ended = std::move(_move);
  ended->Stop();
  // Switched off before the event as well, so that a listener calling StartMoveEvent for its next
  // movement leaves the counter running.
  if (_moveEvent) _moveEvent->Stop();
  onMoveEnd.Raise(true);
}

// This and the three getters below return a reference to the member itself. A caller that needs
// the object beyond the next change must copy the pointer.
const std::shared_ptr<IMonsterBorn>& MonsterScript::CurrentBorn() const {
  HOTFIX(CurrentBorn);
  return _born;
}

const std::shared_ptr<IMonsterMove>& MonsterScript::CurrentMove() const {
  HOTFIX(CurrentMove);
  return _move;
}

const std::shared_ptr<MonsterMoveRepulsed>& MonsterScript::CurrentRepulsed() const {
  HOTFIX(CurrentRepulsed);
  return _repulsed;
}

const std::shared_ptr<MonsterMoveEventGen>& MonsterScript::MoveEvent() const {
  HOTFIX(MoveEvent);
  return _moveEvent;
}

MonsterMeleeColliderScript* MonsterScript::Melee() const {
  HOTFIX(Melee);
  return _melee.Get();
}

engine::physics::CapsuleCollider* MonsterScript::Capsule() const {
  HOTFIX(Capsule);
  return _capsule.Get();
}

// Keeps its last value after a movement has ended or been dropped, so it means something only
// while CurrentMove is set.
float MonsterScript::StopTime() const {
  HOTFIX(StopTime);
  return _stopTime;
}

engine::GameObject* MonsterScript::AimTarget() const {
  HOTFIX(AimTarget);
  return _aimTarget.Get();
}

bool MonsterScript::AimPaused() const {
  HOTFIX(AimPaused);
  return _pauseAim;
}

float MonsterScript::GetAimRatio() const {
  HOTFIX(GetAimRatio);
  return _aimRatio;
}

float MonsterScript::MoveSpeedRate() const {
  HOTFIX(MoveSpeedRate);
  return _moveSpeedRate;
}

int MonsterScript::BlockMask() const {
  HOTFIX(BlockMask);
  return _blockMask;
}

engine::GameObject* MonsterScript::Anchor() const {
  HOTFIX(Anchor);
  return _followAnchor.Get();
}

bool MonsterScript::Ready() const {
  HOTFIX(Ready);
  return _ready;
}

// Not the opposite of Ready: before the first Init both are false.
bool MonsterScript::Disposed() const {
  HOTFIX(Disposed);
  return _disposed;
}

}  // namespace battle
