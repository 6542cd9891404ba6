#pragma once
// The GPU copies of the engine's textures: 2D images and lookup-table volumes uploaded
// from their pixels, render textures as framebuffers (GlTarget). A copy is made at first
// use and made again when the texture's UpdateCount has moved (pixels applied, sampling
// changed, a render texture released or resized); copies of textures that have gone are
// dropped at the end of the frame. Also the named defaults that an unset texture property
// binds ("white", "black", "gray", "bump").

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlObjects.h"
#include "engine/render/gl/GlTarget.h"

namespace engine::gl {

struct GlInfo;

class GlTextures {
 public:
  explicit GlTextures(const GlInfo& info);

  struct Bound {
    GLenum target = GL_TEXTURE_2D;
    GLuint name = 0;
  };
  // The texture to sample for `texture`; its default (by name and dimension) when null or
  // when it cannot be uploaded.
  Bound Sample(const Texture* texture, std::string_view defaultName, TextureDimension dimension);
  // The framebuffer of a render texture, made or remade as needed; null when it cannot
  // be made (logged once per size).
  GlTarget* TargetOf(RenderTexture& texture);

  // Drops copies of textures that have gone.
  void Sweep();
  size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Texture> owner;
    uint64_t updateCount = 0;
    GLenum target = GL_TEXTURE_2D;
    GlTexture texture;
    std::optional<GlTarget> renderTarget;
    bool failed = false;
  };
  Entry* Find(const Texture& texture);
  bool Upload(const Texture& texture, Entry& e);
  GLuint Default(std::string_view name, TextureDimension dimension);

  const GlInfo& info_;
  std::unordered_map<const Texture*, Entry> entries_;
  GlTexture white_, black_, gray_, bump_, white3D_;
};

}  // namespace engine::gl
