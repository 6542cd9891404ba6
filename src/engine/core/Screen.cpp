/*
 * Answers screen queries from the current engine: the pixel size comes from its screen size, the
 * density from its settings. Bind exposes the same functions to scripts, the three getters as
 * static properties and the resize as a static function.
 */
#include "engine/core/Screen.h"

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

int Screen::Width() {
  HOTFIX_STATIC(Width);
  return Engine::Current().ScreenSize().x;
}
int Screen::Height() {
  HOTFIX_STATIC(Height);
  return Engine::Current().ScreenSize().y;
}
float Screen::Dpi() {
  HOTFIX_STATIC(Dpi);
  return Engine::Current().GetSettings().Screen().dpi;
}
void Screen::SetResolution(int width, int height) {
  HOTFIX_STATIC(SetResolution, width, height);
  // Both sizes must be positive: (1280, 0) changes nothing, not even the width.
  if (width > 0 && height > 0) Engine::Current().SetScreenSize({width, height});
}

void Screen::Bind(reflect::ClassBuilder<Screen>& c) {
  c.Namespace("Engine").Doc("The screen: its size in pixels and its density.");
  c.StaticProperty("width", &Screen::Width);
  c.StaticProperty("height", &Screen::Height);
  c.StaticProperty("dpi", &Screen::Dpi);
  c.Static("SetResolution", &Screen::SetResolution).Params({"width", "height"}).Doc("sizes of 0 or less are ignored");
}

}  // namespace engine
