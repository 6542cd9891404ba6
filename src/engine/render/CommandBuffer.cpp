/*
 * Records drawing commands as plain data, files the recorded buffers under camera events, and
 * exposes both to scripts; nothing here draws. Each recording method fills the fields its kind
 * uses in a fresh Command, leaves the others at their defaults and appends it, so list order is
 * call order. Camera's methods forward to its CameraCommandBuffers, which holds shared pointers,
 * so commands recorded after a buffer was attached are in the camera's buffer too. The binding
 * functions put lambdas in front of the methods where scripts need optional arguments or several
 * ways to name a target.
 */
#include "engine/render/CommandBuffer.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

CommandBuffer::CommandBuffer() { HOTFIX_CTOR(); }

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, std::shared_ptr<Material> material,
                         int pass) {
  // Names the arguments, so it has to stand ahead of the moves below, which take their contents
  // away. The other recording methods keep the same order.
  HOTFIX(Blit, source, dest, material, pass);
  Command c;
  c.kind = Command::Kind::Blit;
  c.source = std::move(source);
  c.target = std::move(dest);
  c.material = std::move(material);
  c.pass = pass;
  commands_.push_back(std::move(c));
}

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier target) {
  HOTFIX(SetRenderTarget, target);
  Command c;
  c.kind = Command::Kind::SetRenderTarget;
  c.target = std::move(target);
  commands_.push_back(std::move(c));
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor) {
  HOTFIX(ClearRenderTarget, clearDepth, clearColor, backgroundColor);
  Command c;
  c.kind = Command::Kind::ClearRenderTarget;
  c.clearDepth = clearDepth;
  c.clearColor = clearColor;
  c.color = backgroundColor;
  commands_.push_back(std::move(c));
}

void CommandBuffer::DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int submeshIndex, int shaderPass) {
  HOTFIX(DrawRenderer, renderer, material, submeshIndex, shaderPass);
  Command c;
  c.kind = Command::Kind::DrawRenderer;
  c.renderer = Ref<Renderer>(renderer);
  // Shared ownership: the command keeps the material alive until Clear or the buffer's
  // destruction, even when the caller lets go of it.
  c.material = std::move(material);
  c.submesh = submeshIndex;
  c.pass = shaderPass;
  commands_.push_back(std::move(c));
}

void CommandBuffer::SetGlobalFloat(std::string name, float value) {
  HOTFIX(SetGlobalFloat, name, value);
  Command c;
  c.kind = Command::Kind::SetGlobalFloat;
  c.name = std::move(name);
  c.value = value;
  commands_.push_back(std::move(c));
}

void CommandBuffer::SetGlobalColor(std::string name, Color value) {
  HOTFIX(SetGlobalColor, name, value);
  Command c;
  c.kind = Command::Kind::SetGlobalColor;
  c.name = std::move(name);
  c.color = value;
  commands_.push_back(std::move(c));
}

void CommandBuffer::SetGlobalTexture(std::string name, RenderTargetIdentifier value) {
  HOTFIX(SetGlobalTexture, name, value);
  Command c;
  c.kind = Command::Kind::SetGlobalTexture;
  c.name = std::move(name);
  c.source = std::move(value);
  commands_.push_back(std::move(c));
}

// A null buffer is dropped silently, so the lists never hold null and their readers need no check.
// The event indexes the array directly and must be one of the enumerators. There is no search for
// duplicates: adding the same buffer again appends a second entry.
void CameraCommandBuffers::Add(CameraEvent event, std::shared_ptr<CommandBuffer> buffer) {
  if (buffer) at_[size_t(event)].push_back(std::move(buffer));
}

// The pointer is only compared, never dereferenced. With A, B, A at an event, removing A leaves
// just B; the entries that stay keep their order. A buffer that isn't attached there, or null,
// changes nothing.
void CameraCommandBuffers::Remove(CameraEvent event, const CommandBuffer* buffer) {
  std::erase_if(at_[size_t(event)], [buffer](const auto& b) { return b.get() == buffer; });
}

// Counts attachments, not distinct buffers: one buffer added twice at one event and once at
// another gives 3.
int CameraCommandBuffers::Count() const {
  size_t n = 0;
  for (const List& l : at_) n += l.size();
  return int(n);
}

void Camera::AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer) {
  HOTFIX(AddCommandBuffer, event, buffer);
  // Tested here as well as in Add because only the camera has a name to put in the log; Add would
  // ignore the null without a word.
  if (!buffer) {
    Log::Errorf("Camera '{}': AddCommandBuffer needs a command buffer", Name());
    return;
  }
  commandBuffers_.Add(event, std::move(buffer));
}

void Camera::RemoveCommandBuffer(CameraEvent event, CommandBuffer* buffer) {
  HOTFIX(RemoveCommandBuffer, event, buffer);
  commandBuffers_.Remove(event, buffer);
}

void Camera::RemoveCommandBuffers(CameraEvent event) {
  HOTFIX(RemoveCommandBuffers, event);
  commandBuffers_.RemoveAt(event);
}

void Camera::RemoveAllCommandBuffers() {
  HOTFIX(RemoveAllCommandBuffers);
  commandBuffers_.RemoveAll();
}

// Returns a copy of the list, so a caller can remove buffers from the camera while walking the
// result. The buffers themselves are shared, not copied: recording into one of them changes what
// the camera holds.
std::vector<std::shared_ptr<CommandBuffer>> Camera::GetCommandBuffers(CameraEvent event) const {
  HOTFIX(GetCommandBuffers, event);
  return commandBuffers_.At(event);
}

int Camera::CommandBufferCount() const {
  HOTFIX(CommandBufferCount);
  return commandBuffers_.Count();
}

// Render and RenderWithShader are registered here too, beside the command-buffer members, although
// their bodies are elsewhere; registering them again in Camera::Bind would repeat them.
void BindCameraCommandBuffers(reflect::ClassBuilder<Camera>& c) {
  c.Method("AddCommandBuffer", &Camera::AddCommandBuffer)
      .Params({"evt", "buffer"})
      .Doc("runs the buffer at the event, after the buffers added there before");
  c.Method("RemoveCommandBuffer", &Camera::RemoveCommandBuffer).Params({"evt", "buffer"}).Doc("every attachment of it at the event");
  c.Method("RemoveCommandBuffers", &Camera::RemoveCommandBuffers).Params({"evt"});
  c.Method("RemoveAllCommandBuffers", &Camera::RemoveAllCommandBuffers);
  c.Method("GetCommandBuffers", &Camera::GetCommandBuffers).Params({"evt"}).Doc("in the order they run");
  c.Property("commandBufferCount", &Camera::CommandBufferCount).Doc("at every event together");
  c.Method("Render", &Camera::Render).Doc("renders the camera now (drawn only when frames are)");
  c.Method("RenderWithShader", &Camera::RenderWithShader)
      .Params({"shader", "replacementTag"})
      .Doc("renders the camera now with the shader in place of every material's (drawn only when frames are)");
}

namespace {

// Scripts name a target by a texture, a built-in target or an identifier; every
// combination of source and destination is an overload.
template <class S, class D>
void BindBlit(reflect::ClassBuilder<CommandBuffer>& c) {
  // The optionals stand in for the C++ default arguments: leaving out the material gives null and
  // leaving out the pass gives -1. Source and dest are converted explicitly, which works for each
  // of the three target types; for one that is already an identifier it is just a move.
  c.Method("Blit", [](CommandBuffer& b, S source, D dest, std::optional<std::shared_ptr<Material>> material,
                      std::optional<int> pass) {
     b.Blit(RenderTargetIdentifier(std::move(source)), RenderTargetIdentifier(std::move(dest)), material.value_or(nullptr),
            pass.value_or(-1));
   }).Params({"source", "dest", "mat", "pass"});
}

// Fixes the source type and registers one overload per destination type. Bind calls it for three
// source types, which makes nine Blit overloads; a new way to name a target needs a line here and
// a call there.
template <class S>
void BindBlitsFrom(reflect::ClassBuilder<CommandBuffer>& c) {
  BindBlit<S, std::shared_ptr<Texture>>(c);
  BindBlit<S, BuiltinRenderTextureType>(c);
  BindBlit<S, RenderTargetIdentifier>(c);
}

}  // namespace

void CommandBuffer::Bind(reflect::ClassBuilder<CommandBuffer>& c) {
  c.Namespace("Engine").Doc("Drawing commands recorded once and run by cameras at their events.");
  c.Constructor<>();
  c.Property("name", &CommandBuffer::Name, &CommandBuffer::SetName);
  c.Property("sizeInCommands", &CommandBuffer::SizeInCommands);
  c.Method("Clear", &CommandBuffer::Clear).Doc("removes every command");
  BindBlitsFrom<std::shared_ptr<Texture>>(c);
  BindBlitsFrom<BuiltinRenderTextureType>(c);
  BindBlitsFrom<RenderTargetIdentifier>(c);
  // Describes Blit, so it stands right after the nine overloads and before the next Method call.
  c.Doc("source into dest (textures, built-in targets or identifiers) through the material's pass (-1: all; no material: a copy)");
  // This overload and the next rely on RenderTargetIdentifier's implicit constructors; the third
  // takes an identifier as it is.
  c.Method("SetRenderTarget", [](CommandBuffer& b, std::shared_ptr<Texture> t) { b.SetRenderTarget(std::move(t)); }).Params({"rt"});
  c.Method("SetRenderTarget", [](CommandBuffer& b, BuiltinRenderTextureType t) { b.SetRenderTarget(t); }).Params({"rt"});
  c.Method("SetRenderTarget", &CommandBuffer::SetRenderTarget).Params({"rt"});
  c.Method("ClearRenderTarget", &CommandBuffer::ClearRenderTarget).Params({"clearDepth", "clearColor", "backgroundColor"});
  // A lambda rather than the member pointer, since default arguments aren't part of a function's
  // type: submesh 0 and pass -1 have to be supplied again and kept equal to the header's. A nil
  // renderer is refused while recording, where the script that made the mistake can still be told.
  c.Method("DrawRenderer",
           [](CommandBuffer& b, Renderer* renderer, std::shared_ptr<Material> material, std::optional<int> submesh,
              std::optional<int> pass) {
             if (!renderer) throw std::invalid_argument("DrawRenderer: the renderer is nil");
             b.DrawRenderer(renderer, std::move(material), submesh.value_or(0), pass.value_or(-1));
           })
      .Params({"renderer", "material", "submeshIndex", "shaderPass"});
  c.Method("SetGlobalFloat", &CommandBuffer::SetGlobalFloat).Params({"name", "value"});
  c.Method("SetGlobalColor", &CommandBuffer::SetGlobalColor).Params({"name", "value"});
  c.Method("SetGlobalTexture", [](CommandBuffer& b, std::string name, std::shared_ptr<Texture> t) {
     b.SetGlobalTexture(std::move(name), std::move(t));
   }).Params({"name", "value"});
  c.Method("SetGlobalTexture", [](CommandBuffer& b, std::string name, BuiltinRenderTextureType t) {
     b.SetGlobalTexture(std::move(name), t);
   }).Params({"name", "value"});
}

void RenderTargetIdentifier::Bind(reflect::ClassBuilder<RenderTargetIdentifier>& c) {
  c.Namespace("Engine").Doc("A render target: a texture, or a built-in target when texture is nil.");
  c.Constructor([](BuiltinRenderTextureType type) { return RenderTargetIdentifier(type); }).Params({"type"});
  // A null texture gives an identifier equal to CameraTarget, because builtin keeps its default.
  // Once texture is set, builtin no longer counts, in comparisons either.
  c.Constructor([](std::shared_ptr<Texture> texture) { return RenderTargetIdentifier(std::move(texture)); }).Params({"texture"});
  c.Field("builtin", &RenderTargetIdentifier::builtin);
  c.Field("texture", &RenderTargetIdentifier::texture);
}

}  // namespace engine
