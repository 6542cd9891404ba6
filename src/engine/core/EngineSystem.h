#pragma once
// A per-engine service with hooks in the frame (collision world, tweens, animators, web
// requests, rendering). Created on first use by Engine::System<T>() and destroyed with
// the engine, after its objects, in reverse creation order; hooks of several systems run
// in creation order.

namespace engine {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnFixedStep() {}     // after each fixed step's FixedUpdate calls
  virtual void OnFrameStart() {}    // after input, before Start and Update
  virtual void OnAfterUpdate() {}   // after sequences resumed: tweens
  virtual void OnAnimate() {}       // after tweens: animators
  virtual void OnRender() {}        // after LateUpdate
  virtual void OnEndOfFrame() {}    // after end-of-frame waits, before pending destroys
  // First thing when the engine goes, before any object is destroyed: a system that runs
  // worker threads stops them here, so that nothing they deliver meets a half-torn engine.
  virtual void OnShutdown() {}
};

}  // namespace engine
