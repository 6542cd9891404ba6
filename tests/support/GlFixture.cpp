/*
 * Attaches the GLES renderer to a fresh engine and gives pixel tests their scene helpers and
 * screen reads. SetUp has to succeed before anything is read. Tests then build cameras and
 * primitives, step the engine and ask for pixels, which come from a copy of the screen kept per
 * frame.
 */
#include "support/GlFixture.h"

#include <cstdlib>
#include <fstream>

#include <fmt/format.h>

#include "engine/assets/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace testsupport {

void GlTest::SetUp() {
  E().SetScreenSize({160, 120});
  engine::Result<engine::gl::GlRenderer*> r = engine::gl::GlRenderer::Attach(E());
  // A machine set up by scripts/bootstrap has Mesa, so a missing context is a failure: a
  // skip would pass every pixel test unseen. Where GL cannot exist, say so explicitly.
  if (!r && std::getenv("IRONVALE_ALLOW_NO_GL")) GTEST_SKIP() << "no OpenGL ES 3 context: " << r.Error();
  // A fatal failure in SetUp keeps the test body from running, so test bodies can use renderer_
  // without a null check.
  ASSERT_TRUE(r) << "no OpenGL ES 3 context can be made here (" << r.Error()
                 << "); scripts/bootstrap installs Mesa, IRONVALE_ALLOW_NO_GL=1 skips the GL tests";
  renderer_ = *r;
}

engine::Camera& GlTest::MakeCamera(engine::Vector3 position, engine::Color background, std::string name) {
  engine::GameObject& go = engine::GameObject::Create(std::move(name));
  go.GetTransform().SetPosition(position);
  auto& camera = go.AddComponent<engine::Camera>();
  camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera.SetBackgroundColor(background);
  return camera;
}

engine::GameObject& GlTest::MakePrimitive(engine::PrimitiveType type, const std::string& shader, engine::Color color,
                                          std::string name) {
  engine::GameObject& go = engine::GameObject::Create(std::move(name));
  go.AddComponent<engine::MeshFilter>().SetSharedMesh(engine::Mesh::GetPrimitive(type));
  // Each primitive gets a new material, so its colour does not touch the others.
  auto material = std::make_shared<engine::Material>(shader);
  material->SetColor("_Color", color);
  go.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
  return go;
}

engine::Color32 GlTest::Pixel(int x, int y) {
  // The screen is read back once per frame number and later calls reuse the copy. A change to the
  // scene shows up only after another Step.
  if (pixelsFrame_ != E().Clock().frameCount) {
    pixels_ = renderer_->ReadScreen();
    pixelsFrame_ = E().Clock().frameCount;
  }
  const int w = E().ScreenSize().x, h = E().ScreenSize().y;
  // A point off the screen, or a copy that does not match the screen size, gives a default colour
  // instead of an out-of-range read.
  if (x < 0 || y < 0 || x >= w || y >= h || pixels_.size() != size_t(w) * size_t(h)) return {};
  // Rows run from the bottom: on the 160 by 120 screen, (80, 60) is index 60 * 160 + 80 = 9680.
  return pixels_[size_t(y) * size_t(w) + size_t(x)];
}

std::string GlTest::SaveScreen(const std::string& name) {
  // Called only to bring pixels_ up to date; the colour itself is not needed.
  Pixel(0, 0);
  std::optional<std::string> png = engine::EncodePng(E().ScreenSize().x, E().ScreenSize().y, pixels_);
  const std::string path = (dir_.Path() / (name + ".png")).string();
  if (png) std::ofstream(path, std::ios::binary) << *png;
  // IRONVALE_KEEP_FRAMES names a folder that keeps the frames after the test.
  if (const char* keep = std::getenv("IRONVALE_KEEP_FRAMES"); keep && png) {
    // The folder must already exist, as opening a stream does not create it.
    std::ofstream(std::string(keep) + "/" + name + ".png", std::ios::binary) << *png;
  }
  // The path comes back even when encoding failed and no file was written.
  return path;
}

// The limit is inclusive and covers alpha too: with a tolerance of 2, a red of 250 matches 252 but
// not 253.
bool Near(engine::Color32 a, engine::Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

std::string Describe(engine::Color32 c) { return fmt::format("({}, {}, {}, {})", c.r, c.g, c.b, c.a); }

// Runs from 0 for black to 765 for white.
int Lightness(engine::Color32 c) { return c.r + c.g + c.b; }

}  // namespace testsupport
