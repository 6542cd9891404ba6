#pragma once
// A camera: what part of the screen it draws to (a viewport rectangle normalised to the
// screen, 0..1 from the bottom left), how it clears that part first, and its order among
// the cameras (lower depth draws first). Enabled cameras on active objects render once
// per frame, in the frame's render phase (see RenderSystem). A camera with a target
// texture draws into that texture instead of the screen, its viewport normalised to the
// texture.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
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
  Camera();
  std::string_view TypeName() const override { return "Camera"; }

  // The normalised viewport; set values are clipped to the screen (0..1).
  Rect GetRect() const {
    HOTFIX(GetRect);
    return rect_;
  }
  void SetRect(Rect rect);
  // The viewport in pixels of the current screen.
  Rect PixelRect() const;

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
  void SetFieldOfView(float degrees) {
    HOTFIX(SetFieldOfView, degrees);
    fieldOfView_ = degrees;
  }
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

  // The camera rendering right now (between its pre-render and post-render hooks).
  static Camera* Current();

  // Renders the camera now, outside the frame's camera order (a camera kept disabled and
  // rendered by its owner), every renderer drawn with `shader` in place of its material's
  // shader, the materials' values kept. Drawn only when frames are (RenderSystem.cpp).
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
