#pragma once
// Named values that shaders read: floats, four-component vectors (colours too) and
// textures. A material keeps its own; the shader library keeps the global ones, which the
// renderer gives for names a material does not set. The renderer walks them as uniforms.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/math/Math.h"

namespace engine {

class Texture;

class ShaderValues {
 public:
  using Value = std::variant<float, Vector4, std::shared_ptr<Texture>>;

  void Set(std::string_view name, Value value) {
    auto it = values_.find(name);
    if (it == values_.end()) {
      values_.emplace(std::string(name), std::move(value));
    } else {
      it->second = std::move(value);
    }
  }
  const Value* Find(std::string_view name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
  }
  // The value of `name` when it is a T, else null.
  template <class T>
  const T* Get(std::string_view name) const {
    const Value* v = Find(name);
    return v ? std::get_if<T>(v) : nullptr;
  }
  bool Has(std::string_view name) const { return values_.find(name) != values_.end(); }
  const std::map<std::string, Value, std::less<>>& All() const { return values_; }
  void Clear() { values_.clear(); }

 private:
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
