#pragma once
// Registers the rendering pieces beyond cameras and the base renderer (shaders, meshes,
// line, trail and skinned renderers, textures with pixels, render textures and their
// pool, command buffers, the video player) with the script registry; the engine's own
// registration calls it.

namespace engine {

void RegisterRenderScriptClasses();

}  // namespace engine
