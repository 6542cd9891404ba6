/*
 * Draws frames with OpenGL. BeginFrame makes the context current and readies the screen target;
 * cameras, blits, lines and command buffers draw into it or into render textures; EndFrame adds
 * the overlay canvases, collects GPU timings and publishes the counts. BindTarget records the
 * bound target in current_ and currentTexture_, which command buffers read as the active one. To
 * draw, PassOf picks a program by shader, pass and keywords, and UsePass then sets the program,
 * states and uniforms. A redirected camera or a replacement shader changes these choices while it
 * is set.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::gl {

namespace {

// The steady clock does not jump when the system time is set, so differences between two readings
// are true durations.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The scene's light when the scripts set none.
const Vector4 kLightDirection = Vector4(glm::normalize(Vector3(0.35f, -1.0f, 0.45f)), 0.0f);
const Vector4 kLightColor(0.85f, 0.85f, 0.82f, 1.0f);
const Vector4 kAmbientColor(0.38f, 0.40f, 0.45f, 1.0f);

struct BlitVertex {
  float position[3];
  float uv[2];
};

}  // namespace

Result<std::unique_ptr<GlRenderer>> GlRenderer::Create(Engine& engine) {
  Result<std::unique_ptr<GlDevice>> device = GlDevice::Create();
  if (!device) return device.ToStatus();
  return std::make_unique<GlRenderer>(engine, *std::move(device));
}

Result<GlRenderer*> GlRenderer::Attach(Engine& engine) {
  Result<std::unique_ptr<GlRenderer>> made = Create(engine);
  if (!made) return made.ToStatus();
  // The plain pointer is taken before ownership moves to the RenderSystem; it is good only as long
  // as the backend lives there.
  GlRenderer* renderer = made->get();
  engine.System<RenderSystem>().SetBackend(*std::move(made));
  return renderer;
}

// The context is made current before the first GL call, and the instance buffer exists before
// GlMeshes, which takes its name.
GlRenderer::GlRenderer(Engine& engine, std::unique_ptr<GlDevice> device) : engine_(engine), device_(std::move(device)) {
  device_->MakeCurrent();
  textures_ = std::make_unique<GlTextures>(device_->Info());
  instances_ = MakeBuffer();
  meshes_ = std::make_unique<GlMeshes>(instances_.Get());

  // Strips and particles: position, texture coordinate and colour; normal and matrix constant.
  dynamicVertices_ = MakeBuffer();
  dynamicArray_ = MakeVertexArray();
  glBindVertexArray(dynamicArray_.Get());
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices_.Get());
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(kUV);
  glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), reinterpret_cast<const void*>(offsetof(DynamicVertex, uv)));
  glEnableVertexAttribArray(kColor);
  // GL_TRUE maps the colour bytes to 0..1, so 255 reads as 1.0 in the shader.
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DynamicVertex),
                        reinterpret_cast<const void*>(offsetof(DynamicVertex, color)));

  // A quad over the whole target, in clip space, for blits.
  const BlitVertex quad[6] = {{{-1, -1, 0}, {0, 0}}, {{1, -1, 0}, {1, 0}}, {{1, 1, 0}, {1, 1}},
                              {{-1, -1, 0}, {0, 0}}, {{1, 1, 0}, {1, 1}},  {{-1, 1, 0}, {0, 1}}};
  blitVertices_ = MakeBuffer();
  blitArray_ = MakeVertexArray();
  glBindVertexArray(blitArray_.Get());
  glBindBuffer(GL_ARRAY_BUFFER, blitVertices_.Get());
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(BlitVertex), reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(kUV);
  glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(BlitVertex), reinterpret_cast<const void*>(offsetof(BlitVertex, uv)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  // Attributes that an array does not feed read these constants: white, facing the
  // camera, the identity matrix.
  glVertexAttrib4f(kColor, 1, 1, 1, 1);
  glVertexAttrib4f(kNormal, 0, 0, -1, 0);
  // These values belong to the context, not to a vertex array, so they serve both the dynamic and
  // the blit array, which leave the matrix locations disabled.
  glVertexAttrib4f(kModel0 + 0, 1, 0, 0, 0);
  glVertexAttrib4f(kModel0 + 1, 0, 1, 0, 0);
  glVertexAttrib4f(kModel0 + 2, 0, 0, 1, 0);
  glVertexAttrib4f(kModel0 + 3, 0, 0, 0, 1);
  glFrontFace(GL_CCW);

  // Without timer queries the names stay 0, and BeginFrame and EndFrame test the same flag before
  // using them.
  if (device_->Info().timerQuery) {
    for (GlQuery& q : queries_) q = MakeQuery();
  }
  copyMaterial_ = std::make_shared<Material>("Hidden/Blit", "Hidden/Blit");
  lineMaterial_ = std::make_shared<Material>("Hidden/DebugLines", "Hidden/DebugLines");
  uiMaterial_ = std::make_shared<Material>("UI/Default", "UI/Default");
  uiValues_.Set("_MainTex", std::shared_ptr<Texture>());
  blitValues_.Set("_MainTex", std::shared_ptr<Texture>());
}

GlRenderer::~GlRenderer() {
  device_->MakeCurrent();
  // GL objects go before the context (members are destroyed after this body, the device
  // last of all as it was declared first).
}

// Remakes the screen target when the engine's screen size has changed. On failure screen_ is left
// empty, which the drawing code tests for, and the next BeginFrame tries again.
void GlRenderer::EnsureScreen() {
  const glm::ivec2 size = engine_.ScreenSize();
  if (screen_ && screen_.Width() == size.x && screen_.Height() == size.y) return;
  Result<GlTarget> made = GlTarget::Create(std::max(size.x, 1), std::max(size.y, 1), 24, RenderTextureFormat::ARGB32, device_->Info());
  if (!made) {
    Log::Errorf("the screen cannot be drawn: {}", made.Error());
    screen_ = GlTarget();
    return;
  }
  screen_ = *std::move(made);
  // The contents of new storage are undefined, so it is cleared to opaque black before anything
  // reads it.
  glBindFramebuffer(GL_FRAMEBUFFER, screen_.Framebuffer());
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::BeginFrame() {
  device_->MakeCurrent();
  frameStartNs_ = NowNs();
  // The counts started at the last frame's end: cameras rendered by hand during the
  // frame's updates (a bloom source) count with it.
  building_.frame = engine_.Clock().frameCount;
  EnsureScreen();
  current_ = screen_ ? &screen_ : nullptr;
  currentTexture_ = nullptr;
  // A slot whose result has not been read yet is not started again; that frame simply goes
  // untimed.
  if (device_->Info().timerQuery && !queryPending_[size_t(queryNext_)]) {
    glBeginQuery(GL_TIME_ELAPSED_EXT, queries_[size_t(queryNext_)].Get());
    queryRunning_ = true;
  }
}

void GlRenderer::EndFrame() {
  // The overlay canvases over the whole screen: world units are its pixels.
  if (screen_) {
    BindTarget(nullptr);
    glViewport(0, 0, screen_.Width(), screen_.Height());
    CameraView overlay;
    // One unit is one pixel, with the origin at the lower left: on a screen 1920 wide, x = 960
    // lands at clip x = 0. The wide depth range leaves room for canvases placed far along z.
    overlay.viewProjection = glm::ortho(0.0f, float(screen_.Width()), 0.0f, float(screen_.Height()), -1e5f, 1e5f);
    overlay.position = Vector3(0, 0, -1e4f);
    DrawCanvases(nullptr, overlay);
  }
  // The running query is closed after the overlay, so its drawing is timed too, and the ring moves
  // on to the next slot.
  if (queryRunning_) {
    glEndQuery(GL_TIME_ELAPSED_EXT);
    queryPending_[size_t(queryNext_)] = true;
    queryNext_ = (queryNext_ + 1) % kQueries;
    queryRunning_ = false;
  }
  // The oldest results that are in, without waiting for the GPU.
  if (device_->Info().timerQuery) {
    // Set when something such as a clock change made the timings unreliable. Reading the flag
    // resets it, so it is read once for all the results below.
    GLint disjoint = 0;
    glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
    for (int k = 0; k < kQueries; ++k) {
      // queryNext_ is the slot after the newest, so the walk runs from oldest to newest: with four
      // slots and queryNext_ = 1 the order is 1, 2, 3, 0.
      const size_t i = size_t((queryNext_ + k) % kQueries);
      if (!queryPending_[i]) continue;
      GLuint available = 0;
      glGetQueryObjectuiv(queries_[i].Get(), GL_QUERY_RESULT_AVAILABLE, &available);
      // If an older query is not ready, the newer ones are left for a later frame.
      if (!available) break;
      GLuint ns = 0;
      glGetQueryObjectuiv(queries_[i].Get(), GL_QUERY_RESULT, &ns);
      // The slot is freed even when the result is dropped as unreliable; otherwise BeginFrame
      // could not use it again.
      queryPending_[i] = false;
      // Nanoseconds to milliseconds: 16,600,000 becomes 16.6. The last good figure stays when no
      // new one comes in.
      if (!disjoint) lastGpuMs_ = double(ns) / 1e6;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  building_.gpuMilliseconds = lastGpuMs_;
  building_.cpuMilliseconds = double(NowNs() - frameStartNs_) / 1e6;
  // Readers of stats_ see a finished frame, while building_ starts again from zero.
  stats_ = building_;
  building_ = RenderStats{};
  // Copies of textures and meshes that went this frame.
  if (engine_.Clock().frameCount % 30 == 0) {
    textures_->Sweep();
    meshes_->Sweep();
    std::erase_if(hashes_, [](const auto& kv) { return kv.second.owner.expired(); });
    std::erase_if(texts_, [](const auto& kv) { return !kv.second.owner; });
  }
}

// Empty when there is no screen target. Framebuffer 0 is left bound, so drawing after this needs a
// target bound first.
std::vector<Color32> GlRenderer::ReadScreen() {
  if (!screen_) return {};
  device_->MakeCurrent();
  std::vector<Color32> pixels = screen_.ReadPixels();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return pixels;
}

// A null texture means the screen. When there is no target, framebuffer 0 is bound and null is
// returned, and drawing callers must stop there. The GL binding, current_ and currentTexture_
// change together here so that CurrentActive resolves to what is really bound.
GlTarget* GlRenderer::BindTarget(RenderTexture* texture) {
  GlTarget* target = texture ? textures_->TargetOf(*texture) : (screen_ ? &screen_ : nullptr);
  current_ = target;
  currentTexture_ = texture;
  glBindFramebuffer(GL_FRAMEBUFFER, target ? target->Framebuffer() : 0);
  return target;
}

// A redirection wins over the camera's own target. A target texture that is not a RenderTexture,
// or is being destroyed, falls back to the screen, as does a null camera.
GlTarget* GlRenderer::BindCameraTarget(Camera* camera) {
  RenderTexture* texture = nullptr;
  if (camera && camera == redirected_) {
    texture = redirectTexture_;
  } else if (camera) {
    texture = dynamic_cast<RenderTexture*>(camera->TargetTexture().get());
    if (texture && texture->IsDestroying()) texture = nullptr;
  }
  return BindTarget(texture);
}

// Scales the camera's 0..1 rectangle to pixels: (0.5, 0, 0.5, 1) on 800 x 600 gives (400, 0, 400,
// 600). A redirected camera fills its whole texture.
Rect GlRenderer::ViewportOf(Camera& camera, const GlTarget& target) const {
  const Rect r = &camera == redirected_ ? Rect(0, 0, 1, 1) : camera.GetRect();
  const float w = float(target.Width()), h = float(target.Height());
  return {r.x * w, r.y * h, r.width * w, r.height * h};
}

// Pixel bounds of a viewport: the pixels whose centres it covers.
std::array<GLint, 4> PixelBounds(Rect r) {
  // The edges are rounded, not the width, so neighbours share an edge: two halves of a 101 pixel
  // target meet at 50.5, which rounds to 51, and come out 51 and 50 wide with no gap or overlap.
  const GLint x0 = GLint(std::lround(r.x)), y0 = GLint(std::lround(r.y));
  const GLint x1 = GLint(std::lround(r.x + r.width)), y1 = GLint(std::lround(r.y + r.height));
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void GlRenderer::Clear(Camera* camera, bool viewportOnly, bool clearDepth, bool clearColor, Color color) {
  GlTarget* target = BindCameraTarget(camera);
  if (!target) return;
  // glClear ignores the viewport; the scissor rectangle is what confines it.
  if (viewportOnly && camera) {
    const auto b = PixelBounds(ViewportOf(*camera, *target));
    glEnable(GL_SCISSOR_TEST);
    glScissor(b[0], b[1], b[2], b[3]);
  }
  GLbitfield bits = 0;
  if (clearColor) {
    // glClear obeys the write masks, so they are opened first; an earlier pass may have left depth
    // writes off.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(color.r, color.g, color.b, color.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (clearDepth) {
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  glClear(bits);
  glDisable(GL_SCISSOR_TEST);
}

// The axes are the unit directions turned by the camera's rotation. In the product the
// world-to-camera matrix stands on the right, so it is applied first and the projection second.
GlRenderer::CameraView GlRenderer::ViewOf(Camera& camera, float aspect) const {
  CameraView v;
  const Transform& t = camera.GetGameObject().GetTransform();
  const Quaternion rotation = t.Rotation();
  v.position = t.Position();
  v.forward = rotation * math::kForward;
  v.right = rotation * math::kRight;
  v.up = rotation * math::kUp;
  v.orthographic = camera.Orthographic();
  v.viewProjection = camera.ProjectionMatrix(aspect) * camera.WorldToCameraMatrix();
  return v;
}

// Draws one camera in a fixed order: its target and viewport, then the items that Collect gathers,
// then its canvases over them.
void GlRenderer::DrawCamera(Camera& camera) {
  GlTarget* target = BindCameraTarget(&camera);
  if (!target) return;
  const Rect viewport = ViewportOf(camera, *target);
  const auto b = PixelBounds(viewport);
  // An empty viewport has nothing to draw and would divide by zero in the aspect ratio below; it
  // is not counted as a camera either.
  if (b[2] <= 0 || b[3] <= 0) return;
  ++building_.cameras;
  glViewport(b[0], b[1], b[2], b[3]);
  // The viewport alone does not confine clears or wide primitives; the scissor keeps them inside
  // the camera's rectangle.
  glEnable(GL_SCISSOR_TEST);
  glScissor(b[0], b[1], b[2], b[3]);
  const CameraView view = ViewOf(camera, float(b[2]) / float(b[3]));
  Collect(camera, view);
  DrawItems(view);
  DrawCanvases(&camera, view);
  glDisable(GL_SCISSOR_TEST);
  // With no array bound, later buffer bindings cannot alter the last mesh's array.
  glBindVertexArray(0);
}

void GlRenderer::EndCamera(Camera&) {
  // Back to the screen for whatever follows (the next camera binds its own).
  BindTarget(nullptr);
}

// Null when the shader is not supported, and callers then skip the draw. Under a replacement
// shader the name comes from the replacement, but the keywords still come from the material.
const GlPass* GlRenderer::PassOf(const Material& material, int pass) {
  const Shader& shader = ShaderFor(material);
  if (!shader.IsSupported()) return nullptr;
  return shaders_.Get(shader.Name(), pass, material.Keywords());
}

// Sets blending, depth and culling outright, whatever the previous pass left, so draws do not
// depend on their order for these states.
void GlRenderer::ApplyStates(const DrawStates& s, bool forBlit) {
  if (s.blend == BlendMode::Off) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    switch (s.blend) {
      // Alpha has its own source factor, so drawing over an opaque target keeps it opaque: 0.5
      // over 1 gives 0.5 + 0.5 * 1 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
      case BlendMode::Alpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
      case BlendMode::Additive: glBlendFunc(GL_ONE, GL_ONE); break;
      case BlendMode::Premultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
      case BlendMode::Off: break;
    }
  }
  // A blit keeps the pass's blending but ignores its depth and culling states, so that the quad is
  // neither hidden by old depth nor culled, and writes no depth.
  if (forBlit) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_DEPTH_TEST);
  // Depth tests other than Always and Less become less-or-equal.
  glDepthFunc(s.ztest == DepthTest::Always ? GL_ALWAYS : s.ztest == DepthTest::Less ? GL_LESS : GL_LEQUAL);
  glDepthMask(s.zwrite ? GL_TRUE : GL_FALSE);
  if (s.cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(s.cull == CullMode::Front ? GL_FRONT : GL_BACK);
  }
}

void GlRenderer::UsePass(const GlPass& pass, const Shader& shader, const Material* material, const CameraView& view,
                         const ShaderValues* overrides, bool forBlit) {
  // The program must be in use first, as the glUniform calls in SetUniforms write to the current
  // one.
  glUseProgram(pass.program->Name());
  ApplyStates(pass.states, forBlit);
  SetUniforms(*pass.program, shader, material, view, overrides);
}

namespace {

// A value for a uniform by the lookup order of the renderer's header.
const ShaderValues::Value* Lookup(std::string_view name, const ShaderValues* overrides, const Material* material) {
  // The overrides hide the material's values. An entry holding an empty texture pointer still
  // counts as found and ends the search.
  if (overrides) {
    if (const auto* v = overrides->Find(name)) return v;
  }
  if (material) {
    if (const auto* v = material->Values().Find(name)) return v;
  }
  return nullptr;
}

}  // namespace

void GlRenderer::SetUniforms(const GlProgram& program, const Shader& shader, const Material* material, const CameraView& view,
                             const ShaderValues* overrides) {
  // Feeds the program's listed uniforms. The camera's values and texel sizes are handled first;
  // others take an override, then the material's value, then the shader's declared default, then a
  // global, then a built-in fallback, and at last zero.
  const ShaderValues& globals = ShaderLibrary::Current().Globals();
  for (const GlUniform& u : program.Uniforms()) {
    if (u.name == "u_ViewProjection") {
      glUniformMatrix4fv(u.location, 1, GL_FALSE, &view.viewProjection[0][0]);
      continue;
    }
    if (u.name == "u_CameraPosition") {
      glUniform3f(u.location, view.position.x, view.position.y, view.position.z);
      continue;
    }
    if (u.name.ends_with("_TexelSize") && u.type == GL_FLOAT_VEC4) {
      // The size of the texture of the name before it: (1 / width, 1 / height, width, height).
      const std::string_view texture = std::string_view(u.name).substr(0, u.name.size() - 10);
      const ShaderValues::Value* tv = Lookup(texture, overrides, material);
      if (!tv) tv = globals.Find(texture);
      const auto* t = tv ? std::get_if<std::shared_ptr<Texture>>(tv) : nullptr;
      // Without a texture the size counts as 1 x 1, which avoids a division by zero. A 512 x 256
      // texture gives (1/512, 1/256, 512, 256).
      const float w = t && *t ? float((*t)->Width()) : 1.0f, h = t && *t ? float((*t)->Height()) : 1.0f;
      glUniform4f(u.location, 1.0f / w, 1.0f / h, w, h);
      continue;
    }
    const ShaderValues::Value* value = Lookup(u.name, overrides, material);
    const ShaderProperty* declared = value ? nullptr : shader.FindProperty(u.name);
    // A property the shader declares hides a global of the same name: the global is looked up only
    // when there is no declaration.
    if (!value && !declared) value = globals.Find(u.name);

    if (u.IsSampler()) {
      const Texture* texture = nullptr;
      // "white" stands when the value found is no texture or an empty one; the declared default
      // name is used only when no value was found at all.
      std::string_view defaultName = "white";
      if (value) {
        if (const auto* t = std::get_if<std::shared_ptr<Texture>>(value)) texture = t->get();
      } else if (declared) {
        defaultName = declared->defaultTexture;
      }
      const TextureDimension dim = u.type == GL_SAMPLER_3D ? TextureDimension::Tex3D : TextureDimension::Tex2D;
      const GlTextures::Bound bound = textures_->Sample(texture, defaultName, dim);
      // The unit is the one GlProgram::Build wrote into the sampler, so the uniform itself need
      // not be set again.
      glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
      glBindTexture(bound.target, bound.name);
      continue;
    }

    Vector4 v(0.0f);
    if (value) {
      // A float fills x alone, so a vec4 uniform given 0.5 receives (0.5, 0, 0, 0).
      if (const float* f = std::get_if<float>(value)) v = Vector4(*f, 0, 0, 0);
      if (const Vector4* x = std::get_if<Vector4>(value)) v = *x;
    } else if (declared) {
      v = declared->defaultValue;
    } else if (u.name == "_Time") {
      v.x = float(engine_.Clock().now);
    } else if (u.name == "_UnscaledTime") {
      v.x = float(engine_.RealtimeSinceStartup());
    } else if (u.name == "_LightDirection") {
      v = kLightDirection;
    } else if (u.name == "_LightColor") {
      v = kLightColor;
    } else if (u.name == "_AmbientColor") {
      v = kAmbientColor;
    } else if (u.name.ends_with("_ST")) {
      v = Vector4(1, 1, 0, 0);
    }
    // The GL call must match the uniform's declared type, so the type picks how many components
    // are sent. An int drops the fraction: 2.9 becomes 2.
    switch (u.type) {
      case GL_FLOAT: glUniform1f(u.location, v.x); break;
      case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
      case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
      case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
      case GL_INT: glUniform1i(u.location, GLint(v.x)); break;
      default: break;  // matrices and others are the renderer's own
    }
  }
  // Unit 0 is made active again so that later texture bindings do not land on the last sampler's
  // unit.
  glActiveTexture(GL_TEXTURE0);
}

// Draws pairs of points as line segments in the camera's viewport, through the shared dynamic
// array. Fewer than two points, or no screen target, draws nothing.
void GlRenderer::DrawLines(Camera& camera, const std::vector<LineVertex>& lines) {
  if (lines.size() < 2 || !screen_) return;
  device_->MakeCurrent();
  GlTarget* target = BindCameraTarget(&camera);
  if (!target) return;
  const auto b = PixelBounds(ViewportOf(camera, *target));
  if (b[2] <= 0 || b[3] <= 0) return;
  glViewport(b[0], b[1], b[2], b[3]);
  const GlPass* pass = PassOf(*lineMaterial_, 0);
  if (!pass) return;
  const CameraView view = ViewOf(camera, float(b[2]) / float(b[3]));
  dynamic_.clear();
  for (const LineVertex& v : lines) {
    // The braces zero the texture coordinate, which lines do not set.
    DynamicVertex d{};
    d.position[0] = v.position.x;
    d.position[1] = v.position.y;
    d.position[2] = v.position.z;
    d.color = v.color;
    dynamic_.push_back(d);
  }
  UsePass(*pass, *lineMaterial_->GetShader(), lineMaterial_.get(), view, nullptr, false);
  glBindVertexArray(dynamicArray_.Get());
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices_.Get());
  // The whole store is replaced on each call, so the driver need not wait for draws still reading
  // the old contents.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynamic_.size() * sizeof(DynamicVertex)), dynamic_.data(), GL_STREAM_DRAW);
  // A last point without a partner is left out: 5 points draw 4, which is 2 lines.
  glDrawArrays(GL_LINES, 0, GLsizei(dynamic_.size() / 2 * 2));
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// One camera can be redirected at a time, and a null texture ends it. Meanwhile BindCameraTarget
// gives the texture and ViewportOf the whole of it.
void GlRenderer::RedirectCamera(Camera& camera, RenderTexture* texture) {
  redirected_ = texture ? &camera : nullptr;
  redirectTexture_ = texture;
}

// With no destination, a camera means its own target and viewport, and no camera means the whole
// screen. With a destination, the whole of that texture is covered.
void GlRenderer::Blit(Camera* camera, Texture* source, RenderTexture* dest, const Material* material, int pass) {
  GlTarget* target = nullptr;
  if (!dest && camera) {
    // The camera's own target, within its viewport.
    target = BindCameraTarget(camera);
    if (!target) return;
    const auto b = PixelBounds(ViewportOf(*camera, *target));
    glViewport(b[0], b[1], b[2], b[3]);
  } else {
    target = BindTarget(dest);
    if (!target) return;
    glViewport(0, 0, target->Width(), target->Height());
  }
  // A scissor rectangle left on would clip the quad.
  glDisable(GL_SCISSOR_TEST);
  BlitBound(source, material, pass);
}

// Draws the quad into whatever target is bound; the caller sets the target and viewport first.
// Without a material the plain copy material is used.
void GlRenderer::BlitBound(Texture* source, const Material* material, int pass) {
  const Material& m = material ? *material : *copyMaterial_;
  ShaderValues& overrides = blitValues_;
  // Given as an override, the source wins over the material's own _MainTex without changing the
  // material. A source must be owned by a shared_ptr for shared_from_this.
  overrides.Set("_MainTex", source ? source->shared_from_this() : std::shared_ptr<Texture>());
  const int passes = m.GetShader()->PassCount();
  // A negative pass runs them all: with 3 passes, -1 gives 0 to 2 and 1 gives just 1. A pass of 5
  // gives 5 to 2, so the loop does not run.
  const int first = pass < 0 ? 0 : pass, last = pass < 0 ? passes - 1 : std::min(pass, passes - 1);
  CameraView identity;
  glBindVertexArray(blitArray_.Get());
  for (int p = first; p <= last; ++p) {
    const GlPass* gp = PassOf(m, p);
    if (!gp) continue;
    UsePass(*gp, *m.GetShader(), &m, identity, &overrides, true);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++building_.drawCalls;
    building_.triangles += 2;
  }
  // blitValues_ outlives the call, so the reference is let go here; otherwise it would keep the
  // source alive until the next blit.
  overrides.Set("_MainTex", std::shared_ptr<Texture>());
  glBindVertexArray(0);
}

// While replacement_ is set, ShaderFor returns it for any material, so the camera's passes come
// from it. An unsupported replacement draws nothing.
void GlRenderer::DrawCameraWithShader(Camera& camera, const Shader& replacement, std::string_view tag) {
  if (!replacement.IsSupported()) return;
  replacement_ = &replacement;
  replacementTag_ = tag;
  DrawCamera(camera);
  // Must be reset after the draw, or later cameras and blits would use the replacement too.
  replacement_ = nullptr;
  replacementTag_ = {};
}

const Shader& GlRenderer::ShaderFor(const Material& material) const { return replacement_ ? *replacement_ : *material.GetShader(); }

// Finds a target without binding it. An explicit texture comes first, then the active target, and
// other identifiers mean the camera's own target. `texture` receives the render texture, or null
// for the screen; a null result means the command cannot run.
GlTarget* GlRenderer::ResolveTarget(Camera& camera, const RenderTargetIdentifier& id, RenderTexture** texture) {
  *texture = nullptr;
  if (id.texture) {
    auto* rt = dynamic_cast<RenderTexture*>(id.texture.get());
    if (!rt) return nullptr;
    *texture = rt;
    return textures_->TargetOf(*rt);
  }
  if (id.builtin == BuiltinRenderTextureType::CurrentActive) {
    *texture = currentTexture_;
    return current_;
  }
  RenderTexture* cameraTexture = dynamic_cast<RenderTexture*>(camera.TargetTexture().get());
  *texture = cameraTexture;
  return cameraTexture ? textures_->TargetOf(*cameraTexture) : (screen_ ? &screen_ : nullptr);
}

void GlRenderer::RunCommandBuffer(Camera& camera, const CommandBuffer& buffer) {
  // Commands start on the camera's target.
  BindCameraTarget(&camera);
  for (size_t i = 0; i < buffer.Commands().size(); ++i) RunCommand(camera, buffer, i);
  // Commands may have changed the target, so the camera's is bound again for what follows.
  BindCameraTarget(&camera);
}

void GlRenderer::RunCommand(Camera& camera, const CommandBuffer& buffer, size_t index) {
  using Kind = CommandBuffer::Command::Kind;
  const CommandBuffer::Command& c = buffer.Commands()[index];
  ShaderValues& globals = ShaderLibrary::Current().Globals();
  switch (c.kind) {
    case Kind::Blit: {
      RenderTexture* dest = nullptr;
      GlTarget* target = ResolveTarget(camera, c.target, &dest);
      if (!target) return;
      Texture* source = c.source.texture.get();
      // Without an explicit source texture, CameraTarget reads the camera's texture and other
      // identifiers read the active one.
      if (!source && c.source.builtin == BuiltinRenderTextureType::CameraTarget) {
        source = camera.TargetTexture().get();
      } else if (!source) {
        source = currentTexture_;
      }
      // Sampling a texture while drawing into it has undefined results in GL.
      if (source && source == dest) {
        Log::Warningf("command buffer '{}': a blit from a texture into itself is skipped", buffer.Name());
        return;
      }
      // `dest` is null here when the camera draws to the screen, where other cameras may have
      // their own parts. Other targets are covered whole.
      if (!dest && c.target.builtin == BuiltinRenderTextureType::CameraTarget) {
        // The camera's own target: within its viewport.
        BindCameraTarget(&camera);
        const auto b = PixelBounds(ViewportOf(camera, *target));
        glViewport(b[0], b[1], b[2], b[3]);
      } else {
        // The same three records as BindTarget keeps, set from the target already resolved.
        glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
        current_ = target;
        currentTexture_ = dest;
        glViewport(0, 0, target->Width(), target->Height());
      }
      glDisable(GL_SCISSOR_TEST);
      BlitBound(source, c.material.get(), c.pass);
      break;
    }
    case Kind::SetRenderTarget: {
      RenderTexture* texture = nullptr;
      GlTarget* target = ResolveTarget(camera, c.target, &texture);
      // A target that cannot be resolved leaves the previous one active for the next commands.
      if (!target) return;
      BindTarget(texture);
      break;
    }
    case Kind::ClearRenderTarget: {
      if (!current_) return;
      glBindFramebuffer(GL_FRAMEBUFFER, current_->Framebuffer());
      GLbitfield bits = 0;
      if (c.clearColor) {
        // The masks are opened because the last pass drawn may have closed them, and the scissor
        // goes off below so that the whole target is cleared.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(c.color.r, c.color.g, c.color.b, c.color.a);
        bits |= GL_COLOR_BUFFER_BIT;
      }
      if (c.clearDepth) {
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
      }
      glDisable(GL_SCISSOR_TEST);
      glClear(bits);
      break;
    }
    case Kind::DrawRenderer:
      // Skipped when the handle gives no renderer, or when the material or the active target is
      // missing.
      if (Renderer* r = c.renderer.Get(); r && c.material && current_) DrawRendererWith(camera, *r, *c.material, c.submesh, c.pass);
      break;
    case Kind::SetGlobalFloat: globals.Set(c.name, c.value); break;
    // Stored as a Vector4, one of the two numeric kinds that SetUniforms reads. Globals stay set
    // after the buffer has run.
    case Kind::SetGlobalColor: globals.Set(c.name, Vector4(c.color.r, c.color.g, c.color.b, c.color.a)); break;
    case Kind::SetGlobalTexture: {
      std::shared_ptr<Texture> t = c.source.texture;
      // A camera that draws to the screen has no texture, so the global is then set to an empty
      // pointer, for which SetUniforms falls back to white.
      if (!t && c.source.builtin == BuiltinRenderTextureType::CameraTarget) t = camera.TargetTexture();
      globals.Set(c.name, std::move(t));
      break;
    }
  }
}

}  // namespace engine::gl
