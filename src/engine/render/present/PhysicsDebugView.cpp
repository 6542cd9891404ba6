/*
 * Draws the physics world as coloured lines over the rendered frame. Start keeps the renderer and
 * turns on cast recording; OnRender then rebuilds lines_ from the world's bodies and recorded
 * casts and hands the list to the renderer with a chosen camera. Outline breaks a shape into
 * circles and edges, which all end up as vertex pairs appended by Line. Coordinates stay in world
 * space, since the camera is passed along with the lines.
 */
#include "engine/render/present/PhysicsDebugView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
constexpr int kSegments = 20;
constexpr std::string_view kMainCameraTag = "MainCamera";
}  // namespace

void PhysicsDebugView::Start(gl::GlRenderer& renderer) {
  renderer_ = &renderer;
  physics::CollisionWorld::Current().SetRecordCasts(true);
}

// The hue runs over six sectors, and x is the channel that rises or falls within a sector. Layer 1
// gives hue 3.708, so sector 3 with x = 0.292 and the colour (0, 0.292, 1); as a trigger it is
// mixed 55% towards white, to about (0.55, 0.68, 1).
Color32 PhysicsDebugView::LayerColor(int layer, bool trigger) {
  // Golden-ratio steps round the colour wheel.
  const float hue = std::fmod(float(layer) * 0.618034f, 1.0f) * 6.0f;
  const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
  Vector3 rgb;
  switch (int(hue)) {
    case 0: rgb = {1, x, 0}; break;
    case 1: rgb = {x, 1, 0}; break;
    case 2: rgb = {0, 1, x}; break;
    case 3: rgb = {0, x, 1}; break;
    case 4: rgb = {x, 0, 1}; break;
    default: rgb = {1, 0, x}; break;
  }
  if (trigger) rgb = glm::mix(rgb, Vector3(1.0f), 0.55f);
  return Color32::From(Color(rgb.x, rgb.y, rgb.z, 1));
}

void PhysicsDebugView::Line(Vector3 a, Vector3 b, Color32 c) {
  lines_.push_back({a, c});
  lines_.push_back({b, c});
}

// u and v must be perpendicular unit vectors, or the ring comes out skewed. The 20 segments turn
// 18 degrees each, and the last one ends back at the start point.
void PhysicsDebugView::Circle(Vector3 centre, Vector3 u, Vector3 v, float radius, Color32 c) {
  Vector3 previous = centre + u * radius;
  for (int i = 1; i <= kSegments; ++i) {
    const float a = float(i) / kSegments * 2.0f * math::kPi;
    const Vector3 p = centre + (u * std::cos(a) + v * std::sin(a)) * radius;
    Line(previous, p, c);
    previous = p;
  }
}

void PhysicsDebugView::Outline(const physics::geom::Shape& s, Color32 c) {
  using physics::geom::Core;
  const Vector3 centre(s.center);
  const float r = float(s.radius);
  const Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  switch (s.core) {
    case Core::Point:
      Circle(centre, x, y, r, c);
      Circle(centre, y, z, r, c);
      Circle(centre, z, x, r, c);
      break;
    case Core::Segment: {
      const Vector3 a(s.End0()), b(s.End1());
      Vector3 axis = b - a;
      const float length = glm::length(axis);
      // A segment whose ends coincide has no direction, and dividing by its length would give NaN,
      // so it is treated as upright.
      axis = length > 1e-6f ? axis / length : y;
      // The cross product with y shrinks to nothing as the axis nears y, so steep axes are crossed
      // with x instead. That keeps normalize away from a zero vector.
      const Vector3 u = glm::normalize(std::fabs(axis.y) < 0.9f ? glm::cross(axis, y) : glm::cross(axis, x));
      const Vector3 v = glm::cross(axis, u);
      Circle(a, u, v, r, c);
      Circle(b, u, v, r, c);
      for (Vector3 side : {u, -u, v, -v}) Line(a + side * r, b + side * r, c);
      // The rounded ends, seen from two sides.
      Circle(a, u, axis, r, c);
      Circle(b, u, axis, r, c);
      Circle(a, v, axis, r, c);
      Circle(b, v, axis, r, c);
      break;
    }
    case Core::Box: {
      Vector3 corner[8];
      for (int i = 0; i < 8; ++i) {
        const glm::dvec3 sign((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
        // The three bits of i pick the signs along the box's own axes: corner 5 (binary 101) is
        // +x, -y, +z.
        corner[i] = Vector3(s.center + s.axes * (sign * s.half));
      }
      for (int i = 0; i < 8; ++i) {
        for (int bit : {1, 2, 4}) {
          // An edge joins two corners that differ in one bit. Starting only from the corner with
          // that bit clear draws the 12 edges once each.
          if (!(i & bit)) Line(corner[i], corner[i | bit], c);
        }
      }
      break;
    }
  }
}

void PhysicsDebugView::OnRender() {
  if (!renderer_) return;
  physics::CollisionWorld& world = physics::CollisionWorld::Current();
  lines_.clear();
  world.ForEachBody([&](const physics::Collider& collider, const physics::geom::Shape& shape, bool trigger) {
    Outline(shape, LayerColor(collider.GetGameObject().Layer(), trigger));
  });
  const Color32 missed{60, 230, 90, 255}, hit{255, 60, 50, 255};
  for (const physics::CollisionWorld::CastRecord& cast : world.RecordedCasts()) {
    // A negative hitDistance marks a miss; a hit at distance 0, from a cast that starts in
    // contact, still counts as found.
    const bool found = cast.hitDistance >= 0;
    const float reach = found ? cast.hitDistance : cast.distance;
    const Vector3 start(cast.shape.center);
    Line(start, start + cast.direction * reach, found ? hit : missed);
    // Points and segments without a radius would outline as collapsed circles, so such casts show
    // only their path.
    if (cast.shape.radius > 0 || cast.shape.core == physics::geom::Core::Box) {
      physics::geom::Shape at = cast.shape;
      at.center += glm::dvec3(cast.direction) * double(reach);
      Outline(at, found ? hit : missed);
    }
  }
  // Recording goes on all the time, so without this the list would grow and old casts would be
  // drawn again next frame.
  world.ClearRecordedCasts();
  // Through the main camera, else the first enabled one.
  Camera* camera = nullptr;
  if (GameObject* main = GameObject::FindWithTag(kMainCameraTag)) camera = main->GetComponent<Camera>();
  if (!camera || !camera->IsActiveAndEnabled()) {
    camera = nullptr;
    for (Camera* c : engine_.FindObjectsOfType<Camera>()) {
      if (c->IsActiveAndEnabled()) {
        camera = c;
        break;
      }
    }
  }
  if (camera && !lines_.empty()) renderer_->DrawLines(*camera, lines_);
}

}  // namespace engine
