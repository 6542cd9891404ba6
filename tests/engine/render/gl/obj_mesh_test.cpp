// Meshes from OBJ files: what a file becomes, what is refused, and that it draws.

#include <gtest/gtest.h>

#include "engine/assets/AssetDecoding.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "support/GlFixture.h"

namespace {

using engine::Mesh;

// A unit square facing -z (the camera looking along +z sees its front), as a right-handed
// tool writes it: counter-clockwise seen from -z once x is mirrored; and a second object
// without normals.
constexpr const char* kObj = R"(# two objects
o Square
v -0.5 -0.5 0
v 0.5 -0.5 0
v 0.5 0.5 0
v -0.5 0.5 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 -1
f 1/1/1 4/4/1 3/3/1 2/2/1
o Triangle
v 0 0 1
v 1 0 1
v 0 1 1
f 5 6 7
)";

TEST(ObjMeshTest, ObjectsBecomeSubmeshesMirroredInX) {
  engine::Result<std::shared_ptr<Mesh>> m = Mesh::FromObj("Meshes/Shapes.obj", kObj);
  ASSERT_TRUE(m) << m.Error();
  const engine::MeshGeometry& g = (*m)->Geometry();
  EXPECT_EQ((*m)->Name(), "Shapes");
  ASSERT_EQ(g.submeshes.size(), 2u);
  EXPECT_EQ(g.submeshes[0].indexCount, 6u);  // the quad, triangulated
  EXPECT_EQ(g.submeshes[1].indexCount, 3u);
  EXPECT_EQ(g.positions.size(), 7u);
  // x mirrored: the file's (0.5, -0.5, 0) is at -0.5.
  EXPECT_EQ(g.positions[g.indices[0]].x, 0.5f);
  // The triangle had no normals: flat ones, at right angles to it.
  const engine::Vector3 n = g.normals[g.indices[6]];
  EXPECT_NEAR(std::abs(n.z), 1.0f, 1e-5f);
  EXPECT_EQ((*m)->Size(), engine::Vector3(2, 2, 2));
}

TEST(ObjMeshTest, BrokenFilesAreRefusedSayingWhy) {
  // text, what the failure says
  const std::pair<const char*, const char*> rows[] = {
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "does not have"},
      {"v 0 0 0\n", "no faces"},
      {"", "no faces"},
  };
  for (auto [text, why] : rows) {
    engine::Result<std::shared_ptr<Mesh>> m = Mesh::FromObj("Bad.obj", text);
    ASSERT_FALSE(m) << text;
    EXPECT_NE(m.Error().find(why), std::string::npos) << m.Error();
  }
}

using ObjPixelsTest = testsupport::GlTest;

TEST_F(ObjPixelsTest, AnObjMeshFromABundleEntryDrawsFacingTheCamera) {
  engine::Result<std::shared_ptr<engine::Object>> asset = engine::DecodeAsset("Meshes/Shapes.obj", engine::AssetBytes::Own(kObj), {});
  ASSERT_TRUE(asset) << asset.Error();
  auto mesh = std::dynamic_pointer_cast<Mesh>(*asset);
  ASSERT_TRUE(mesh);
  MakeCamera({0, 0, -3}, engine::Color::Black());
  engine::GameObject& go = MakePrimitive(engine::PrimitiveType::Cube, "Unlit/Color", engine::Color::Red(), "Shapes");
  go.GetComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
  Step();
  EXPECT_COLOR_NEAR(Centre(), (engine::Color32{255, 0, 0, 255}), 2) << SaveScreen("obj");
}

}  // namespace
