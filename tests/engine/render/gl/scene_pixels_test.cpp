// What cameras draw, read back as pixels: meshes, viewports, depth order, culling, render
// textures, strips and particles, and how draws batch.

#include <gtest/gtest.h>

#include "support/GlFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Shader.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::PrimitiveType;
using engine::Vector3;
using testsupport::GlTest;

using ScenePixelsTest = GlTest;

using testsupport::kBlue;
using testsupport::kGreen;
using testsupport::kRed;

// The cube faces the camera along z and covers only the middle of the 160 by 120 screen, so the
// centre checks the material while two opposite corners check the clear colour.
TEST_F(ScenePixelsTest, ARedCubeAtTheOriginIsRedAtTheCentreOverTheClearColour) {
  MakeCamera({0, 0, -5}, Color::Blue());
  engine::GameObject& cube = engine::GameObject::CreatePrimitive(PrimitiveType::Cube);
  // GetMaterial gives this renderer its own copy, so the new shader and colour stay off the
  // default material that the primitives share.
  engine::Material* material = cube.GetComponent<engine::MeshRenderer>()->GetMaterial();
  material->SetShaderName("Unlit/Color");
  material->SetColor("_Color", Color::Red());
  Step();
  EXPECT_COLOR_NEAR(Centre(), kRed, 2) << SaveScreen("cube");
  EXPECT_COLOR_NEAR(Pixel(2, 2), kBlue, 2);
  EXPECT_COLOR_NEAR(Pixel(157, 117), kBlue, 2);
  const engine::RenderStats& stats = renderer_->Stats();
  EXPECT_EQ(stats.drawCalls, 1);
  // Six faces of two triangles each. The back faces count too, as culling them happens after the
  // draw is submitted.
  EXPECT_EQ(stats.triangles, 12);
}

// The eye sits off all three axes, so after LookAt it sees the +x, +y and -z faces at once. The
// test asks for uneven light, not for exact shades, which leaves the lighting formula free to
// change.
TEST_F(ScenePixelsTest, TheStandardShaderLightsFacesUnevenly) {
  engine::Camera& camera = MakeCamera({1.6f, 1.6f, -2.2f}, Color::Black());
  camera.GetGameObject().GetTransform().LookAt(Vector3(0.0f));
  MakePrimitive(PrimitiveType::Cube, "Standard", Color::White());
  Step();
  // Three faces show; lit by one light they differ, none black, none the clear colour.
  std::set<int> shades;
  for (auto [x, y] : {std::pair{70, 70}, std::pair{90, 70}, std::pair{80, 45}}) {
    const Color32 c = Pixel(x, y);
    EXPECT_GT(testsupport::Lightness(c), 60) << x << "," << y << " " << testsupport::Describe(c) << " " << SaveScreen("standard");
    // Dividing by 8 puts close shades in one bucket: 200 and 207 both give 25, while 208 gives 26.
    // Faces that differ only by rounding or noise therefore do not count as different.
    shades.insert(testsupport::Lightness(c) / 8);
  }
  // Two of the three samples may match, for example two faces that get ambient light only; a
  // single bucket would mean flat lighting.
  EXPECT_GE(shades.size(), 2u) << SaveScreen("standard");
}

// Nothing is stepped or drawn here; the test looks only at the components that CreatePrimitive
// attaches. A new primitive type needs a row of its own, since the table is not derived from the
// enum.
TEST_F(ScenePixelsTest, PrimitivesComeWithTheirMeshTheDefaultMaterialAndACollider) {
  // kind, collider type, triangles drawn at least
  struct Row {
    PrimitiveType type;
    const char* collider;
  };
  // The collider need not have the shape's own name: a cylinder carries a capsule, and the flat
  // plane and quad carry boxes.
  const Row rows[] = {{PrimitiveType::Cube, "BoxCollider"},        {PrimitiveType::Sphere, "SphereCollider"},
                      {PrimitiveType::Capsule, "CapsuleCollider"}, {PrimitiveType::Cylinder, "CapsuleCollider"},
                      {PrimitiveType::Plane, "BoxCollider"},       {PrimitiveType::Quad, "BoxCollider"}};
  std::shared_ptr<engine::Material> first;
  for (const Row& r : rows) {
    engine::GameObject& go = engine::GameObject::CreatePrimitive(r.type);
    const auto* filter = go.GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(filter && filter->SharedMesh());
    // Equality here means the same mesh object, not an equal one: objects of one type share their
    // geometry instead of each holding a copy.
    EXPECT_EQ(filter->SharedMesh(), engine::Mesh::GetPrimitive(r.type));
    EXPECT_EQ(go.Name(), filter->SharedMesh()->Name());
    // SharedMaterial is read rather than GetMaterial, which would hand out a copy belonging to
    // this renderer and defeat the identity check below.
    const auto* renderer = go.GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->SharedMaterial());
    EXPECT_EQ(renderer->SharedMaterial()->ShaderName(), "Standard");
    // The first row sets the reference and so compares with itself; the five after it do the real
    // checking.
    if (!first) first = renderer->SharedMaterial();
    EXPECT_EQ(renderer->SharedMaterial(), first) << "every primitive shares the default material";
    bool found = false;
    for (const auto& c : go.Components()) found = found || c->TypeName() == r.collider;
    EXPECT_TRUE(found) << go.Name() << " has no " << r.collider;
    EXPECT_GT(filter->SharedMesh()->Geometry().TriangleCount(), 0u);
  }
}

// Four closed shapes times four eyes make 16 scenes. Plane and Quad are left out because a flat
// shape is seen edge-on or from behind by some of these eyes.
TEST_F(ScenePixelsTest, EveryPrimitiveFacesTheCameraFromEverySide) {
  // Culling drops back faces: a primitive wound the wrong way shows nothing or its inside.
  for (PrimitiveType type : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
    // The last eye is 0.01 off the vertical: looking straight down would make the view direction
    // parallel to the up axis, which leaves LookAt without a defined sideways direction.
    for (Vector3 eye : {Vector3(0, 0, -6), Vector3(0, 0, 6), Vector3(6, 0, 0), Vector3(0, 6, 0.01f)}) {
      // Each pair starts from a new scene, set up by hand because gtest runs SetUp just once per
      // test. Otherwise the cameras and shapes of earlier pairs would still be drawing.
      Restart();
      SetUp();
      engine::Camera& camera = MakeCamera(eye, Color::Black());
      camera.GetGameObject().GetTransform().LookAt(Vector3(0.0f));
      MakePrimitive(type, "Unlit/Color", Color::Red());
      Step();
      EXPECT_COLOR_NEAR(Centre(), kRed, 2) << int(type) << " from " << eye.x << "," << eye.y << "," << eye.z << " "
                                           << SaveScreen("faces");
    }
  }
}

// Brightness is compared before and after the rim is turned on, on the same two pixels, so the
// result does not depend on how the scene happens to light the sphere.
TEST_F(ScenePixelsTest, AWhiteRimLightsTheOutlineOfAUnit) {
  MakeCamera({0, 0, -3}, Color::Black());
  engine::GameObject& unit = MakePrimitive(PrimitiveType::Sphere, "Ironvale/Units_Rim", Color::Gray(), "Unit");
  engine::Material* material = unit.GetComponent<engine::MeshRenderer>()->GetMaterial();
  // The sphere's screen radius at this distance is about 17 pixels: 15 is near its outline.
  auto edge = [&] { return testsupport::Lightness(Pixel(80 + 15, 60)); };
  // Both lambdas read the screen when called, so they give the values of the latest frame; the
  // first frame's must be saved in variables before the material changes.
  auto middle = [&] { return testsupport::Lightness(Centre()); };
  Step();
  const int edgeOff = edge(), middleOff = middle();
  material->SetColor("_RimColor", Color::White());
  material->SetFloat("_RimPower", 2);
  Step();
  EXPECT_GT(edge(), edgeOff + 60) << "outline " << edgeOff << " -> " << edge() << " " << SaveScreen("rim");
  EXPECT_NEAR(middle(), middleOff, 24) << "the middle faces the eye and keeps its colour";
}

// In GL a clear ignores the viewport and obeys only the scissor box. A camera that set its
// viewport alone would paint the whole screen green, and the two right-hand pixels catch that.
TEST_F(ScenePixelsTest, AViewportLeavesTheRestOfTheScreenAlone) {
  engine::Camera& under = MakeCamera({0, 0, -5}, Color::Blue(), "Under");
  // The full-screen camera must draw first, or its own clear would wipe out the left half.
  under.SetDepth(-1);
  engine::Camera& left = MakeCamera({0, 0, -5}, Color::Green(), "Left");
  left.SetRect({0, 0, 0.5f, 1});
  Step();
  EXPECT_COLOR_NEAR(Pixel(20, 60), kGreen, 2) << SaveScreen("viewport");
  // Half of 160 columns is 80, so columns 0 to 79 belong to the left camera. Testing 79 and 80
  // pins the border to the exact pixel.
  EXPECT_COLOR_NEAR(Pixel(79, 60), kGreen, 2);
  EXPECT_COLOR_NEAR(Pixel(80, 60), kBlue, 2);
  EXPECT_COLOR_NEAR(Pixel(150, 60), kBlue, 2);
}

TEST_F(ScenePixelsTest, CamerasDrawInDepthOrderAndByTheirCullingMasks) {
  engine::Camera& back = MakeCamera({0, 0, -5}, Color::Blue(), "Back");
  engine::Camera& front = MakeCamera({0, 0, -5}, Color::Black(), "Front");
  // Only the depth is cleared. The cube's front face is 4.5 units away and the quad 7, so with the
  // back camera's depth values kept the quad would fail the depth test and the centre would stay
  // red.
  front.SetClearFlags(engine::CameraClearFlags::Depth);
  back.SetDepth(0);
  front.SetDepth(1);
  // A mask has one bit per layer: bit 0 admits the cube on the default layer, bit 8 the quad once
  // it is moved to layer 8.
  back.SetCullingMask(1 << 0);
  front.SetCullingMask(1 << 8);
  engine::GameObject& red = MakePrimitive(PrimitiveType::Cube, "Unlit/Color", Color::Red(), "Red");
  engine::GameObject& green = MakePrimitive(PrimitiveType::Quad, "Unlit/Color", Color::Green(), "Green");
  green.SetLayer(8);
  green.GetTransform().SetPosition({0, 0, 2});  // behind the cube, but drawn by the later camera after a depth clear
  red.GetTransform().SetPosition({0, 0, 0});
  Step();
  EXPECT_COLOR_NEAR(Centre(), kGreen, 2) << SaveScreen("depth-order");
  // The back camera alone: the green quad is not on its layers.
  front.SetEnabled(false);
  Step();
  EXPECT_COLOR_NEAR(Centre(), kRed, 2) << SaveScreen("culling");
}

TEST_F(ScenePixelsTest, ACameraDrawsIntoItsTargetTextureWhichAnotherDrawsWith) {
  auto target = *engine::RenderTexture::Create(64, 64, 16);
  engine::Camera& offscreen = MakeCamera({0, 0, -5}, Color::Green(), "Offscreen");
  offscreen.SetTargetTexture(target);
  // The lower depth makes this camera draw before the screen camera, so the board samples a target
  // filled in the same frame.
  offscreen.SetDepth(-1);
  // The mask also keeps the board out of this pass. Drawing the board here would sample the
  // texture being rendered into, which GL leaves undefined.
  offscreen.SetCullingMask(1 << 9);
  engine::GameObject& cube = MakePrimitive(PrimitiveType::Cube, "Unlit/Color", Color::Red(), "Cube");
  cube.SetLayer(9);
  cube.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});

  engine::Camera& screen = MakeCamera({0, 0, -1}, Color::Blue(), "Screen");
  screen.SetCullingMask(1 << 0);
  engine::GameObject& board = MakePrimitive(PrimitiveType::Quad, "Unlit/Texture", Color::White(), "Board");
  board.GetComponent<engine::MeshRenderer>()->GetMaterial()->SetTexture("_MainTex", target);
  board.GetTransform().SetLocalScale({1.2f, 1.2f, 1});
  Step();
  // The quad shows the target: red in its middle, the target's green clear around it.
  EXPECT_COLOR_NEAR(Centre(), kRed, 3) << SaveScreen("target");
  // This pixel is still on the board but well outside the half-size cube in the picture, so it
  // must show the target's clear colour.
  EXPECT_COLOR_NEAR(Pixel(80 + 35, 60), kGreen, 3) << SaveScreen("target");
  EXPECT_COLOR_NEAR(Pixel(2, 2), kBlue, 2);
  EXPECT_TRUE(target->IsCreated());
}

// Batching is checked in three stages: one shared material, untouched copies of it, then one
// changed copy. The draw count must follow the materials that really differ.
TEST_F(ScenePixelsTest, DrawCallsGrowWithMaterialsNotObjects) {
  engine::Camera& camera = MakeCamera({0, 0, -30}, Color::Black());
  camera.SetFarClipPlane(100);
  auto shared = std::make_shared<engine::Material>("Unlit/Color");
  shared->SetColor("_Color", Color::Red());
  std::vector<engine::MeshRenderer*> renderers;
  for (int i = 0; i < 100; ++i) {
    engine::GameObject& go = engine::GameObject::Create("Box");
    // The remainder picks the column and the integer division the row: box 37 lands in column 7,
    // row 3, at (3.5, -2.5). A spacing of 1.5 leaves gaps between the unit cubes.
    go.GetTransform().SetPosition({float(i % 10) * 1.5f - 7, float(i / 10) * 1.5f - 7, 0});
    go.AddComponent<engine::MeshFilter>().SetSharedMesh(engine::Mesh::GetPrimitive(PrimitiveType::Cube));
    auto& r = go.AddComponent<engine::MeshRenderer>();
    r.SetSharedMaterial(shared);
    renderers.push_back(&r);
  }
  Step();
  EXPECT_EQ(renderer_->Stats().drawCalls, 1);
  // 100 cubes of 12 triangles. The sum also proves that no box was dropped as out of view, which
  // would make a low draw count meaningless.
  EXPECT_EQ(renderer_->Stats().triangles, 1200);
  // Own copies that nobody changed draw with the shared material.
  for (auto* r : renderers) r->GetMaterial();
  Step();
  // The count is again 1, not 2, so the statistics restart with each frame.
  EXPECT_EQ(renderer_->Stats().drawCalls, 1);
  // One changed copy is a second material: two draws, and the changed box shows it.
  renderers[0]->GetMaterial()->SetColor("_Color", Color::Green());
  Step();
  // The 99 unchanged copies still go together in one draw, and the green box needs the second.
  EXPECT_EQ(renderer_->Stats().drawCalls, 2);
}

// No material is assigned, so the line's own colours have to reach the screen. Both ends are red,
// which makes the blend at the centre red too.
TEST_F(ScenePixelsTest, ALineRendererDrawsAStripAcrossTheScreen) {
  MakeCamera({0, 0, -5}, Color::Black());
  engine::GameObject& go = engine::GameObject::Create("Line");
  auto& line = go.AddComponent<engine::LineRenderer>();
  line.SetPositions({{-3, 0, 0}, {3, 0, 0}});
  line.SetStartWidth(0.3f);
  line.SetEndWidth(0.3f);
  line.SetStartColor(Color::Red());
  line.SetEndColor(Color::Red());
  Step();
  EXPECT_COLOR_NEAR(Centre(), kRed, 3) << SaveScreen("line");
  // 40 rows away from the line, which catches a strip drawn far too wide.
  EXPECT_COLOR_NEAR(Pixel(80, 100), (Color32{0, 0, 0, 255}), 2);
}

TEST_F(ScenePixelsTest, ParticlesAreQuadsFacingTheCamera) {
  MakeCamera({0, 0, -5}, Color::Black());
  engine::GameObject& go = engine::GameObject::Create("Sparks");
  auto& ps = go.AddComponent<engine::ParticleSystem>();
  // With no speed the particles stay at the emitter, and with no emission rate the three from Emit
  // are the only ones, so the centre pixel is predictable.
  ps.SetStartSpeed(0);
  ps.SetStartSize(1);
  ps.SetStartColor(Color::Green());
  ps.SetRateOverTime(0);
  go.AddComponent<engine::ParticleSystemRenderer>();
  ps.Emit(3);
  Step();
  EXPECT_COLOR_NEAR(Centre(), kGreen, 3) << SaveScreen("particles");
  EXPECT_COLOR_NEAR(Pixel(2, 2), (Color32{0, 0, 0, 255}), 2);
}

TEST_F(ScenePixelsTest, ASkinnedMeshIsPlacedByItsRootBone) {
  MakeCamera({0, 0, -5}, Color::Black());
  engine::GameObject& body = engine::GameObject::Create("Body");
  engine::GameObject& root = engine::GameObject::Create("Root");
  // The root is not a child of the body, which stays at the origin. A renderer that used its own
  // object's transform would draw the cube over the centre.
  root.GetTransform().SetPosition({1.5f, 0, 0});
  auto& skinned = body.AddComponent<engine::SkinnedMeshRenderer>();
  skinned.SetSharedMesh(engine::Mesh::GetPrimitive(PrimitiveType::Cube));
  auto material = std::make_shared<engine::Material>("Unlit/Color");
  material->SetColor("_Color", Color::Red());
  skinned.SetSharedMaterial(material);
  skinned.SetRootBone(&root.GetTransform());
  Step();
  // 1.5 units right of the centre at 5 units: about 26 pixels; the centre stays clear.
  EXPECT_COLOR_NEAR(Pixel(80 + 26, 60), kRed, 2) << SaveScreen("skinned");
  EXPECT_COLOR_NEAR(Centre(), (Color32{0, 0, 0, 255}), 2);
}

TEST_F(ScenePixelsTest, ATrailDrawsBehindItsMovingObject) {
  MakeCamera({0, 0, -5}, Color::Black());
  engine::GameObject& go = engine::GameObject::Create("Bullet");
  auto& trail = go.AddComponent<engine::TrailRenderer>();
  trail.SetStartWidth(0.3f);
  trail.SetEndWidth(0.3f);
  trail.SetStartColor(Color::Green());
  trail.SetEndColor(Color::Green());
  // Seventeen positions, one frame each, so the trail can grow point by point. The object passes
  // the centre on the ninth and moves on for eight more frames; green there at the end shows that
  // the trail lasts. The object has no mesh that could colour the pixel itself.
  for (float x = -2; x <= 2.01f; x += 0.25f) {
    go.GetTransform().SetPosition({x, 0, 0});
    Step();
  }
  EXPECT_COLOR_NEAR(Centre(), kGreen, 3) << SaveScreen("trail");
  EXPECT_COLOR_NEAR(Pixel(80, 100), (Color32{0, 0, 0, 255}), 2);
}

// The outcomes are distinct: black if the buffer never ran, red if the cube kept its own material,
// green if the override was used.
TEST_F(ScenePixelsTest, ACommandBufferDrawsARendererWithAnotherMaterial) {
  engine::Camera& camera = MakeCamera({0, 0, -5}, Color::Black());
  camera.SetCullingMask(0);  // the camera itself draws nothing
  engine::GameObject& cube = MakePrimitive(PrimitiveType::Cube, "Unlit/Color", Color::Red(), "Cube");
  auto green = std::make_shared<engine::Material>("Unlit/Color");
  green->SetColor("_Color", Color::Green());
  auto buffer = std::make_shared<engine::CommandBuffer>();
  // The draw names its renderer directly, so the camera's empty culling mask does not filter it
  // out.
  buffer->DrawRenderer(cube.GetComponent<engine::MeshRenderer>(), green);
  camera.AddCommandBuffer(engine::CameraEvent::AfterForwardOpaque, buffer);
  Step();
  EXPECT_COLOR_NEAR(Centre(), kGreen, 2) << SaveScreen("draw-renderer");
}

TEST_F(ScenePixelsTest, AReplacementShaderWithATagDrawsOnlyTheRenderersOfItsKind) {
  // An opaque red cube on the left, a transparent green one on the right, seen by a
  // camera kept out of the frame and rendered by hand with Unlit/Color ("Opaque") in
  // place of every shader; the materials' colours stay.
  engine::Camera& camera = MakeCamera({0, 0, -5}, Color::Blue());
  // A disabled camera takes no part in Step, so what it shows comes from the explicit render calls
  // below.
  camera.SetEnabled(false);
  engine::GameObject& opaque = MakePrimitive(PrimitiveType::Cube, "Unlit/Color", Color::Red(), "Opaque");
  opaque.GetTransform().SetPosition({-1.2f, 0, 0});
  engine::GameObject& clear = MakePrimitive(PrimitiveType::Cube, "Unlit/Transparent", Color::Green(), "Transparent");
  clear.GetTransform().SetPosition({1.2f, 0, 0});
  engine::Shader* replacement = engine::Shader::Find("Unlit/Color");
  ASSERT_NE(replacement, nullptr);
  Step();
  // columns: the tag, whether the transparent cube is drawn
  const std::pair<const char*, bool> cases[] = {{"RenderType", false}, {"", true}};
  for (const auto& [tag, transparentDrawn] : cases) {
    SCOPED_TRACE(tag);
    camera.RenderWithShader(replacement, tag);
    // Pixel keeps the image it read for a frame, and rendering by hand does not advance the frame.
    // Without this reset the second case would be checked against the first case's picture.
    pixelsFrame_ = -1;  // read the screen again
    EXPECT_COLOR_NEAR(Pixel(80 - 30, 60), kRed, 3) << SaveScreen("replaced");
    // Where the transparent cube is skipped, the camera's blue clear shows in its place.
    EXPECT_COLOR_NEAR(Pixel(80 + 30, 60), transparentDrawn ? kGreen : kBlue, 3) << SaveScreen("replaced");
  }
}

}  // namespace
