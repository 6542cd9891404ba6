// Cameras: perspective and orthographic projection, screen and viewport points, rays,
// target textures, the renderer's matrices, and the main camera.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"
#include "support/MathExpect.h"

using namespace engine;
using testsupport::ExpectNear;

namespace {

class CameraTest : public testsupport::EngineTest {
 protected:
  // A camera above and behind the origin looking down at it, as the battle's is.
  Camera& BattleCamera(float fov) {
    GameObject& go = GameObject::Create("Camera");
    // Ten up and ten back gives a view 45 degrees downward, with the origin about 14.14 units
    // ahead.
    go.GetTransform().SetPosition({0, 10, -10});
    go.GetTransform().LookAt({0, 0, 0});
    Camera& cam = go.AddComponent<Camera>();
    cam.SetFieldOfView(fov);
    return cam;
  }
  // A world point that the camera sees at camera-space (x, y, z).
  static Vector3 InCameraSpace(const Camera& cam, Vector3 local) {
    const Transform& t = cam.GetTransform();
    // Local z runs along the camera's forward direction. Scale is left out, so the local numbers
    // are world distances.
    return t.Position() + t.Rotation() * local;
  }
};

TEST_F(CameraTest, PerspectiveRoundTripsOnPortraitScreens) {
  // columns: screen width, height, vertical field of view
  struct Screen_ {
    int w, h;
    // The last row turns a horizontal-style angle into a vertical one by dividing by the aspect:
    // 22.488756 / 0.5625 is about 39.98 degrees.
    float fov;
  } screens[] = {{750, 1334, 40.0f}, {1080, 1920, 22.0f}, {1080, 1920, 22.488756f / (1080.0f / 1920.0f)}};
  // The set includes a point far off to the side, (50, 0, 0), and one far away, (0, 0, 300), so
  // the conversions must not clamp to the visible area.
  const Vector3 points[] = {{0, 0, 0}, {3, 0, 5}, {-2, 1, 20}, {4.5f, 0, -3}, {50, 0, 0}, {0, 0, 300}};
  for (const Screen_& s : screens) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " fov " << s.fov);
    Screen::SetResolution(s.w, s.h);
    Camera& cam = BattleCamera(s.fov);
    EXPECT_NEAR(cam.Aspect(), float(s.w) / float(s.h), 1e-6f);
    for (Vector3 p : points) {
      const Vector3 screen = cam.WorldToScreenPoint(p);
      // The tolerance grows with the distance from the origin, as float error does: 0.001 near it,
      // 0.3 for the point at 300.
      ExpectNear(cam.ScreenToWorldPoint(screen), p, 1e-3f * std::max(1.0f, glm::length(p)));
      const Vector3 viewport = cam.WorldToViewportPoint(p);
      ExpectNear(cam.ViewportToWorldPoint(viewport), p, 1e-3f * std::max(1.0f, glm::length(p)));
      ExpectNear(cam.ViewportToScreenPoint(viewport), screen, 1e-2f);
      // The z of a screen point is depth along the forward axis, not straight-line distance. For
      // (3, 0, 5) the depth is about 17.68, while the distance is about 18.28.
      EXPECT_NEAR(screen.z, glm::dot(p - cam.GetTransform().Position(), cam.GetTransform().Forward()), 1e-3f);
    }
    // The frustum's edges: the vertical opening is the field of view, the horizontal one
    // follows from the aspect.
    const float d = 14.0f, tanHalf = std::tan(s.fov * 0.5f * math::kDeg2Rad), aspect = float(s.w) / float(s.h);
    ExpectNear(cam.WorldToScreenPoint(InCameraSpace(cam, {0, 0, d})), {s.w * 0.5f, s.h * 0.5f, d}, 1e-2f);
    ExpectNear(cam.WorldToScreenPoint(InCameraSpace(cam, {0, d * tanHalf, d})), {s.w * 0.5f, float(s.h), d}, 1e-2f);
    ExpectNear(cam.WorldToScreenPoint(InCameraSpace(cam, {-d * tanHalf * aspect, -d * tanHalf, d})), {0, 0, d}, 1e-2f);
    ExpectNear(cam.WorldToViewportPoint(InCameraSpace(cam, {d * tanHalf * aspect, 0, d})), {1, 0.5f, d}, 1e-5f);
    // Each round makes its own camera, so the old one is removed at once instead of at the end of
    // a frame.
    GameObject::DestroyImmediate(&cam.GetGameObject());
  }
}

TEST_F(CameraTest, OrthographicRoundTripsAndEdges) {
  Camera& cam = BattleCamera(60);
  cam.SetOrthographic(true);
  cam.SetOrthographicSize(5);
  // This test sets no resolution itself, so it depends on the fixture starting with a 750 by 1334
  // screen.
  const float aspect = 750.0f / 1334.0f;
  // columns: camera-space point, viewport point (orthographic: the distance changes nothing)
  struct Case {
    // The orthographic size is half the visible height, so y = 5 is the top edge and x = 5 *
    // aspect the right one. In the last row 2.5 is half of that, giving 0.5 + 0.25 = 0.75 across
    // and 0.5 - 0.25 = 0.25 up.
    Vector3 local, viewport;
  } cases[] = {
      {{0, 0, 7}, {0.5f, 0.5f, 7}},
      {{5 * aspect, 5, 7}, {1, 1, 7}},
      {{-5 * aspect, -5, 70}, {0, 0, 70}},
      {{2.5f * aspect, -2.5f, 0.5f}, {0.75f, 0.25f, 0.5f}},
  };
  for (const Case& c : cases) {
    const Vector3 world = InCameraSpace(cam, c.local);
    ExpectNear(cam.WorldToViewportPoint(world), c.viewport, 1e-5f);
    ExpectNear(cam.ViewportToWorldPoint(c.viewport), world, 1e-4f);
    const Vector3 screen = cam.WorldToScreenPoint(world);
    ExpectNear(screen, {c.viewport.x * 750, c.viewport.y * 1334, c.viewport.z}, 1e-2f);
    ExpectNear(cam.ScreenToWorldPoint(screen), world, 1e-4f);
    const Ray ray = cam.ScreenPointToRay(screen);
    ExpectNear(ray.direction, cam.GetTransform().Forward());
    // Orthographic rays are parallel, so the origin keeps the point's x and y and moves to the
    // near plane's depth.
    ExpectNear(ray.origin, InCameraSpace(cam, {c.local.x, c.local.y, cam.NearClipPlane()}), 1e-4f);
  }
}

TEST_F(CameraTest, ScreenPointRaysStartOnTheNearPlaneAndPassThroughThePoint) {
  Screen::SetResolution(1080, 1920);
  Camera& cam = BattleCamera(22);
  cam.SetNearClipPlane(0.5f);
  const Vector3 targets[] = {{0, 0, 0}, {3, 0, 5}, {-4, 0, -2}};
  for (Vector3 target : targets) {
    const Vector3 screen = cam.WorldToScreenPoint(target);
    const Ray ray = cam.ScreenPointToRay(Vector3(screen.x, screen.y, 123));  // z plays no part
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-6f);
    // The 0.5 is measured along the forward axis; for a point away from the centre the ray starts
    // farther than that from the camera itself.
    EXPECT_NEAR(glm::dot(ray.origin - cam.GetTransform().Position(), cam.GetTransform().Forward()), 0.5f, 1e-4f);
    // The ray meets the ground plane y = 0 at the target.
    const float t = -ray.origin.y / ray.direction.y;
    // The direction has length 1, so t is also the distance from the near plane to the ground
    // along the ray.
    ExpectNear(ray.GetPoint(t), target, 1e-3f);
  }
}

TEST_F(CameraTest, PointsBehindOrInThePlaneOfTheCamera) {
  Camera& cam = BattleCamera(40);
  const Vector3 behind = InCameraSpace(cam, {1, 2, -5});
  const Vector3 v = cam.WorldToViewportPoint(behind);
  EXPECT_LT(v.z, 0);
  // Dividing by a negative depth flips both axes: 1 / -5 equals -1 / 5, so (1, 2, -5) lands where
  // (-1, -2, 5) does. The sign of z is what tells them apart and lets the way back find the right
  // point.
  const Vector3 mirrored = cam.WorldToViewportPoint(InCameraSpace(cam, {-1, -2, 5}));
  EXPECT_NEAR(v.x, mirrored.x, 1e-5f);
  EXPECT_NEAR(v.y, mirrored.y, 1e-5f);
  ExpectNear(cam.ViewportToWorldPoint(v), behind, 1e-4f);
  // At depth 0 the projection would divide by zero; x and y need not mean anything here, but they
  // must stay finite.
  const Vector3 inPlane = cam.WorldToScreenPoint(InCameraSpace(cam, {1, 0, 0}));
  EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
  cam.SetFieldOfView(0);
  // Out-of-range angles are clamped to 0.01 and 179 degrees, because the tangent of half the angle
  // is 0 at 0 and unbounded at 180.
  EXPECT_NEAR(cam.FieldOfView(), 0.01f, 1e-6f);
  cam.SetFieldOfView(400);
  EXPECT_EQ(cam.FieldOfView(), 179.0f);
}

TEST_F(CameraTest, ViewportAndTargetTextureSetThePixelsAndTheAspect) {
  Screen::SetResolution(1080, 1800);
  Camera& cam = BattleCamera(40);
  const float w = 0.937f;  // a narrowed viewport with side bars
  // Each side bar takes (1 - 0.937) / 2 = 0.0315 of the width, about 34 of 1080 pixels. The aspect
  // follows the narrowed area, not the screen.
  cam.SetRect({(1 - w) * 0.5f, 0, w, 1});
  EXPECT_NEAR(cam.Aspect(), 1080 * w / 1800, 1e-5f);
  // The viewport's corners are its pixel rectangle's.
  ExpectNear(cam.ViewportToScreenPoint({0, 0, 1}), {1080 * (1 - w) * 0.5f, 0, 1}, 1e-2f);
  ExpectNear(cam.ScreenToViewportPoint({540, 1800, 3}), {0.5f, 1, 3}, 1e-5f);

  auto target = std::make_shared<Texture>("Preview", 332, 332);
  // With a target set, pixel sizes come from the texture instead of the screen; clearing it below
  // brings the screen back.
  cam.SetTargetTexture(target);
  cam.SetRect({0, 0, 1, 1});
  EXPECT_EQ(cam.PixelRect(), Rect(0, 0, 332, 332));
  EXPECT_EQ(cam.PixelWidth(), 332);
  EXPECT_EQ(cam.Aspect(), 1.0f);
  ExpectNear(cam.WorldToScreenPoint(cam.GetTransform().Position() + cam.GetTransform().Forward() * 3.0f), {166, 166, 3}, 1e-2f);
  cam.SetTargetTexture(nullptr);
  EXPECT_EQ(cam.PixelRect(), Rect(0, 0, 1080, 1800));
}

TEST_F(CameraTest, TheRenderersMatricesAgreeWithTheConversions) {
  Screen::SetResolution(1080, 1920);
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    Camera& cam = BattleCamera(22);
    cam.SetOrthographic(ortho);
    cam.SetNearClipPlane(0.3f);
    cam.SetFarClipPlane(200);
    // Applied right to left: world to camera space first, then projection.
    const Matrix4x4 vp = cam.ProjectionMatrix() * cam.WorldToCameraMatrix();
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{3, 0, 5}, Vector3{-2, 1, 20}}) {
      const Vector4 clip = vp * Vector4(p, 1);
      const Vector3 ndc = Vector3(clip) / clip.w;
      const Vector3 viewport = cam.WorldToViewportPoint(p);
      // Normalised coordinates run from -1 to 1 and viewport ones from 0 to 1, hence the half and
      // the offset.
      EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
      EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
      // The three points lie about 14.1, 17.7 and 27.6 deep, between the planes at 0.3 and 200, so
      // their depth must fall strictly inside the range.
      EXPECT_GT(ndc.z, -1.0f);
      EXPECT_LT(ndc.z, 1.0f);
    }
    GameObject::DestroyImmediate(&cam.GetGameObject());
  }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& ui = BattleCamera(40);
  ui.GetGameObject().SetTag("GuiCamera");
  Camera& first = BattleCamera(40);
  first.GetGameObject().SetTag("MainCamera");
  Camera& second = BattleCamera(40);
  second.GetGameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), &first);
  // Disabling the camera component and deactivating its object both take it out of the choice; the
  // camera tagged GuiCamera never stands in.
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &second);
  second.GetGameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
