#include "engine/render/Texture.h"

#include "engine/reflect/ClassBuilder.h"

namespace engine {

Texture::Texture(std::string name, int width, int height) : Object(name), width_(width), height_(height) {
  HOTFIX_CTOR(name, width, height);
}

void Texture::Bind(reflect::ClassBuilder<Texture>& c) {
  c.Namespace("Engine").Base<Object>().Doc("A named image of a given size; an asset the host owns.");
  c.Property("width", &Texture::Width);
  c.Property("height", &Texture::Height);
}

}  // namespace engine
