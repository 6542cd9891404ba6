#pragma once
// Assets made at run time (a material, texture or render texture that a script creates)
// belong to no bundle and no scene; the engine keeps them here until they are destroyed
// (Object.Destroy), as a bundle keeps the assets loaded from it. Scripts hold them by
// weak handle, so without this they would be gone as soon as they were made.
//
// It also keeps the assets that templates declare by value (a material written inside a
// template): one asset per distinct declaration, shared by every object built from it,
// as the objects of a template share the assets it names.
//
// Per engine; destroyed assets are dropped at the end of the frame.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"

namespace engine {

class RuntimeAssets final : public EngineSystem {
 public:
  explicit RuntimeAssets(Engine&) {}

  // Keeps `asset` in the current engine until it is destroyed; returns it.
  template <class T>
  static T* Keep(std::shared_ptr<T> asset) {
    T* raw = asset.get();
    Current().kept_.push_back(std::move(asset));
    return raw;
  }
  // The asset declared as `declaration` (a canonical text of it): the one made before
  // for the same text while it lives, else `make()`'s, kept. Null when `make` fails.
  std::shared_ptr<Object> Declared(const std::string& declaration, const std::function<std::shared_ptr<Object>()>& make);

  // Assets kept, declared ones included.
  size_t Count() const { return kept_.size() + declared_.size(); }

  void OnEndOfFrame() override;

 private:
  static RuntimeAssets& Current();
  std::vector<std::shared_ptr<Object>> kept_;
  std::map<std::string, std::shared_ptr<Object>, std::less<>> declared_;
};

}  // namespace engine
