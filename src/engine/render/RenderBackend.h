#pragma once
// What draws the render phase's pixels. The render phase (RenderSystem) decides what
// happens in which order; a backend, when one is attached, carries it out. Without one
// nothing is drawn and the phase only records its commands. The GLES 3 renderer
// (gl/GlRenderer.h) is the backend of runs that show frames.

#include <cstdint>
#include <string_view>

#include "engine/math/Color.h"

namespace engine {

class Camera;
class CommandBuffer;
class Material;
class RenderTexture;
class Shader;
class Texture;

// What the last frame's drawing cost.
struct RenderStats {
  int64_t frame = -1;       // the engine frame it belongs to
  int drawCalls = 0;
  int64_t triangles = 0;
  int cameras = 0;
  double cpuMilliseconds = 0;   // time spent in the render phase on the main thread
  double gpuMilliseconds = -1;  // drawing time on the GPU (of an earlier frame); -1 unknown
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void BeginFrame() = 0;
  // Clears the target `camera` draws into (the screen without a camera): the camera's
  // viewport when `viewportOnly`, else the whole target.
  virtual void Clear(Camera* camera, bool viewportOnly, bool clearDepth, bool clearColor, Color color) = 0;
  virtual void DrawCamera(Camera& camera) = 0;
  virtual void RunCommandBuffer(Camera& camera, const CommandBuffer& buffer) = 0;
  // After a camera's last drawing and its post-render hooks.
  virtual void EndCamera(Camera& camera) = 0;
  virtual void EndFrame() = 0;
  // Draws `source` into `destination` (null: `camera`'s own target, within its viewport;
  // the screen without a camera) through a material's pass (every pass for -1; no
  // material: a copy), the source as its "_MainTex".
  virtual void Blit(Camera* camera, Texture* source, RenderTexture* destination, const Material* material, int pass) = 0;
  // From now on `camera` draws into the whole of `texture` instead of its target; null
  // ends it. How a camera with image effects draws into their first source.
  virtual void RedirectCamera(Camera& camera, RenderTexture* texture) = 0;
  // Draws what `camera` sees now, every renderer with `replacement` instead of its
  // material's shader (the material's values stay); into the camera's target. With a
  // tag, only renderers whose shader has the replacement's value of it (Shader::Tag).
  virtual void DrawCameraWithShader(Camera& camera, const Shader& replacement, std::string_view tag) = 0;
  virtual const RenderStats& Stats() const = 0;
};

}  // namespace engine
