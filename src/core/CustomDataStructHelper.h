#pragma once
// A component singleton whose only duty is to exist from the game's start on and survive
// scene loads: the scripts' generic data structures hang their per-frame work on it.

#include "engine/scene/MonoSingleton.h"

namespace core {

class CustomDataStructHelper final : public engine::MonoSingleton<CustomDataStructHelper> {};

}  // namespace core
