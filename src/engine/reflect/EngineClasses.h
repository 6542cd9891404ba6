#pragma once
// Registers the engine's own script-visible types (Engine.Object, GameObject, Component,
// Transform, RunningSequence, the math values, Time, Application, Prefs, Input, the views
// of host containers). Idempotent; every Lua machine calls it, and so must anything else
// that uses the registry (object templates, tools) before looking engine types up.

namespace engine::reflect {

void RegisterEngineClasses();

}  // namespace engine::reflect
