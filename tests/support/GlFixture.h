#pragma once
// An engine with the GLES 3 renderer attached, on a small screen, and the helpers that
// pixel tests read frames with. A test skips (saying why) when no OpenGL ES 3 context can
// be made.

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace testsupport {

class GlTest : public EngineTest {
 public:
  // A screen pixel of the last frame (x, y from the bottom left).
  engine::Color32 Pixel(int x, int y);

 protected:
  void SetUp() override;

  // A camera at `position` looking along +z, clearing to `background`.
  engine::Camera& MakeCamera(engine::Vector3 position, engine::Color background, std::string name = "Camera");
  // A primitive with a mesh renderer and a material of `shader`.
  engine::GameObject& MakePrimitive(engine::PrimitiveType type, const std::string& shader, engine::Color color,
                                    std::string name = "Primitive");

  engine::Color32 Centre() { return Pixel(E().ScreenSize().x / 2, E().ScreenSize().y / 2); }
  // Writes the screen to a PNG file under the test's folder, for a failing test's message.
  std::string SaveScreen(const std::string& name);

  engine::gl::GlRenderer* renderer_ = nullptr;
  std::vector<engine::Color32> pixels_;
  int64_t pixelsFrame_ = -1;
};

// Whether every channel of a is within `tolerance` of b's.
bool Near(engine::Color32 a, engine::Color32 b, int tolerance);
std::string Describe(engine::Color32 c);
// Sum of a colour's channels (without alpha): how light it is.
int Lightness(engine::Color32 c);

// The pure colours the pixel tests paint and look for.
inline const engine::Color32 kRed{255, 0, 0, 255};
inline const engine::Color32 kGreen{0, 255, 0, 255};
inline const engine::Color32 kBlue{0, 0, 255, 255};

}  // namespace testsupport

#define EXPECT_COLOR_NEAR(actual, expected, tolerance)                                              \
  EXPECT_TRUE(::testsupport::Near((actual), (expected), (tolerance)))                               \
      << "colour " << ::testsupport::Describe(actual) << ", expected " << ::testsupport::Describe(expected) \
      << " within " << (tolerance)
