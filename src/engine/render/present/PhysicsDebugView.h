#pragma once
// The debug view of physics (`ironvale run --debug-physics`): over every drawn frame, the
// outline of each collider in the colour of its layer (triggers paler), and the casts of
// the frame: the path of each from its start, green to where it looked when it missed,
// red to where it hit, with the cast shape drawn where it stopped. Seen through the main
// camera (tagged "MainCamera"), else the first enabled camera.

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/Color.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {
class Engine;

namespace physics::geom {
struct Shape;
}

class PhysicsDebugView final : public EngineSystem {
 public:
  explicit PhysicsDebugView(Engine& engine) : engine_(engine) {}
  // Starts drawing over `renderer`'s frames; casts are recorded from now on.
  void Start(gl::GlRenderer& renderer);
  // The colour of a layer's outlines: a hue per layer, far apart for neighbours.
  static Color32 LayerColor(int layer, bool trigger);
  // The lines of the last drawn overlay, for tests.
  size_t LineCount() const { return lines_.size() / 2; }

  void OnRender() override;

 private:
  void Outline(const physics::geom::Shape& s, Color32 c);
  void Circle(Vector3 centre, Vector3 u, Vector3 v, float radius, Color32 c);
  void Line(Vector3 a, Vector3 b, Color32 c);

  Engine& engine_;
  gl::GlRenderer* renderer_ = nullptr;
  std::vector<gl::GlRenderer::LineVertex> lines_;
};

}  // namespace engine
