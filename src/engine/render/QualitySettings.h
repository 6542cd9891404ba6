#pragma once
// The engine's quality level: 0 (low), 1 (medium, where an engine starts) or 2 (high).
// What a level changes in drawing is the project's business; the level itself is state
// of the current engine that the host and the scripts read and set.

#include "engine/reflect/Script.h"

namespace engine {

class QualitySettings {
  SCRIPT_CLASS(QualitySettings)

 public:
  static constexpr int kLevelCount = 3;
  static int GetQualityLevel();
  // Levels outside 0 .. kLevelCount - 1 are clamped into it.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
};

}  // namespace engine
