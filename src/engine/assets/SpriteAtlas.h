#pragma once
// A sprite atlas: named sprites, each a rectangle of one texture, found by the atlas's
// tag. Stored in a bundle as JSON beside its texture:
//
//   { "tag": "Common", "texture": "Common.png",
//     "sprites": [ { "name": "btn_ok", "rect": [0, 0, 64, 32], "pivot": [0.5, 0.5] } ] }
//
// "texture" is relative to the atlas's own folder; "tag" defaults to the atlas's name;
// a rect is x, y (from the top left), width, height in pixels and must lie inside the
// texture; the pivot defaults to the centre.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Result.h"
#include "engine/math/Math.h"

namespace engine {

class SpriteAtlas final : public Asset {
 public:
  // Finds another asset of the same bundle by its stored path.
  using Resolver = std::function<std::shared_ptr<Object>(std::string_view path)>;

  SpriteAtlas(std::string path, std::string tag, std::shared_ptr<Texture2D> texture);
  std::string_view TypeName() const override { return "SpriteAtlas"; }

  // Decodes the JSON form; a failure when it does not have that shape or its texture is
  // missing.
  static Result<std::shared_ptr<SpriteAtlas>> FromJson(std::string path, const nlohmann::json& doc, const Resolver& resolve);

  const std::string& Tag() const { return tag_; }
  const std::shared_ptr<Texture2D>& Texture() const { return texture_; }
  size_t SpriteCount() const { return sprites_.size(); }
  const std::vector<std::shared_ptr<const Sprite>>& GetSprites() const { return sprites_; }
  // The sprite of that name, or null.
  std::shared_ptr<const Sprite> GetSprite(std::string_view name) const;
  // False when the name is taken or the rectangle leaves the texture.
  bool AddSprite(std::string name, SpriteRect rect, Vector2 pivot = {0.5f, 0.5f});

 private:
  void ReleaseData() override;
  std::string tag_;
  std::shared_ptr<Texture2D> texture_;
  std::vector<std::shared_ptr<const Sprite>> sprites_;
};

}  // namespace engine
