#pragma once
// A texture: a named image of a given size. Pixels are kept only by the kinds that need
// them (render targets, loaded images); this base is the size and the name. Shared by the
// host (std::shared_ptr); scripts see it by handle.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/hotfix/Hotfix.h"

namespace engine {

class Texture : public Object, public std::enable_shared_from_this<Texture> {
  SCRIPT_CLASS(Texture)

 public:
  Texture(std::string name, int width, int height);
  std::string_view TypeName() const override { return "Texture"; }
  int Width() const {
    HOTFIX(Width);
    return width_;
  }
  int Height() const {
    HOTFIX(Height);
    return height_;
  }

 private:
  int width_;
  int height_;
};

}  // namespace engine
