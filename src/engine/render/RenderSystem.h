#pragma once
// The frame's render phase. Each enabled camera on an active object renders in order of
// depth (equal depths in the order they were enabled):
//   1. OnPreRender of the live components on the camera's object; clears they issue
//      (Graphics::ClearRenderTarget) cover the whole target, as no viewport is set yet;
//   2. the camera's own clear of its viewport, by its clear flags;
//   3. the camera's drawing of its viewport, with the command buffers attached to it run
//      at their events (CommandBuffer.h): those up to BeforeForwardOpaque before the
//      drawing, the later ones after it, each event's in the order they were added;
//   4. with image effects on the camera's object (Component::HasRenderImage): the camera
//      draws steps 2 and 3 into a temporary target of its viewport's size, and the
//      effects hand it on, each drawing its source into its destination with
//      Graphics::Blit, the last one into the camera's own target; the buffers at
//      AfterImageEffects and later run after them. Only when a backend draws;
//   5. OnPostRender of the same components.
// The phase records what it did as a list of commands, kept until the next frame's render
// phase, which is what debug views and tests read. Pixels are drawn only when a backend
// is attached (RenderBackend.h: the GLES 3 renderer of a run with --snapshot or --window);
// without one nothing is drawn.
//
// Renderers on active objects register themselves while enabled, so that a backend walks
// only them.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/reflect/Script.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Renderer;

struct RenderCommand {
  enum class Kind { Clear, DrawCamera, CommandBuffer };
  Kind kind = Kind::Clear;
  Ref<Camera> camera;  // the camera rendering when the command was issued
  Rect pixelRect;      // the part of the screen it touched
  bool clearColor = false;
  bool clearDepth = false;
  Color color;
  CameraEvent event = CameraEvent::BeforeDepthTexture;  // CommandBuffer: when it ran
  std::shared_ptr<engine::CommandBuffer> buffer;         // CommandBuffer: which one
};

class RenderSystem final : public EngineSystem {
 public:
  explicit RenderSystem(Engine&) {}

  void OnRender() override;

  void Register(Camera& camera);
  void Unregister(Camera& camera);
  void Register(Renderer& renderer);
  void Unregister(Renderer& renderer);
  // The enabled renderers, in the order they were enabled; may hold destroyed ones as null.
  const std::vector<Ref<Renderer>>& Renderers() const { return renderers_; }

  // The backend that draws, or null (nothing drawn). The system owns it.
  void SetBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
  RenderBackend* Backend() const { return backend_.get(); }

  // Clears the current target (the screen) whole.
  void Clear(bool clearDepth, bool clearColor, Color color);
  // Draws `source` into `destination` (null: the current camera's target) through the
  // material's pass; nothing without a backend.
  void Blit(Texture* source, RenderTexture* destination, const Material* material, int pass);
  // Renders `camera` now, outside the camera order (its hooks and clear included), with
  // `replacement` for the shader of every renderer (of those whose shader matches the
  // replacement's value of `replacementTag`, when one is named); nothing without a backend.
  void RenderNow(Camera& camera, const Shader* replacement, std::string_view replacementTag = {});
  Camera* CurrentCamera() const { return current_.Get(); }
  // The enabled cameras, in the order they were enabled (destroyed ones read null).
  const std::vector<Ref<Camera>>& Cameras() const { return cameras_; }
  const std::vector<RenderCommand>& FrameCommands() const { return commands_; }

 private:
  void RunCommandBuffers(const Ref<Camera>& camera, Rect viewport, CameraEvent first, CameraEvent last);
  void RenderCamera(const Ref<Camera>& ref, bool byHand, const Shader* replacement, std::string_view replacementTag);
  template <class Hook>
  void CallHooks(Camera& camera, Hook hook);
  std::vector<Ref<Camera>> cameras_;
  // Reused every frame, so that a steady frame allocates nothing here.
  std::vector<Ref<Camera>> order_;
  std::vector<Ref<Component>> hookScratch_;
  std::vector<Ref<Component>> effectScratch_;
  std::vector<Ref<Renderer>> renderers_;
  size_t deadRenderers_ = 0;
  std::vector<RenderCommand> commands_;
  std::unique_ptr<RenderBackend> backend_;
  Ref<Camera> current_;
};

// Immediate drawing calls on the current engine's render phase.
class Graphics {
  SCRIPT_CLASS(Graphics)

 public:
  static void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor);
  // Draws `source` into `dest` (nil: the camera rendering now, or the screen) through the
  // material's pass (-1: every pass; no material: a copy); the material reads the source
  // as "_MainTex". Drawn only when frames are (--snapshot, --window).
  static void Blit(Texture* source, RenderTexture* dest, Material* material = nullptr, int pass = -1);
};

}  // namespace engine
