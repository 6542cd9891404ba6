// The debug view of physics: collider outlines in their layer's colour and the frame's
// casts over the drawn frame.

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/present/PhysicsDebugView.h"
#include "support/GlFixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::PhysicsDebugView;
using engine::Vector3;

using PhysicsDebugViewTest = testsupport::GlTest;

// How many pixels of a row have this colour.
int CountInRow(testsupport::GlTest& t, int y, Color32 c) {
  int n = 0;
  for (int x = 0; x < 160; ++x) n += testsupport::Near(t.Pixel(x, y), c, 4);
  return n;
}

TEST_F(PhysicsDebugViewTest, OutlinesInLayerColoursAndTheFramesCasts) {
  MakeCamera({0, 0, -10}, Color::Black());
  engine::GameObject& box = engine::GameObject::Create("Wall");
  box.SetLayer(8);
  box.AddComponent<engine::physics::BoxCollider>().SetSize({4, 4, 1});
  auto& view = E().System<PhysicsDebugView>();
  view.Start(*renderer_);
  Step();
  // The box's front and back edges: 4 of the 12 are rows at the top and bottom of it.
  const Color32 layer8 = PhysicsDebugView::LayerColor(8, false);
  EXPECT_GT(view.LineCount(), 11u);
  int topRow = 0;
  for (int y = 60; y < 120 && !topRow; ++y) {
    if (CountInRow(*this, y, layer8) > 20) topRow = y;
  }
  EXPECT_GT(topRow, 0) << "no outline in the layer's colour " << testsupport::Describe(layer8) << " " << SaveScreen("physics");
  EXPECT_NE(PhysicsDebugView::LayerColor(8, false), PhysicsDebugView::LayerColor(9, false));

  // A ray that hits the wall: red from its start to the wall; drawn for the frame it was cast in.
  class Caster : public engine::Component {
   public:
    void Update() override {
      engine::physics::RaycastHit hit;
      engine::physics::Physics::Raycast({-1, -1, -9}, {0, 0, 1}, hit, 20);
    }
  };
  engine::GameObject& caster = engine::GameObject::Create("Caster");
  caster.AddComponent<Caster>();
  Step();
  const size_t withRay = view.LineCount();
  int red = 0;
  for (int y = 0; y < 120; ++y) red += CountInRow(*this, y, Color32{255, 60, 50, 255});
  EXPECT_GT(red, 8) << SaveScreen("physics-ray");
  caster.SetActive(false);
  Step();
  EXPECT_EQ(view.LineCount() + 1, withRay) << "the ray is gone once nothing casts";
}

}  // namespace
