#pragma once
// The small built-in scene that `ironvale run` plays until the launcher takes over: a few
// objects with components that exercise the frame loop, sequences, delayed calls and
// events, and report what they did.

#include <string>

namespace engine {
class Engine;
}

namespace app {

// Registers the scene "Demo" with the engine.
void RegisterDemoScene(engine::Engine& engine);
// A summary of what ran, printed after the run.
std::string DemoSummary(engine::Engine& engine);

}  // namespace app
