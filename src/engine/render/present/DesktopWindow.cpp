/*
 * Shows the renderer's finished frames in an SDL window and turns the window's events into engine
 * input. Open makes the window and a software SDL renderer; after that OnEndOfFrame copies the
 * screen's pixels into a streaming texture, draws it flipped and scaled, then drains the event
 * queue. Pointer positions go through ToScreen, which undoes the same scaling and flip. The GL
 * renderer is borrowed, not owned, and must live until Close.
 */
#include "engine/render/present/DesktopWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {

namespace {

KeyCode KeyOf(SDL_Keycode k) {
  // SDL's codes for letters and digits are their ASCII values, so an offset is enough as long as
  // KeyCode keeps A to Z and Alpha0 to Alpha9 consecutive: SDLK_c gives A + 2.
  if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    default: return KeyCode::None;
  }
}

}  // namespace

DesktopWindow::~DesktopWindow() { Close(); }

Status DesktopWindow::Open(gl::GlRenderer& renderer, const char* title) {
  // Opening an open window succeeds and changes nothing; the new renderer and title are ignored.
  if (window_) return {};
  // Asks SDL not to put 3D acceleration behind the window's surface, which the software renderer
  // below draws through.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Status::Fail(fmt::format("no window can be opened: {} (is there a display? DISPLAY={})", SDL_GetError(),
                                    std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset"));
  }
  const glm::ivec2 screen = engine_.ScreenSize();
  // Scaled down, never up, to fit nine tenths of the desktop.
  float scale = 1.0f;
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
    // A 1920 x 1080 screen on a 1366 x 768 desktop gives about 0.640 for both sides, the height
    // being the tighter, and so a window of 1228 x 691. If the desktop's size cannot be read, the
    // scale stays 1.
    scale = std::min({1.0f, 0.9f * float(desktop.w) / float(screen.x), 0.9f * float(desktop.h) / float(screen.y)});
  }
  const int w = std::max(1, int(float(screen.x) * scale)), h = std::max(1, int(float(screen.y) * scale));
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
  if (!window_) {
    Status failed = Status::Fail(fmt::format("no window can be opened: {}", SDL_GetError()));
    // SDL counts the starts of a subsystem, so each successful init needs one quit. Here window_
    // is null and Close would skip it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return failed;
  }
  // SDL's software renderer: the picture is already drawn, only scaled and shown, and a
  // second GL context beside the renderer's (GLX on X) is a thing that fails on some
  // servers by ending the process.
  sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl_) {
    Status failed = Status::Fail(fmt::format("the window cannot be drawn in: {}", SDL_GetError()));
    Close();
    return failed;
  }
  // SDL reads this hint when a texture is created, so it has to be set before Present makes one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  renderer_ = &renderer;
  return {};
}

// Destroys in reverse order of creation, as the texture belongs to the SDL renderer and that to
// the window. Clearing the pointers makes a second call, such as the destructor's after
// OnShutdown, do nothing.
void DesktopWindow::Close() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  texture_ = nullptr;
  sdl_ = nullptr;
  window_ = nullptr;
  renderer_ = nullptr;
}

glm::ivec2 DesktopWindow::Size() const {
  glm::ivec2 s{0};
  if (window_) SDL_GetWindowSize(window_, &s.x, &s.y);
  return s;
}

void DesktopWindow::OnEndOfFrame() {
  if (!window_) return;
  Present();
  PollEvents();
}

void DesktopWindow::Present() {
  const gl::GlTarget& screen = renderer_->ScreenTarget();
  // When the renderer's last frame is not the engine's current one there is nothing new to show;
  // the window keeps its picture and FramesShown does not move.
  if (!screen || renderer_->Stats().frame != engine_.Clock().frameCount) return;
  const glm::ivec2 size{screen.Width(), screen.Height()};
  // The texture has the screen's size, not the window's, and is remade when that changes; SDL
  // scales it while copying.
  if (!texture_ || textureSize_ != size) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, size.x, size.y);
    textureSize_ = size;
    if (!texture_) {
      Log::Errorf("the window cannot show frames: {}", SDL_GetError());
      return;
    }
  }
  std::vector<Color32> pixels = renderer_->ReadScreen();
  // The pitch is the bytes in a row, four for each RGBA pixel.
  SDL_UpdateTexture(texture_, nullptr, pixels.data(), size.x * 4);
  SDL_RenderClear(sdl_);
  // The screen's rows run from the bottom; the window's from the top.
  SDL_RenderCopyEx(sdl_, texture_, nullptr, nullptr, 0, nullptr, SDL_FLIP_VERTICAL);
  SDL_RenderPresent(sdl_);
  ++shown_;
}

std::optional<Color32> DesktopWindow::PixelAt(int x, int y) const {
  if (!sdl_) return std::nullopt;
  SDL_Rect r{x, y, 1, 1};
  Color32 c{};
  if (SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_RGBA32, &c, 4) != 0) return std::nullopt;
  return c;
}

// Maps a window position from the top left to a screen position from the bottom left. With a 960 x
// 540 window and a 1920 x 1080 screen, (10, 20) becomes (20, 1038), since 540 - 1 - 20 is 519 and
// the scale is 2. A closed window has size 0 and gives (0, 0) instead of dividing by it.
Vector2 DesktopWindow::ToScreen(int x, int y) const {
  const glm::ivec2 window = Size();
  const glm::ivec2 screen = engine_.ScreenSize();
  if (window.x <= 0 || window.y <= 0) return Vector2(0.0f);
  return {float(x) * float(screen.x) / float(window.x), float(window.y - 1 - y) * float(screen.y) / float(window.y)};
}

void DesktopWindow::PollEvents() {
  Input& input = engine_.GetInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine_.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.SetApplicationFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.SetApplicationFocus(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          // Remembers that the press began in this window, so that motion moves touch 0 only
          // during a drag.
          mouseDown_ = true;
          input.BeginTouch(0, ToScreen(e.button.x, e.button.y));
          input.SetMouseButton(0, true);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        // A release with no press seen here is ignored, so EndTouch is not called for a touch that
        // was never begun.
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
          mouseDown_ = false;
          input.EndTouch(0);
          input.SetMouseButton(0, false);
        }
        break;
      case SDL_MOUSEMOTION:
        // The mouse position follows the pointer whether or not the button is held.
        input.SetMousePosition(ToScreen(e.motion.x, e.motion.y));
        if (mouseDown_) input.MoveTouch(0, ToScreen(e.motion.x, e.motion.y));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A held key makes the system send repeated key-downs; skipping them leaves one down and
        // one up per press.
        if (!e.key.repeat) {
          if (KeyCode k = KeyOf(e.key.keysym.sym); k != KeyCode::None) input.SetKey(k, e.type == SDL_KEYDOWN);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace engine
