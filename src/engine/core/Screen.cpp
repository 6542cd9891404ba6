#include "engine/core/Screen.h"

#include "engine/core/Engine.h"

namespace engine {

int Screen::Width() { return Engine::Current().ScreenSize().x; }
int Screen::Height() { return Engine::Current().ScreenSize().y; }
float Screen::Dpi() { return Engine::Current().GetSettings().Screen().dpi; }
void Screen::SetResolution(int width, int height) {
  if (width > 0 && height > 0) Engine::Current().SetScreenSize({width, height});
}

}  // namespace engine
