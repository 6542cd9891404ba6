/*
 * Holds the quality level in a system of the current engine, so engines do not share it, and gives
 * scripts a getter and a setter for it. Setting stores the number and does nothing else.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

namespace {
class QualityState final : public EngineSystem {
 public:
  explicit QualityState(Engine&) {}
  int level = 1;
};
}  // namespace

int QualitySettings::GetQualityLevel() {
  HOTFIX_STATIC(GetQualityLevel);
  return Engine::Current().System<QualityState>().level;
}

void QualitySettings::SetQualityLevel(int level, [[maybe_unused]] bool applyExpensiveChanges) {
  HOTFIX_STATIC(SetQualityLevel, level, applyExpensiveChanges);
  // Clamping keeps the stored level between 0 and 2: a request for 7 gives 2, and -1 gives 0.
  Engine::Current().System<QualityState>().level = std::clamp(level, 0, kLevelCount - 1);
}

void QualitySettings::Bind(reflect::ClassBuilder<QualitySettings>& c) {
  c.Namespace("Engine").Doc("The quality level: 0 low, 1 medium (the start), 2 high.");
  c.Static("GetQualityLevel", &QualitySettings::GetQualityLevel);
  // Scripts may leave out the second argument, which then counts as true, as in C++.
  c.Static("SetQualityLevel", [](int level, std::optional<bool> apply) { QualitySettings::SetQualityLevel(level, apply.value_or(true)); })
      .Params({"index", "applyExpensiveChanges"});
}

}  // namespace engine
