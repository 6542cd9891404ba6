#pragma once
// The GLES 3 renderer: the render phase's backend (RenderBackend.h) that draws the scene
// into the screen's framebuffer and into render textures.
//
// A camera draws, into its target texture or the screen, within its viewport:
//   - mesh renderers (with the mesh filter beside them) and skinned mesh renderers (placed
//     by their root bone), one draw per material slot and submesh, every pass of the
//     material's shader;
//   - line and trail renderers as strips facing the camera, particle systems (through the
//     particle system renderer beside them) as quads facing it;
// of the objects on the layers in its culling mask; then the interface canvases it
// shows: ScreenSpaceCamera canvases whose camera it is and WorldSpace canvases, on its
// layers (GlCanvas.cpp). Overlay canvases, and ScreenSpaceCamera canvases without a live
// camera, are drawn over the whole screen after every camera. An image shows its sprite
// (white without one) cut to its fill, a raw image its texture's uv window (a render
// texture's latest contents included), a label its text from the top left of its
// rectangle; all tinted by their colour times the alpha of their transparency groups.
// Sliders, buttons and scroll views are drawn through the images and labels they are
// made of. Opaque queues (up to 2500) draw first,
// grouped by material; the later queues after them, farthest first.
//
// Batching: draws of the same mesh with materials of equal content (the same shader,
// keywords, queue and values: a renderer's own copy of a shared material that nobody
// changed draws with the original) become one instanced draw, and strips and particles of
// equal materials one draw of their joined vertices, so draw calls grow with the
// materials of a frame, not with its objects.
//
// Materials: the material's shader names the program (GlShaders); each uniform named
// like a property takes the material's value, else the shader's default, else the global
// value of that name (Shader.SetGlobal*), else the renderer's own: "_Time", the scene
// light's "_LightDirection", "_LightColor", "_AmbientColor", a scale-and-offset "*_ST" of
// (1, 1, 0, 0); else zero.
//
// The screen is a framebuffer of the engine's screen size, 8 bits a channel with depth,
// which presenters read (Snapshots, Window). Everything runs on the main thread with the
// renderer's context current.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/ShaderValues.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/render/gl/GlMeshes.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/GlTarget.h"
#include "engine/render/gl/GlTextures.h"
#include "engine/render/text/Fonts.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class Canvas;
class Engine;
class Graphic;
class Material;
class RectTransform;
class Text;
class Transform;
class Renderer;
class Shader;
class Texture;
struct RenderTargetIdentifier;
}  // namespace engine

namespace engine::gl {

// Pixel bounds (x, y, width, height) of a viewport in pixels: the pixels whose centres it covers.
std::array<GLint, 4> PixelBounds(Rect viewport);

class GlRenderer final : public RenderBackend {
 public:
  // A renderer on a new headless context; a failure saying why no context can be made.
  static Result<std::unique_ptr<GlRenderer>> Create(Engine& engine);
  // Makes one for `engine` and attaches it to its render phase; the renderer's address is
  // returned for presenters (the render phase owns it).
  static Result<GlRenderer*> Attach(Engine& engine);
  GlRenderer(Engine& engine, std::unique_ptr<GlDevice> device);
  ~GlRenderer() override;

  void BeginFrame() override;
  void Clear(Camera* camera, bool viewportOnly, bool clearDepth, bool clearColor, Color color) override;
  void DrawCamera(Camera& camera) override;
  void RunCommandBuffer(Camera& camera, const CommandBuffer& buffer) override;
  void EndCamera(Camera& camera) override;
  void EndFrame() override;
  const RenderStats& Stats() const override { return stats_; }

  // Lines over what is on the screen, seen by `camera` (its viewport), after the frame:
  // debug views. Two vertices a line.
  struct LineVertex {
    Vector3 position;
    Color32 color;
  };
  void DrawLines(Camera& camera, const std::vector<LineVertex>& lines);

  GlDevice& Device() { return *device_; }
  // The screen's framebuffer (made at the first frame, remade when the screen size changes).
  const GlTarget& ScreenTarget() const { return screen_; }
  // The screen's pixels, rows from the bottom; empty before the first frame.
  std::vector<Color32> ReadScreen();

  void Blit(Camera* camera, Texture* source, RenderTexture* dest, const Material* material, int pass) override;
  void RedirectCamera(Camera& camera, RenderTexture* texture) override;
  void DrawCameraWithShader(Camera& camera, const Shader& replacement, std::string_view tag) override;

 private:
  struct CameraView {
    Matrix4x4 viewProjection{1.0f};
    Vector3 position{0.0f};
    Vector3 forward{0, 0, 1};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    bool orthographic = false;
  };
  // One draw of a renderer's material slot and pass.
  struct DrawItem {
    enum class Kind : uint8_t { Mesh, Dynamic };
    Kind kind = Kind::Mesh;
    bool transparent = false;
    int queue = 0;
    int batch = 0;  // index into batchMaterials_
    int pass = 0;
    int sortingOrder = 0;
    float distance = 0;  // along the camera's forward axis
    GlMesh* mesh = nullptr;
    uint32_t submesh = 0;
    const Renderer* renderer = nullptr;  // dynamic: whose vertices
    size_t instance = 0;                 // mesh: its matrix in the instance buffer
    size_t order = 0;                    // when it was added: the last tie of the sort
    Matrix4x4 model{1.0f};
  };

  // Binds the target of `camera` (the screen without one); its size in pixels.
  GlTarget* BindCameraTarget(Camera* camera);
  GlTarget* BindTarget(RenderTexture* texture);
  // Draws source into the bound target, within the viewport already set.
  void BlitBound(Texture* source, const Material* material, int pass);
  // The shader a batch's material draws with: the replacement while one is in force.
  const Shader& ShaderFor(const Material& material) const;
  void EnsureScreen();
  Rect ViewportOf(Camera& camera, const GlTarget& target) const;
  CameraView ViewOf(Camera& camera, float aspect) const;

  void ResetBatches();
  void Collect(Camera& camera, const CameraView& view);
  // Adds the draws of one renderer; `material` replaces its own, `onlyPass` (>= 0) and
  // `onlySubmesh` (>= 0) pick one.
  void AddRenderer(Renderer& renderer, const CameraView& view, const Material* material, int onlySubmesh, int onlyPass);
  void DrawItems(const CameraView& view);
  void DrawMeshBatch(const CameraView& view, size_t first, size_t last);
  void DrawDynamicBatch(const CameraView& view, size_t first, size_t last);
  void AppendStrip(const Renderer& renderer, const CameraView& view);
  void AppendParticles(const Renderer& renderer, const CameraView& view);
  int BatchOf(const Material& material);

  // Uses the pass's program and states, and sets its uniforms for `material`.
  void UsePass(const GlPass& pass, const Shader& shader, const Material* material, const CameraView& view,
               const ShaderValues* overrides, bool forBlit);
  void ApplyStates(const DrawStates& states, bool forBlit);
  void SetUniforms(const GlProgram& program, const Shader& shader, const Material* material, const CameraView& view,
                   const ShaderValues* overrides);
  const GlPass* PassOf(const Material& material, int pass);

  // A command buffer's DrawRenderer: one renderer with another material, into the current
  // target with the camera's view.
  void DrawRendererWith(Camera& camera, Renderer& renderer, const Material& material, int submesh, int pass);
  void RunCommand(Camera& camera, const CommandBuffer& buffer, size_t index);
  GlTarget* ResolveTarget(Camera& camera, const RenderTargetIdentifier& id, RenderTexture** texture);

  // The interface (GlCanvas.cpp): the root canvases `camera` draws (null: the overlays
  // drawn over the screen at the end of the frame), in their sorting order, each element
  // in the order of its hierarchy; consecutive elements of one texture are one draw.
  void DrawCanvases(Camera* camera, const CameraView& view);
  void AppendInterface(Transform& t, const Transform& root, float alpha);
  void AppendGraphic(Graphic& graphic, RectTransform& rt, float alpha);
  // Triangles of points in the unit square of `rect` (local to `toWorld`) and of `uv`.
  void AppendUiTriangles(const Texture* texture, const Matrix4x4& toWorld, Rect rect, Rect uv, Color32 color,
                         const Vector2* points, size_t count);
  // A label's glyphs, laid out again only when its text, size, colour or markup changed.
  const TextLayout& LayoutOf(const Text& text);

  Engine& engine_;
  std::unique_ptr<GlDevice> device_;
  GlShaders shaders_;
  std::unique_ptr<GlTextures> textures_;
  GlBuffer instances_;
  std::unique_ptr<GlMeshes> meshes_;
  GlTarget screen_;
  GlBuffer dynamicVertices_;
  GlVertexArray dynamicArray_;
  GlBuffer blitVertices_;
  GlVertexArray blitArray_;
  std::shared_ptr<Material> copyMaterial_;
  std::shared_ptr<Material> lineMaterial_;
  // A blit's source as "_MainTex" (kept, so that a blit allocates nothing).
  ShaderValues blitValues_;

  // A camera drawing into its image effects' first source, and that source.
  const Camera* redirected_ = nullptr;
  RenderTexture* redirectTexture_ = nullptr;
  const Shader* replacement_ = nullptr;
  std::string_view replacementTag_;  // while replacement_ is set

  // The target drawing goes to now (command buffers' CurrentActive), and its texture.
  GlTarget* current_ = nullptr;
  RenderTexture* currentTexture_ = nullptr;

  // Per camera: what it draws, and the distinct materials of the frame.
  std::vector<DrawItem> items_;
  std::vector<const Material*> batchMaterials_;
  std::unordered_map<uint64_t, std::vector<int>> batchesByHash_;
  struct MaterialHash {
    std::weak_ptr<const Material> owner;
    uint64_t version = 0;
    uint64_t hash = 0;
  };
  std::unordered_map<const Material*, MaterialHash> hashes_;
  std::vector<float> instanceData_;
  struct DynamicVertex {
    float position[3];
    float uv[2];
    Color32 color;
  };
  std::vector<DynamicVertex> dynamic_;
  std::vector<Vector3> stripPoints_;
  std::array<Vector4, 6> frustum_{};

  // The interface's draws of a camera or of the overlays.
  struct UiBatch {
    const Texture* texture = nullptr;  // null: white
    size_t first = 0, count = 0;       // vertices in dynamic_
  };
  std::vector<Canvas*> canvasOrder_;
  std::vector<UiBatch> uiBatches_;
  ShaderValues uiValues_;
  std::shared_ptr<Material> uiMaterial_;
  struct TextCache {
    Ref<Component> owner;  // the label (a later one at the same address is another)
    std::string text;
    int size = 0;
    Color color;
    bool rich = false;
    TextLayout layout;
  };
  std::unordered_map<const Text*, TextCache> texts_;

  RenderStats stats_;
  RenderStats building_;
  int64_t frameStartNs_ = 0;
  static constexpr int kQueries = 4;
  std::array<GlQuery, kQueries> queries_;
  std::array<bool, kQueries> queryPending_{};
  int queryNext_ = 0;
  bool queryRunning_ = false;
  double lastGpuMs_ = -1;
};

}  // namespace engine::gl
