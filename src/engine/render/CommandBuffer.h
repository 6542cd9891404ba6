#pragma once
// A command buffer: a list of drawing commands recorded once and run by a camera at a
// named point of its frame (a camera event). The commands:
//   Blit(source, dest, material, pass)   draws source into dest through the material's
//                                        pass (-1: every pass; no material: a copy);
//   SetRenderTarget(target)              where the following commands draw;
//   ClearRenderTarget(depth, colour, c)  clears the current target;
//   DrawRenderer(renderer, material, submesh, pass);
//   SetGlobalFloat / SetGlobalColor / SetGlobalTexture(name, value).
// A target is a texture or a built-in one: the target of the camera that runs the buffer
// (CameraTarget) or whatever is bound when the command runs (CurrentActive).
//
// A camera runs the buffers attached to it at each event in the order of the events
// below, and the buffers at one event in the order they were added (a buffer added twice
// runs twice). The render phase records each run (RenderSystem::FrameCommands); the
// renderer carries the commands out.
//
// Command buffers are host records shared with scripts (Engine.CommandBuffer()).

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

class Material;
class Renderer;

// The points of a camera's frame, in the order they come.
enum class CameraEvent {
  BeforeDepthTexture,
  AfterDepthTexture,
  BeforeForwardOpaque,
  AfterForwardOpaque,
  BeforeSkybox,
  AfterSkybox,
  BeforeForwardAlpha,
  AfterForwardAlpha,
  BeforeImageEffects,
  AfterImageEffects,
  AfterEverything,
};
inline constexpr size_t kCameraEventCount = size_t(CameraEvent::AfterEverything) + 1;

enum class BuiltinRenderTextureType { CameraTarget, CurrentActive };

// A texture, or a built-in target when `texture` is null.
struct RenderTargetIdentifier {
  SCRIPT_VALUE(RenderTargetIdentifier)
  BuiltinRenderTextureType builtin = BuiltinRenderTextureType::CameraTarget;
  std::shared_ptr<Texture> texture;

  RenderTargetIdentifier() = default;
  RenderTargetIdentifier(BuiltinRenderTextureType type) : builtin(type) {}
  RenderTargetIdentifier(std::shared_ptr<Texture> t) : texture(std::move(t)) {}
  friend bool operator==(const RenderTargetIdentifier& a, const RenderTargetIdentifier& b) {
    return a.texture == b.texture && (a.texture || a.builtin == b.builtin);
  }
};

class CommandBuffer {
  SCRIPT_CLASS(CommandBuffer)

 public:
  struct Command {
    enum class Kind { Blit, SetRenderTarget, ClearRenderTarget, DrawRenderer, SetGlobalFloat, SetGlobalColor, SetGlobalTexture };
    Kind kind = Kind::Blit;
    RenderTargetIdentifier source;  // Blit; SetGlobalTexture's value
    RenderTargetIdentifier target;  // Blit, SetRenderTarget
    std::shared_ptr<Material> material;
    int pass = -1;
    int submesh = 0;
    Ref<Renderer> renderer;
    bool clearDepth = false;
    bool clearColor = false;
    Color color;       // ClearRenderTarget, SetGlobalColor
    std::string name;  // SetGlobal*
    float value = 0;   // SetGlobalFloat
  };

  CommandBuffer();

  const std::string& Name() const {
    HOTFIX(Name);
    return name_;
  }
  void SetName(std::string name) {
    HOTFIX(SetName, name);
    name_ = std::move(name);
  }
  int SizeInCommands() const {
    HOTFIX(SizeInCommands);
    return int(commands_.size());
  }
  const std::vector<Command>& Commands() const { return commands_; }

  // Removes every command.
  void Clear() {
    HOTFIX(Clear);
    commands_.clear();
  }
  void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, std::shared_ptr<Material> material = nullptr,
            int pass = -1);
  void SetRenderTarget(RenderTargetIdentifier target);
  void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor);
  void DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int submeshIndex = 0, int shaderPass = -1);
  void SetGlobalFloat(std::string name, float value);
  void SetGlobalColor(std::string name, Color value);
  void SetGlobalTexture(std::string name, RenderTargetIdentifier value);

 private:
  std::string name_;
  std::vector<Command> commands_;
};

// The buffers attached to one camera, per event (Camera's AddCommandBuffer and the rest).
class CameraCommandBuffers {
 public:
  using List = std::vector<std::shared_ptr<CommandBuffer>>;

  void Add(CameraEvent event, std::shared_ptr<CommandBuffer> buffer);
  // Every attachment of `buffer` at `event`.
  void Remove(CameraEvent event, const CommandBuffer* buffer);
  void RemoveAt(CameraEvent event) { at_[size_t(event)].clear(); }
  void RemoveAll() {
    for (List& l : at_) l.clear();
  }
  const List& At(CameraEvent event) const { return at_[size_t(event)]; }
  int Count() const;

 private:
  std::array<List, kCameraEventCount> at_;
};

}  // namespace engine
