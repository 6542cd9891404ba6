#pragma once
// The base of the asynchronous operations that the asset bundle manager hands out: web
// requests, bundle loaders and asset loaders. A sequence waits on one with
// `co_await *operation;` and resumes once it is done. The manager advances every
// operation once per frame; callers only wait, read the result and dispose it.
//
// Scripts wait on one the same way as on any waitable: yield it from a coroutine run by
// a CoroutineRunner (`runner:YieldAndCallback(op, fn)`), or poll
// `while not op.isDone do coroutine.yield() end`. Operations are pooled for the life of
// the process, so scripts hold them by pointer; one disposed is not to be used again.

#include <cstddef>

#include "engine/reflect/Script.h"

namespace AssetBundles {

class ResourceAsyncOperation {
  SCRIPT_CLASS(ResourceAsyncOperation)

 public:
  using ScriptUnowned = void;  // pooled objects live as long as the process

  virtual ~ResourceAsyncOperation() = default;

  // As a step sequence of its own: keeps a waiting sequence waiting exactly while the
  // operation is not done; its current value is always nothing; resetting does nothing.
  virtual bool MoveNext();
  virtual std::nullptr_t Current() const;
  virtual void Reset();

  // Advances the operation by one frame.
  virtual void Update() = 0;
  virtual bool IsDone() const = 0;
  // From 0 to 1.
  virtual float Progress() const = 0;
  virtual void Dispose();

  bool isDone() const;
  float progress() const;
};

}  // namespace AssetBundles
