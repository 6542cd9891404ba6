#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

void RenderSystem::Register(Camera& camera) {
  Ref<Camera> ref(camera);
  if (std::find(cameras_.begin(), cameras_.end(), ref) == cameras_.end()) cameras_.push_back(ref);
}

void RenderSystem::Unregister(Camera& camera) { std::erase(cameras_, Ref<Camera>(camera)); }

void RenderSystem::Register(Renderer& renderer) {
  if (renderer.registryIndex_ >= 0) return;
  renderer.registryIndex_ = int64_t(renderers_.size());
  renderers_.emplace_back(renderer);
}

void RenderSystem::Unregister(Renderer& renderer) {
  const int64_t i = renderer.registryIndex_;
  if (i < 0 || size_t(i) >= renderers_.size() || renderers_[size_t(i)].Get() != &renderer) return;
  renderers_[size_t(i)].Reset();
  renderer.registryIndex_ = -1;
  // Holes keep the order; they are closed up once they are many.
  if (++deadRenderers_ > 64 && deadRenderers_ > renderers_.size() / 2) {
    std::erase_if(renderers_, [](const Ref<Renderer>& r) { return !r; });
    for (size_t k = 0; k < renderers_.size(); ++k) renderers_[k]->registryIndex_ = int64_t(k);
    deadRenderers_ = 0;
  }
}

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
template <class Hook>
void CallHooks(Camera& camera, Hook hook) {
  GameObject& go = camera.GetGameObject();
  // Index loop over handles: a hook may add or destroy components.
  std::vector<Ref<Component>> comps;
  for (const auto& c : go.Components()) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.Get();
    if (c && c->IsActiveAndEnabled()) hook(*c);
  }
}
}  // namespace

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

void RenderSystem::OnRender() {
  commands_.clear();
  if (backend_) backend_->BeginFrame();
  std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
  std::vector<Ref<Camera>> order = cameras_;
  std::stable_sort(order.begin(), order.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->Depth() < b->Depth(); });
  for (Ref<Camera>& ref : order) {
    Camera* cam = ref.Get();
    if (!cam || !cam->IsActiveAndEnabled()) continue;
    current_ = ref;
    CallHooks(*cam, [](Component& c) { c.OnPreRender(); });
    if (!(cam = ref.Get()) || !cam->IsActiveAndEnabled()) {
      current_.Reset();
      continue;
    }
    Rect viewport = cam->PixelRect();
    CameraClearFlags flags = cam->ClearFlags();
    if (flags != CameraClearFlags::Nothing) {
      RenderCommand clear;
      clear.kind = RenderCommand::Kind::Clear;
      clear.camera = ref;
      clear.pixelRect = viewport;
      clear.clearDepth = true;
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
    if (backend_) backend_->DrawCamera(*cam);
    RunCommandBuffers(ref, viewport, CameraEvent::AfterForwardOpaque, CameraEvent::AfterEverything);
    CallHooks(*cam, [](Component& c) { c.OnPostRender(); });
    if (backend_ && (cam = ref.Get())) backend_->EndCamera(*cam);
    current_.Reset();
  }
  if (backend_) backend_->EndFrame();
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
}

}  // namespace engine
