#pragma once
// A texture: a named image of a given size. Pixels are kept only by the kinds that need
// them (render targets, loaded images); this base is the size and the name.

#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class Texture : public Object {
 public:
  Texture(std::string name, int width, int height) : Object(std::move(name)), width_(width), height_(height) {}
  std::string_view TypeName() const override { return "Texture"; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_;
  int height_;
};

}  // namespace engine
