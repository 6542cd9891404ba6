/*
 * Runs the render phase: OnRender sorts the cameras by depth and RenderCamera takes each through
 * its hooks, clear, command buffers, drawing and image effects. The steps are recorded in
 * commands_, and carried out by the backend if one is attached. current_ names the camera being
 * rendered, which is how Graphics calls made inside hooks find their target. Hooks may destroy
 * objects or render another camera, so cameras and components are held as handles and looked up
 * again after hooks have run.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Material.h"

#include <cmath>
#include <stdexcept>
#include <optional>
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Registering twice keeps the first entry, and with it the camera's place among equal depths.
void RenderSystem::Register(Camera& camera) {
  Ref<Camera> ref(camera);
  if (std::find(cameras_.begin(), cameras_.end(), ref) == cameras_.end()) cameras_.push_back(ref);
}

void RenderSystem::Unregister(Camera& camera) { std::erase(cameras_, Ref<Camera>(camera)); }

// The renderer stores its own slot number, which lets Unregister find it without a search; a
// negative number means not registered.
void RenderSystem::Register(Renderer& renderer) {
  if (renderer.registryIndex_ >= 0) return;
  renderer.registryIndex_ = int64_t(renderers_.size());
  renderers_.emplace_back(renderer);
}

void RenderSystem::Unregister(Renderer& renderer) {
  const int64_t i = renderer.registryIndex_;
  // The slot must still refer to this renderer, or another one's entry would be emptied.
  if (i < 0 || size_t(i) >= renderers_.size() || renderers_[size_t(i)].Get() != &renderer) return;
  renderers_[size_t(i)].Reset();
  renderer.registryIndex_ = -1;
  // Holes keep the order; they are closed up once they are many.
  if (++deadRenderers_ > 64 && deadRenderers_ > renderers_.size() / 2) {
    std::erase_if(renderers_, [](const Ref<Renderer>& r) { return !r; });
    // Closing the holes moves entries, so every stored slot number is rewritten. With 120 slots
    // this happens at the 65th hole, with 200 at the 101st.
    for (size_t k = 0; k < renderers_.size(); ++k) renderers_[k]->registryIndex_ = int64_t(k);
    deadRenderers_ = 0;
  }
}

// Clears the whole target of the current camera, or the screen when none is rendering. The command
// is recorded with or without a backend.
void RenderSystem::Clear(bool clearDepth, bool clearColor, Color color) {
  if (!clearDepth && !clearColor) return;
  if (backend_) backend_->Clear(current_.Get(), false, clearDepth, clearColor, color);
  RenderCommand c;
  c.kind = RenderCommand::Kind::Clear;
  c.camera = current_;
  c.pixelRect = {0, 0, float(Screen::Width()), float(Screen::Height())};
  c.clearColor = clearColor;
  c.clearDepth = clearDepth;
  c.color = color;
  commands_.push_back(c);
}

namespace {

// Scratch vectors used as stacks: a camera rendered from within another's hooks or
// effects (Camera.Render) pushes above the outer one's entries and pops back to them.
template <class T>
class ScratchFrame {
 public:
  explicit ScratchFrame(std::vector<T>& stack) : stack_(stack), base_(stack.size()) {}
  // Cuts the stack back to where this frame began, so frames on one stack must end in the reverse
  // order of their creation.
  ~ScratchFrame() { stack_.resize(base_); }
  size_t Begin() const { return base_; }
  size_t Count() const { return stack_.size() - base_; }
  // Entries by index: a nested frame may move the storage.
  T& operator[](size_t i) { return stack_[base_ + i]; }
  void Push(T v) { stack_.push_back(std::move(v)); }

 private:
  std::vector<T>& stack_;
  size_t base_;
};

}  // namespace

// Lists the components first, so ones added by a hook are not called in this round. Each is
// checked just before its call, so one that an earlier hook destroyed or disabled is skipped.
template <class Hook>
void RenderSystem::CallHooks(Camera& camera, Hook hook) {
  GameObject& go = camera.GetGameObject();
  // Over handles: a hook may add or destroy components.
  ScratchFrame<Ref<Component>> comps(hookScratch_);
  for (const auto& c : go.Components()) comps.Push(Ref<Component>(c.get()));
  for (size_t i = 0; i < comps.Count(); ++i) {
    Component* c = comps[i].Get();
    if (c && c->IsActiveAndEnabled()) hook(*c);
  }
}

// Runs the buffers of every event from first to last, both included, in the numeric order of
// CameraEvent. An empty buffer is recorded but not passed to the backend.
void RenderSystem::RunCommandBuffers(const Ref<Camera>& camera, Rect viewport, CameraEvent first, CameraEvent last) {
  for (size_t e = size_t(first); e <= size_t(last); ++e) {
    for (const auto& buffer : camera->CommandBuffers().At(CameraEvent(e))) {
      RenderCommand run;
      run.kind = RenderCommand::Kind::CommandBuffer;
      run.camera = camera;
      run.pixelRect = viewport;
      run.event = CameraEvent(e);
      run.buffer = buffer;
      commands_.push_back(std::move(run));
      if (backend_ && buffer) backend_->RunCommandBuffer(*camera, *buffer);
    }
  }
}

// The camera must exist on entry. A pre-render hook may destroy or disable it, which ends the
// rendering before anything of its own is cleared or drawn, and without post-render hooks.
void RenderSystem::RenderCamera(const Ref<Camera>& ref, bool byHand, const Shader* replacement, std::string_view replacementTag) {
  Camera* cam = ref.Get();
  // Set before the hooks, so that a Graphics call in OnPreRender reaches this camera's target.
  current_ = ref;
  CallHooks(*cam, [](Component& c) { c.OnPreRender(); });
  // A camera rendered by hand is usually one kept disabled for just that; its object must
  // still be active.
  if (!(cam = ref.Get()) || !(byHand ? cam->GetGameObject().ActiveInHierarchy() : cam->IsActiveAndEnabled())) {
    current_.Reset();
    return;
  }
  Rect viewport = cam->PixelRect();
  // Image effects take the camera's picture from a temporary target of its viewport.
  ScratchFrame<Ref<Component>> effects(effectScratch_);
  RenderTexture* source = nullptr;
  if (backend_) {
    for (const auto& c : cam->GetGameObject().Components()) {
      if (c->IsActiveAndEnabled() && c->HasRenderImage()) effects.Push(Ref<Component>(c.get()));
    }
    if (effects.Count() > 0) {
      const Texture* target = cam->TargetTexture().get();
      const float w = target ? float(target->Width()) : float(Screen::Width());
      const float h = target ? float(target->Height()) : float(Screen::Height());
      const Rect r = cam->GetRect();
      // The size is the camera's share of its target, at least one pixel each way: a rect 0.5 wide
      // on a 1280 pixel target gives 640.
      Result<RenderTexture*> t = RenderTexture::GetTemporary(std::max<int64_t>(1, std::lround(r.width * w)),
                                                             std::max<int64_t>(1, std::lround(r.height * h)), 24);
      if (t) {
        source = *t;
        backend_->RedirectCamera(*cam, source);
      } else {
        // Without a temporary target the effects are dropped for this frame and source stays null,
        // so the camera draws straight into its own target.
        effectScratch_.resize(effects.Begin());
      }
    }
  }
  CameraClearFlags flags = cam->ClearFlags();
  if (flags != CameraClearFlags::Nothing) {
    RenderCommand clear;
    clear.kind = RenderCommand::Kind::Clear;
    clear.camera = ref;
    clear.pixelRect = viewport;
    clear.clearDepth = true;
    // Any mode but Nothing clears depth; color is cleared only for Skybox and SolidColor.
    clear.clearColor = flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
    clear.color = cam->BackgroundColor();
    commands_.push_back(clear);
    if (backend_) backend_->Clear(cam, true, clear.clearDepth, clear.clearColor, clear.color);
  }
  RunCommandBuffers(ref, viewport, CameraEvent::BeforeDepthTexture, CameraEvent::BeforeForwardOpaque);
  RenderCommand draw;
  draw.kind = RenderCommand::Kind::DrawCamera;
  draw.camera = ref;
  draw.pixelRect = viewport;
  commands_.push_back(draw);
  if (backend_) {
    if (replacement) {
      backend_->DrawCameraWithShader(*cam, *replacement, replacementTag);
    } else {
      backend_->DrawCamera(*cam);
    }
  }
  RunCommandBuffers(ref, viewport, CameraEvent::AfterForwardOpaque, CameraEvent::BeforeImageEffects);
  if (source) {
    // The redirection ends before the effects run, because a null destination must now mean the
    // camera's own target.
    if ((cam = ref.Get())) backend_->RedirectCamera(*cam, nullptr);
    const size_t effectCount = effects.Count();
    // Each effect reads the previous one's result. With three effects the picture goes from source
    // to a first temporary, to a second, then to the camera's target. If a temporary cannot be
    // had, the destination is null, so that effect writes to the target and the rest are skipped.
    for (size_t i = 0; i < effectCount; ++i) {
      RenderTexture* destination = nullptr;
      if (i + 1 < effectCount) {
        Result<RenderTexture*> t = RenderTexture::GetTemporary(source->Width(), source->Height(), 0);
        if (t) destination = *t;
      }
      if (Component* effect = effects[i].Get(); effect && effect->IsActiveAndEnabled()) {
        effect->OnRenderImage(source, destination);
      } else {
        // An effect destroyed or disabled meanwhile is replaced by a plain copy, so the picture
        // still reaches the next stage.
        backend_->Blit(ref.Get(), source, destination, nullptr, -1);
      }
      // The input is released as soon as it has been read, so at most two temporaries of this
      // chain are held at once.
      RenderTexture::ReleaseTemporary(source);
      source = destination;
      if (!source) break;
    }
    if (source) RenderTexture::ReleaseTemporary(source);
  }
  if (!ref) {
    current_.Reset();
    return;
  }
  RunCommandBuffers(ref, viewport, CameraEvent::AfterImageEffects, CameraEvent::AfterEverything);
  // The camera is looked up again for each step, since a post-render hook may destroy it;
  // EndCamera is then left out.
  if ((cam = ref.Get())) CallHooks(*cam, [](Component& c) { c.OnPostRender(); });
  if (backend_ && (cam = ref.Get())) backend_->EndCamera(*cam);
  current_.Reset();
}

void RenderSystem::OnRender() {
  commands_.clear();
  if (backend_) backend_->BeginFrame();
  // Must come before the sort, which reads Depth through every handle.
  std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
  // By depth, equal depths in the order they were enabled (an insertion sort: stable, and
  // it allocates nothing; cameras are few).
  order_ = cameras_;
  // Only a strictly smaller depth moves forward: depths 0, -1, 0 become -1, 0, 0 with the two
  // zeros in their old order. Sorting a copy also lets hooks register or unregister cameras during
  // the loop below.
  for (size_t i = 1; i < order_.size(); ++i) {
    for (size_t j = i; j > 0 && order_[j]->Depth() < order_[j - 1]->Depth(); --j) std::swap(order_[j], order_[j - 1]);
  }
  for (size_t i = 0; i < order_.size(); ++i) {
    const Ref<Camera> ref = order_[i];
    Camera* cam = ref.Get();
    // Checked at each camera's turn, because an earlier camera's hooks may have destroyed or
    // disabled it.
    if (!cam || !cam->IsActiveAndEnabled()) continue;
    RenderCamera(ref, false, nullptr, {});
  }
  if (backend_) backend_->EndFrame();
}

// Renders one camera immediately, even from inside another's hooks; without a backend it does
// nothing and records nothing. RenderCamera leaves current_ empty, so the outer camera is put back
// for its remaining Graphics calls.
void RenderSystem::RenderNow(Camera& camera, const Shader* replacement, std::string_view replacementTag) {
  if (!backend_) return;
  const Ref<Camera> previous = current_;
  RenderCamera(Ref<Camera>(camera), true, replacement, replacementTag);
  current_ = previous;
}

// A null destination means the target of the current camera. Unlike Clear, this leaves no entry in
// commands_.
void RenderSystem::Blit(Texture* source, RenderTexture* destination, const Material* material, int pass) {
  if (backend_) backend_->Blit(current_.Get(), source, destination, material, pass);
}

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* material, int pass) {
  HOTFIX_STATIC(Blit, source, dest, material, pass);
  Engine::Current().System<RenderSystem>().Blit(source, dest, material, pass);
}

// A null shader gives the same drawing as Render.
void Camera::RenderWithShader(Shader* shader, std::string_view replacementTag) {
  HOTFIX(RenderWithShader, shader, replacementTag);
  Engine::Current().System<RenderSystem>().RenderNow(*this, shader, replacementTag);
}

void Camera::Render() {
  HOTFIX(Render);
  Engine::Current().System<RenderSystem>().RenderNow(*this, nullptr);
}

void Graphics::ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor) {
  HOTFIX_STATIC(ClearRenderTarget, clearDepth, clearColor, backgroundColor);
  Engine::Current().System<RenderSystem>().Clear(clearDepth, clearColor, backgroundColor);
}

void Graphics::Bind(reflect::ClassBuilder<Graphics>& c) {
  c.Namespace("Engine").Doc("Immediate drawing calls in the render phase.");
  c.Static("ClearRenderTarget", &Graphics::ClearRenderTarget)
      .Params({"clearDepth", "clearColor", "backgroundColor"})
      .Doc("clears the whole current target (in a pre-render hook: before the camera's own clear)");
  c.Static("Blit", [](std::shared_ptr<Texture> source, std::optional<std::shared_ptr<Texture>> dest,
                      std::optional<std::shared_ptr<Material>> material, std::optional<int> pass) {
     auto* target = dest && *dest ? dynamic_cast<RenderTexture*>(dest->get()) : nullptr;
     // A texture of another kind raises an error here; passed on as null, it would draw into the
     // current camera's target instead.
     if (dest && *dest && !target) throw std::invalid_argument("Graphics.Blit: the destination is not a render texture");
     Graphics::Blit(source.get(), target, material ? material->get() : nullptr, pass.value_or(-1));
   })
      .Params({"source", "dest", "material", "pass"})
      .Doc("draws source into dest (nil: the camera rendering now) through the material's pass (-1: every pass; no material: a copy); the material reads the source as _MainTex");
}

}  // namespace engine
