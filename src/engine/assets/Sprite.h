#pragma once
// A sprite: a named rectangle of a texture, as sprite atlases hold them and images show
// them. A plain record, shared (scripts see it by reference, read-only).

#include <memory>
#include <string>

#include "engine/math/Math.h"

namespace engine {

class Texture2D;

namespace reflect {
template <class T>
class ClassBuilder;
}  // namespace reflect

struct SpriteRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(SpriteRect, SpriteRect) = default;
};

struct Sprite {
  std::string name;
  SpriteRect rect;  // pixels of the texture, x and y from the top left
  Vector2 pivot{0.5f, 0.5f};
  std::shared_ptr<Texture2D> texture;
  std::string atlasTag;
};

// Its script surface (Engine.Sprite): read-only properties.
void BindSprite(reflect::ClassBuilder<Sprite>& c);

}  // namespace engine
