/*
 * Describes Sprite to the class registry through getters alone, which is what makes its properties
 * read-only.
 */
#include "engine/assets/Sprite.h"

#include "engine/assets/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Texture.h"

namespace engine {

void BindSprite(reflect::ClassBuilder<Sprite>& c) {
  c.Name("Sprite").Namespace("Engine").Doc("A named rectangle of a texture (from a sprite atlas). Read-only.");
  c.Property("name", [](const Sprite& s) { return s.name; });
  // The whole-number pixel rectangle is converted to a float Rect.
  c.Property("rect", [](const Sprite& s) {
    return Rect(float(s.rect.x), float(s.rect.y), float(s.rect.width), float(s.rect.height));
  }).Doc("pixels of the texture, x and y from the top left");
  c.Property("pivot", [](const Sprite& s) { return s.pivot; });
  // Handed out as the base Texture; the pointer shares ownership, so the texture outlives its
  // atlas if need be.
  c.Property("texture", [](const Sprite& s) { return std::shared_ptr<Texture>(s.texture); });
  c.Property("atlasTag", [](const Sprite& s) { return s.atlasTag; });
}

}  // namespace engine
