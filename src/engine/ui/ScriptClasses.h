#pragma once
// The interface's script classes beyond the first widgets (registered in
// engine/ScriptClasses.cpp): graphics, scroll bars and views, layout groups, the event
// system and conversions, sprites, and the camera's rays.

namespace engine {

void RegisterInterfaceScriptClasses();

}  // namespace engine
