#pragma once
// The base of the asynchronous operations that the asset bundle manager hands out: web
// requests, bundle loaders and asset loaders. A sequence waits on one with
// `co_await *operation;` and resumes once it is done. The manager advances every
// operation once per frame; callers only wait, read the result and dispose it.

#include <cstddef>

namespace AssetBundles {

class ResourceAsyncOperation {
 public:
  virtual ~ResourceAsyncOperation() = default;

  // As a step sequence of its own: keeps a waiting sequence waiting exactly while the
  // operation is not done; its current value is always nothing; resetting does nothing.
  virtual bool MoveNext() { return !IsDone(); }
  virtual std::nullptr_t Current() const { return nullptr; }
  virtual void Reset() {}

  // Advances the operation by one frame.
  virtual void Update() = 0;
  virtual bool IsDone() const = 0;
  // From 0 to 1.
  virtual float Progress() const = 0;
  virtual void Dispose() {}

  bool isDone() const { return IsDone(); }
  float progress() const { return Progress(); }
};

}  // namespace AssetBundles
