#pragma once
// A camera: what it sees and where on its target that lands.
//
// Target and viewport. A camera draws into its target texture when it has one, else into
// the screen. Its viewport is a rectangle normalised to the target (0..1 from the bottom
// left); pixelRect is that rectangle in the target's pixels, and the aspect is the
// viewport's width over its height in pixels (1 for an empty viewport). Enabled cameras
// on active objects render once per frame, in the frame's render phase (RenderSystem).
//
// Projection. The camera looks along its object's forward axis (+z), with its up axis as
// up; the object's scale plays no part. A perspective camera sees a frustum whose vertical
// opening is fieldOfView degrees (kept within 0.01..179); the horizontal opening follows
// from the aspect. An orthographic camera sees a box orthographicSize high above and
// below its axis (at least 0.00001 is used), aspect times that to either side. It sees
// from nearClipPlane to farClipPlane in front of it; the conversions below ignore the
// clip planes except that rays start on the near plane.
//
// Points. A viewport point is (x, y) normalised to the viewport and z, the distance in
// world units in front of the camera along its forward axis. A screen point is (x, y) in
// pixels of the target from its bottom-left corner, and the same z. Converting a world
// point and back gives the point again; a point behind a perspective camera comes out
// with a negative z (and x, y mirrored, as the projection through the eye makes them),
// and one in the camera's own plane is taken 1e-7 in front of it, so no conversion gives
// an infinity. ScreenPointToRay gives the ray from the near plane through the point
// (perspective: from the eye's direction; orthographic: along forward); a screen point's
// z is ignored by it.
//
// Matrices for a renderer: worldToCameraMatrix maps world space to a camera space that
// looks down -z, and projectionMatrix maps that to clip space (-1..1 in x, y and z).

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {

class Shader;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
  SCRIPT_CLASS(Camera)

 public:
  // The tag of the scene's main camera.
  static constexpr std::string_view kMainCameraTag = "MainCamera";

  Camera();
  std::string_view TypeName() const override { return "Camera"; }

  // The normalised viewport; set values are clipped to the target (0..1).
  Rect GetRect() const {
    HOTFIX(GetRect);
    return rect_;
  }
  void SetRect(Rect rect);
  // The viewport in pixels of the target.
  Rect PixelRect() const;
  int PixelWidth() const;
  int PixelHeight() const;
  // Width over height of the viewport in pixels; 1 when it is empty.
  float Aspect() const;

  // The texture it renders into instead of the screen, or null.
  const std::shared_ptr<Texture>& TargetTexture() const {
    HOTFIX(TargetTexture);
    return targetTexture_;
  }
  void SetTargetTexture(std::shared_ptr<Texture> texture) {
    HOTFIX(SetTargetTexture, texture);
    targetTexture_ = std::move(texture);
  }

  CameraClearFlags ClearFlags() const {
    HOTFIX(ClearFlags);
    return clearFlags_;
  }
  void SetClearFlags(CameraClearFlags flags) {
    HOTFIX(SetClearFlags, flags);
    clearFlags_ = flags;
  }
  Color BackgroundColor() const {
    HOTFIX(BackgroundColor);
    return background_;
  }
  void SetBackgroundColor(Color c) {
    HOTFIX(SetBackgroundColor, c);
    background_ = c;
  }
  float Depth() const {
    HOTFIX(Depth);
    return depth_;
  }
  void SetDepth(float depth) {
    HOTFIX(SetDepth, depth);
    depth_ = depth;
  }
  int CullingMask() const {
    HOTFIX(CullingMask);
    return cullingMask_;
  }
  void SetCullingMask(int mask) {
    HOTFIX(SetCullingMask, mask);
    cullingMask_ = mask;
  }

  bool Orthographic() const {
    HOTFIX(Orthographic);
    return orthographic_;
  }
  void SetOrthographic(bool on) {
    HOTFIX(SetOrthographic, on);
    orthographic_ = on;
  }
  float OrthographicSize() const {
    HOTFIX(OrthographicSize);
    return orthographicSize_;
  }
  void SetOrthographicSize(float size) {
    HOTFIX(SetOrthographicSize, size);
    orthographicSize_ = size;
  }
  float FieldOfView() const {
    HOTFIX(FieldOfView);
    return fieldOfView_;
  }
  void SetFieldOfView(float degrees);
  float NearClipPlane() const {
    HOTFIX(NearClipPlane);
    return near_;
  }
  void SetNearClipPlane(float d) {
    HOTFIX(SetNearClipPlane, d);
    near_ = d;
  }
  float FarClipPlane() const {
    HOTFIX(FarClipPlane);
    return far_;
  }
  void SetFarClipPlane(float d) {
    HOTFIX(SetFarClipPlane, d);
    far_ = d;
  }

  // Conversions (see the top of this file).
  Vector3 WorldToViewportPoint(Vector3 position) const;
  Vector3 WorldToScreenPoint(Vector3 position) const;
  Vector3 ViewportToWorldPoint(Vector3 position) const;
  Vector3 ScreenToWorldPoint(Vector3 position) const;
  Vector3 ScreenToViewportPoint(Vector3 position) const;
  Vector3 ViewportToScreenPoint(Vector3 position) const;
  Ray ScreenPointToRay(Vector3 position) const;
  Ray ViewportPointToRay(Vector3 position) const;

  // For a renderer only (scripts have no matrix type).
  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 ProjectionMatrix() const;
  // The same for a viewport of another shape (a camera drawn whole into a temporary
  // target). A perspective near plane closer than 0.0001 is taken at 0.0001, so depth
  // stays defined.
  Matrix4x4 ProjectionMatrix(float aspect) const;

  // The camera rendering right now (between its pre-render and post-render hooks).
  static Camera* Current();
  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* Main();

  // Renders the camera now, outside the frame's camera order (a camera kept disabled and
  // rendered by its owner; its object must be active), every renderer drawn with `shader`
  // in place of its material's shader, the materials' values kept; with a replacement tag
  // ("RenderType"), only the renderers whose shader has the replacement's value of that
  // tag (Shader::Tag). Drawn only when frames are (RenderSystem.cpp).
  void RenderWithShader(Shader* shader, std::string_view replacementTag);
  void Render();

  // Command buffers run at the camera's events (CommandBuffer.h; defined there).
  void AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer);
  void RemoveCommandBuffer(CameraEvent event, CommandBuffer* buffer);
  void RemoveCommandBuffers(CameraEvent event);
  void RemoveAllCommandBuffers();
  std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(CameraEvent event) const;
  int CommandBufferCount() const;
  const CameraCommandBuffers& CommandBuffers() const { return commandBuffers_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Camera space: x right, y up, z forward, in world units.
  Vector3 ToCameraSpace(Vector3 world) const;
  Vector3 FromCameraSpace(Vector3 local) const;

  Rect rect_{0, 0, 1, 1};
  std::shared_ptr<Texture> targetTexture_;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color background_{0.19f, 0.30f, 0.47f, 0.0f};
  float depth_ = 0;
  int cullingMask_ = -1;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  CameraCommandBuffers commandBuffers_;
};

// Binds the command-buffer members (CommandBuffer.cpp), from Camera::Bind.
void BindCameraCommandBuffers(reflect::ClassBuilder<Camera>& c);

}  // namespace engine
