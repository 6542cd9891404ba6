/*
 * Registers the raw image for scripts as a kind of Graphic, exposing its texture and uv rectangle
 * through the class's own getters and setters.
 */
#include "engine/ui/RawImage.h"

#include "engine/reflect/ClassBuilder.h"

namespace engine {

RawImage::RawImage() { HOTFIX_CTOR(); }

void RawImage::Bind(reflect::ClassBuilder<RawImage>& c) {
  c.Namespace("Engine").Base<Graphic>().Doc("An interface image showing a section of a texture.");
  c.Property("texture", &RawImage::GetTexture, &RawImage::SetTexture);
  c.Property("uvRect", &RawImage::UvRect, &RawImage::SetUvRect).Doc("the texture section, normalised to the texture");
}

}  // namespace engine
