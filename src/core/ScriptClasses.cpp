/*
 * Registers the core utility classes with the reflection layer, one Register call for each class.
 * EngineObjectExtention is in the same list although it belongs to the engine namespace, so it
 * becomes available together with the core classes.
 */
#include "core/ScriptClasses.h"

#include "core/AudioMixerScript.h"
#include "core/BezierMaker.h"
#include "core/ColorUtil.h"
#include "core/DateTime.h"
#include "core/GameUtility.h"
#include "core/GetRenders.h"
#include "core/MathUtil.h"
#include "core/SceneObjectTool.h"
#include "core/TimeUtil.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/EngineObjectExtention.h"

namespace core {

void RegisterCoreScriptClasses() {
  using engine::reflect::Register;
  Register<GameUtility>();
  Register<DateTime>();
  Register<TimeUtil>();
  Register<ColorUtil>();
  Register<MathUtil>();
  Register<BezierMaker>();
  Register<SceneObjectTool>();
  Register<AudioMixerScript>();
  Register<engine::EngineObjectExtention>();
  Register<GetRenders>();
}

}  // namespace core
