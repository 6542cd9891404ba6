#pragma once
// An interface image that shows a texture as it is (no atlas, no slicing), tinted by its
// colour. The texture section (uv rectangle, normalised to the texture) picks the part of
// the texture that fills the image. Components that are a kind of raw image derive from
// it.

#include <memory>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
  SCRIPT_CLASS(RawImage)

 public:
  RawImage();
  std::string_view TypeName() const override { return "RawImage"; }

  const std::shared_ptr<Texture>& GetTexture() const {
    HOTFIX(GetTexture);
    return texture_;
  }
  void SetTexture(std::shared_ptr<Texture> texture) {
    HOTFIX(SetTexture, texture);
    texture_ = std::move(texture);
  }
  Rect UvRect() const {
    HOTFIX(UvRect);
    return uvRect_;
  }
  void SetUvRect(Rect rect) {
    HOTFIX(SetUvRect, rect);
    uvRect_ = rect;
  }

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
