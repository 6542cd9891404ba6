#pragma once
// A desktop window that shows every frame the renderer draws, and feeds the engine's
// input from it: the left mouse button and the pointer as touch 0 (and as mouse button 0),
// the keyboard's keys as keys, closing the window as a quit, and its focus as the
// application's. The window has the screen's size scaled down to fit the desktop; the
// picture is the screen's framebuffer copied into it each frame (SDL2 draws it).
//
// Open fails, saying why, where no window can be opened (no display).

#include <memory>
#include <optional>

#include "engine/core/EngineSystem.h"
#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {
class Engine;
namespace gl {
class GlRenderer;
}

class DesktopWindow final : public EngineSystem {
 public:
  explicit DesktopWindow(Engine& engine) : engine_(engine) {}
  ~DesktopWindow() override;

  Status Open(gl::GlRenderer& renderer, const char* title);
  bool IsOpen() const { return window_ != nullptr; }
  // The window's size in pixels of the desktop.
  glm::ivec2 Size() const;
  void Close();
  // A pixel of the window's picture as last shown (x, y from its top left); nothing when
  // it cannot be read.
  std::optional<Color32> PixelAt(int x, int y) const;
  // Frames shown so far.
  int64_t FramesShown() const { return shown_; }

  void OnEndOfFrame() override;
  void OnShutdown() override { Close(); }

 private:
  void Present();
  void PollEvents();
  Vector2 ToScreen(int x, int y) const;

  Engine& engine_;
  gl::GlRenderer* renderer_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  glm::ivec2 textureSize_{0};
  bool mouseDown_ = false;
  int64_t shown_ = 0;
};

}  // namespace engine
