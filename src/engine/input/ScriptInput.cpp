/*
 * Gives scripts static access to the current engine's Input, under the name Engine.Input. Each
 * function starts with its hotfix check, then forwards to the Input that In() returns, and Bind
 * registers the functions as methods or read-only style properties. What Input leaves to its
 * caller is checked here: key codes are tested for range, and a bad touch index gets a readable
 * error.
 */
#include "engine/input/ScriptInput.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

namespace {
// Asks for the current engine on each call, so no reference to an earlier engine's input is kept.
Input& In() { return Engine::Current().GetInput(); }
}  // namespace

int ScriptInput::TouchCount() {
  // The check comes before any work, so a replacement can take the place of the whole body.
  HOTFIX_STATIC(TouchCount);
  return In().TouchCount();
}
Touch ScriptInput::GetTouch(int index) {
  HOTFIX_STATIC(GetTouch, index);
  // With two touches the valid indexes are 0 and 1; index 2 throws "touch 2 does not exist
  // (touchCount 2)".
  if (index < 0 || index >= In().TouchCount()) {
    throw std::out_of_range(fmt::format("touch {} does not exist (touchCount {})", index, In().TouchCount()));
  }
  return In().GetTouch(index);
}
std::vector<Touch> ScriptInput::Touches() {
  HOTFIX_STATIC(Touches);
  // Returned by value, so a list that a script keeps does not change at the next BeginFrame.
  return In().Touches();
}
bool ScriptInput::GetKey(KeyCode key) {
  HOTFIX_STATIC(GetKey, key);
  // Input indexes its key array unchecked, so the range tests must stand before the call. None,
  // Count and values beyond them read as not pressed.
  return key > KeyCode::None && key < KeyCode::Count && In().GetKey(key);
}
bool ScriptInput::GetKeyDown(KeyCode key) {
  HOTFIX_STATIC(GetKeyDown, key);
  return key > KeyCode::None && key < KeyCode::Count && In().GetKeyDown(key);
}
bool ScriptInput::GetKeyUp(KeyCode key) {
  HOTFIX_STATIC(GetKeyUp, key);
  return key > KeyCode::None && key < KeyCode::Count && In().GetKeyUp(key);
}
bool ScriptInput::AnyKey() {
  HOTFIX_STATIC(AnyKey);
  return In().AnyKey();
}
bool ScriptInput::GetMouseButton(int button) {
  HOTFIX_STATIC(GetMouseButton, button);
  // No range test is needed here, as Input itself answers false for an unknown button.
  return In().GetMouseButton(button);
}
bool ScriptInput::GetMouseButtonDown(int button) {
  HOTFIX_STATIC(GetMouseButtonDown, button);
  return In().GetMouseButtonDown(button);
}
bool ScriptInput::GetMouseButtonUp(int button) {
  HOTFIX_STATIC(GetMouseButtonUp, button);
  return In().GetMouseButtonUp(button);
}
Vector2 ScriptInput::MousePosition() {
  HOTFIX_STATIC(MousePosition);
  return In().MousePosition();
}

void ScriptInput::Bind(reflect::ClassBuilder<ScriptInput>& c) {
  c.Name("Input").Namespace("Engine").Doc("Touches, mouse buttons and keys as the current frame sees them.");
  c.StaticProperty("touchCount", &ScriptInput::TouchCount);
  c.StaticProperty("touches", &ScriptInput::Touches).Doc("a copy of this frame's touches");
  c.Static("GetTouch", &ScriptInput::GetTouch).Params({"index"}).Doc("the touch at index 0 ..< touchCount");
  c.Static("GetKey", &ScriptInput::GetKey).Params({"key"});
  c.Static("GetKeyDown", &ScriptInput::GetKeyDown).Params({"key"}).Doc("true in the frame the key went down");
  c.Static("GetKeyUp", &ScriptInput::GetKeyUp).Params({"key"}).Doc("true in the frame the key went up");
  c.StaticProperty("anyKey", &ScriptInput::AnyKey);
  c.Static("GetMouseButton", &ScriptInput::GetMouseButton).Params({"button"});
  c.Static("GetMouseButtonDown", &ScriptInput::GetMouseButtonDown).Params({"button"});
  c.Static("GetMouseButtonUp", &ScriptInput::GetMouseButtonUp).Params({"button"});
  c.StaticProperty("mousePosition", &ScriptInput::MousePosition);
}

}  // namespace engine
