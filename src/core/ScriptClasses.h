#pragma once
// The script-visible classes of the core utilities, each a global of its own name:
// GameUtility, TimeUtil, DateTime, ColorUtil, MathUtil, BezierMaker, SceneObjectTool,
// AudioMixerScript, EngineObjectExtention and GetRenders. Call before creating a Lua
// machine; idempotent. The generic singleton bases are not script classes.

namespace core {

void RegisterCoreScriptClasses();

}  // namespace core
