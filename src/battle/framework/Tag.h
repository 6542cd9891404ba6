#pragma once
// The scene tags by which the battle finds its cameras: the interface camera, the node
// that carries the game camera rig, and the game camera.

#include <string_view>

#include "engine/reflect/Script.h"

namespace battle {

class Tag {
  SCRIPT_CLASS(Tag)

 public:
  static constexpr std::string_view GuiCamera = "GuiCamera";
  static constexpr std::string_view GameCameraRoot = "GameCameraRoot";
  static constexpr std::string_view MainCamera = "MainCamera";
};

}  // namespace battle
