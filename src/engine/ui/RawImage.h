#pragma once
// An interface image that shows a texture as it is (no atlas, no slicing). The texture
// section (uv rectangle, normalised to the texture) picks the part of the texture that
// fills the image.

#include <memory>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {

class RawImage final : public Component {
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
  Color GetColor() const {
    HOTFIX(GetColor);
    return color_;
  }
  void SetColor(Color c) {
    HOTFIX(SetColor, c);
    color_ = c;
  }

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
  Color color_ = Color::White();
};

}  // namespace engine
