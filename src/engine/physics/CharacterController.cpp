/*
 * Moves an upright capsule through the collision world by sweeping it. Move pushes the capsule out
 * of overlaps, slides a thinner copy along what it hits, and may replace that result with
 * TryStep's when something blocks it sideways. It then pushes out once more, shifts the transform
 * by the net change and stores the contact flags that IsGrounded and Flags read.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/CollisionWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/scene/Transform.h"

namespace engine::physics {

namespace {

using geom::dvec3;

constexpr int kDepenetrationRounds = 4;
const dvec3 kUpward(0, 1, 0);

dvec3 Horizontal(const dvec3& v) { return {v.x, 0, v.z}; }

}  // namespace

CharacterController::CharacterController() { HOTFIX_CTOR(); }

float CharacterController::Radius() const {
  HOTFIX(Radius); return radius_; }
void CharacterController::SetRadius(float radius) {
  HOTFIX(SetRadius, radius);
  radius_ = std::max(radius, 0.0f);
  ShapeChanged();
}
float CharacterController::Height() const {
  HOTFIX(Height); return height_; }
void CharacterController::SetHeight(float height) {
  HOTFIX(SetHeight, height);
  height_ = std::max(height, 0.0f);
  ShapeChanged();
}
Vector3 CharacterController::Center() const {
  HOTFIX(Center); return center_; }
void CharacterController::SetCenter(Vector3 center) {
  HOTFIX(SetCenter, center);
  center_ = center;
  ShapeChanged();
}
float CharacterController::SkinWidth() const {
  HOTFIX(SkinWidth); return skinWidth_; }
void CharacterController::SetSkinWidth(float width) {
  HOTFIX(SetSkinWidth, width); skinWidth_ = std::max(width, 0.0f); }
float CharacterController::StepOffset() const {
  HOTFIX(StepOffset); return stepOffset_; }
void CharacterController::SetStepOffset(float offset) {
  HOTFIX(SetStepOffset, offset); stepOffset_ = std::max(offset, 0.0f); }
float CharacterController::SlopeLimit() const {
  HOTFIX(SlopeLimit); return slopeLimit_; }
void CharacterController::SetSlopeLimit(float degrees) {
  HOTFIX(SetSlopeLimit, degrees); slopeLimit_ = std::clamp(degrees, 0.0f, 90.0f); }
bool CharacterController::IsGrounded() const {
  // Answers from the last stored flags; the ground is not probed here.
  HOTFIX(IsGrounded); return Any(flags_ & CollisionFlags::Below); }
CollisionFlags CharacterController::Flags() const {
  HOTFIX(Flags); return flags_; }

geom::Shape CharacterController::ShapeFor(const Matrix4x4& m) const {
  const Frame f = Frame::Of(m);
  const double radius = double(radius_) * std::max(f.scale.x, f.scale.z);
  const double reach = std::max(double(height_) * 0.5 * f.scale.y - radius, 0.0);
  // The axis is world up, so the capsule stays upright however the object is turned.
  const dvec3 c = f.Point(center_, m), axis = kUpward * reach;
  return geom::MakeCapsule(c - axis, c + axis, radius);
}

CollisionFlags CharacterController::Classify(const dvec3& normal) const {
  // The limit becomes a bound on normal.y: at 60 degrees it is 0.5, so a normal with y 0.6 is
  // ground, -0.6 a ceiling and 0.3 a side.
  const double limit = std::cos(double(slopeLimit_) * 3.14159265358979323846 / 180.0);
  if (normal.y > limit) return CollisionFlags::Below;
  if (normal.y < -limit) return CollisionFlags::Above;
  return CollisionFlags::Sides;
}

CollisionFlags CharacterController::Slide(geom::Shape& shape, dvec3 motion, bool& blockedSideways) {
  CollisionWorld& world = *World();
  const double skin = std::min(double(skinWidth_), shape.radius);
  CollisionFlags flags = CollisionFlags::None;
  dvec3 previous(0.0);
  for (int i = 0; i < kMaxSlides; ++i) {
    const double len = glm::length(motion);
    if (len < 1e-7) break;
    const dvec3 dir = motion / len;
    geom::Contact hit;
    // The sweep looks a skin further than the motion so that a surface just beyond its end still
    // keeps its gap.
    if (!world.SweepBlocking(*this, shape, dir, len + skin, hit)) {
      shape.center += motion;
      break;
    }
    // Stop where the gap to the surface, across it, is the skin: the whole capsule then
    // touches it, and the next sweep starts clear of it.
    const double along = std::max(-glm::dot(dir, hit.normal), 1e-3);
    // With skin 0.1 and a hit at 0.5, travel is 0.4 head on and about 0.36 at 45 degrees. The
    // floor of 0.001 above avoids dividing by almost zero on grazing hits, and the clamp prevents
    // moving backwards.
    const double travel = std::clamp(hit.distance - skin / along, 0.0, len);
    shape.center += dir * travel;
    motion = dir * (len - travel);
    const CollisionFlags kind = Classify(hit.normal);
    flags = flags | kind;
    dvec3 plane = hit.normal;
    if (kind == CollisionFlags::Below) {
      motion.y = std::max(motion.y, 0.0);  // standing: no sliding down what can be stood on
    } else if (kind == CollisionFlags::Sides) {
      if (glm::length(Horizontal(motion)) > 1e-9) blockedSideways = true;
      const dvec3 h = Horizontal(hit.normal);
      // Flattening the normal stops horizontal motion from turning into a climb: (1, 0, 0) against
      // (-0.8, 0.6, 0) would leave (0.36, 0.48, 0), but against (-1, 0, 0) leaves nothing.
      // Downward motion keeps the true normal and can slide down the slope.
      if (motion.y >= 0 && glm::length(h) > 1e-9) plane = glm::normalize(h);  // no climbing a steep wall
    }
    motion -= plane * glm::dot(motion, plane);
    // In a corner the second surface must not send the rest back into the first: keep to
    // the crease between them.
    if (glm::dot(motion, previous) < 0) {
      // Nearly parallel planes have no crease, so the motion ends there.
      dvec3 crease = glm::cross(previous, plane);
      const double c = glm::length(crease);
      motion = c > 1e-9 ? crease / c * glm::dot(motion, crease / c) : dvec3(0.0);
    }
    previous = plane;
  }
  return flags;
}

bool CharacterController::TryStep(geom::Shape& shape, const dvec3& horizontal, CollisionFlags& flags) {
  CollisionWorld& world = *World();
  const double skin = std::min(double(skinWidth_), shape.radius);
  // Works on a copy, so a failed step leaves the caller's shape and flags untouched.
  geom::Shape s = shape;
  geom::Contact hit;
  double lift = stepOffset_;
  // A low ceiling limits the lift: offset 0.3, skin 0.05 and a hit at 0.2 give 0.15.
  if (world.SweepBlocking(*this, s, kUpward, lift + skin, hit)) lift = std::clamp(hit.distance - skin, 0.0, lift);
  s.center.y += lift;
  bool blocked = false;
  CollisionFlags stepped = Slide(s, horizontal, blocked);
  if (!world.SweepBlocking(*this, s, -kUpward, lift + skin, hit) || Classify(hit.normal) != CollisionFlags::Below) {
    return false;  // nothing to stand on up there
  }
  s.center.y -= std::max(hit.distance - skin, 0.0);
  shape = s;
  flags = stepped | CollisionFlags::Below;
  return true;
}

CollisionFlags CharacterController::Move(Vector3 motionIn) {
  HOTFIX(Move, motionIn);
  // Slide and TryStep dereference World(), so this check has to come first.
  if (!InWorld()) {
    flags_ = CollisionFlags::None;
    return flags_;
  }
  CollisionWorld& world = *World();
  world.SyncIfAutomatic();
  const dvec3 motion(motionIn);
  const geom::Shape start = CurrentShape();
  geom::Shape full = start;
  full.center += world.Depenetrate(*this, full, kDepenetrationRounds);

  // Capping at half the radius keeps this skin equal to the one Slide works out from the thinner
  // shape: radius 0.5 and skin width 0.4 give 0.25 in both places. Slide aims to leave that gap,
  // which puts the full capsule's surface against the obstacle.
  const double skin = std::min(double(skinWidth_), full.radius * 0.5);
  geom::Shape shrunk = full;
  shrunk.radius = full.radius - skin;
  geom::Shape slid = shrunk;
  bool blockedSideways = false;
  CollisionFlags flags = Slide(slid, motion, blockedSideways);
  const dvec3 horizontal = Horizontal(motion);
  if (blockedSideways && stepOffset_ > 0 && motion.y <= 0 && glm::length(horizontal) > 1e-7) {
    geom::Shape stepped = shrunk;
    CollisionFlags stepFlags = CollisionFlags::None;
    // Taken only when it gets further than sliding did.
    if (TryStep(stepped, horizontal, stepFlags) &&
        glm::dot(Horizontal(stepped.center - slid.center), horizontal) > 1e-9) {
      slid = stepped;
      flags = stepFlags;
    }
  }
  full.center = slid.center;
  full.center += world.Depenetrate(*this, full, kDepenetrationRounds);

  const dvec3 delta = full.center - start.center;
  if (glm::length(delta) > 0) {
    Transform& t = GetTransform();
    // Added as a difference because the capsule's centre need not be the transform's position.
    t.SetPosition(t.Position() + Vector3(delta));
    world.SyncCollider(*this);
  }
  flags_ = flags;
  return flags;
}

}  // namespace engine::physics
