/*
 * Keeps a GPU copy for each engine texture in use and hands out GL names to sample or draw into.
 * Sample sends render textures to TargetOf and other textures through Find and Upload, and falls
 * back to a one-pixel default when there is nothing usable. Entries are keyed by address, with a
 * weak pointer to tell whether the texture there is still the same one, and an update count to
 * tell whether the copy is current. Making a copy rebinds the active texture unit and leaves it at
 * 0, so callers should bind the returned name after the call.
 */
#include "engine/render/gl/GlTextures.h"

#include <fmt/format.h>

#include "engine/assets/Texture2D.h"
#include "engine/core/Log.h"
#include "engine/render/Texture3D.h"
#include "engine/render/gl/GlDevice.h"

namespace engine::gl {

namespace {

GlTexture Solid(GLenum target, Color32 c) {
  GlTexture t = MakeTexture();
  glBindTexture(target, t.Get());
  if (target == GL_TEXTURE_3D) {
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &c);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &c);
  }
  // Nearest filtering needs no mipmaps, so the single level is a complete texture.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(target, 0);
  return t;
}

// Sets the parameters of whatever texture is bound to `target`, so the caller binds first.
// `mipmapped` must be true only when the mip levels exist, since a mipmap filter over missing
// levels makes the texture incomplete.
void Sampling(GLenum target, const Texture& t, bool mipmapped) {
  GLint wrap = GL_REPEAT;
  switch (t.WrapMode()) {
    case TextureWrapMode::Repeat: wrap = GL_REPEAT; break;
    case TextureWrapMode::Clamp: wrap = GL_CLAMP_TO_EDGE; break;
    case TextureWrapMode::Mirror: wrap = GL_MIRRORED_REPEAT; break;
  }
  GLint mag = t.GetFilterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (mipmapped && t.GetFilterMode() == FilterMode::Trilinear) min = GL_LINEAR_MIPMAP_LINEAR;
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
  if (target == GL_TEXTURE_3D) glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
}

}  // namespace

// Needs a current GL context, because the defaults are made here. `info` is kept by reference and
// must outlive this object.
GlTextures::GlTextures(const GlInfo& info) : info_(info) {
  white_ = Solid(GL_TEXTURE_2D, {255, 255, 255, 255});
  black_ = Solid(GL_TEXTURE_2D, {0, 0, 0, 255});
  gray_ = Solid(GL_TEXTURE_2D, {128, 128, 128, 255});
  // Under the usual c * 2 - 1 decoding this is a normal pointing straight out of the surface: 128
  // gives about 0 and 255 gives 1.
  bump_ = Solid(GL_TEXTURE_2D, {128, 128, 255, 255});
  white3D_ = Solid(GL_TEXTURE_3D, {255, 255, 255, 255});
}

// Volumes get white whatever the name, and so does a 2D texture with an unknown or empty name.
GLuint GlTextures::Default(std::string_view name, TextureDimension dimension) {
  if (dimension == TextureDimension::Tex3D) return white3D_.Get();
  if (name == "black") return black_.Get();
  if (name == "gray" || name == "grey") return gray_.Get();
  if (name == "bump") return bump_.Get();
  return white_.Get();
}

// Textures must be owned by a shared_ptr. Otherwise the weak pointer is empty, the owner check
// fails, and the entry is thrown away and made anew on each call.
GlTextures::Entry* GlTextures::Find(const Texture& texture) {
  auto it = entries_.find(&texture);
  // A texture at the address of one that has gone is another texture.
  if (it != entries_.end() && it->second.owner.lock().get() != &texture) {
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    Entry e;
    e.owner = texture.weak_from_this();
    // Any value different from the present count would do: a texture at count 5 is stored as 6, so
    // Sample sees a mismatch and uploads.
    e.updateCount = texture.UpdateCount() + 1;  // never uploaded
    it = entries_.emplace(&texture, std::move(e)).first;
  }
  return &it->second;
}

bool GlTextures::Upload(const Texture& texture, Entry& e) {
  // The count is recorded before the outcome is known, so a texture that fails is not tried again
  // until its count moves.
  e.updateCount = texture.UpdateCount();
  e.failed = false;
  if (auto* t2 = dynamic_cast<const Texture2D*>(&texture)) {
    if (t2->Pixels().empty() || t2->Width() > info_.maxTextureSize || t2->Height() > info_.maxTextureSize) {
      e.failed = true;
      return false;
    }
    // A repeated upload keeps the GL name and replaces the image behind it.
    if (!e.texture) e.texture = MakeTexture();
    e.target = GL_TEXTURE_2D;
    glBindTexture(GL_TEXTURE_2D, e.texture.Get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows from the bottom, as GL counts them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->Width(), t2->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t2->Pixels().data());
    const bool mips = texture.GetFilterMode() == FilterMode::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    Sampling(GL_TEXTURE_2D, texture, mips);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
  }
  if (auto* t3 = dynamic_cast<const Texture3D*>(&texture)) {
    const int maxSide = info_.max3DTextureSize;
    if (t3->Pixels().empty() || t3->Width() > maxSide || t3->Height() > maxSide || t3->Depth() > maxSide) {
      e.failed = true;
      return false;
    }
    if (!e.texture) e.texture = MakeTexture();
    e.target = GL_TEXTURE_3D;
    glBindTexture(GL_TEXTURE_3D, e.texture.Get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, t3->Width(), t3->Height(), t3->Depth(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t3->Pixels().data());
    Sampling(GL_TEXTURE_3D, texture, false);
    glBindTexture(GL_TEXTURE_3D, 0);
    return true;
  }
  e.failed = true;
  return false;
}

// Remakes the target when the count has moved, when there is none yet, or when the size differs. A
// failure leaves renderTarget empty, so the next call tries again, while `failed` keeps the error
// from being logged each time.
GlTarget* GlTextures::TargetOf(RenderTexture& texture) {
  Entry* e = Find(texture);
  const bool stale = e->updateCount != texture.UpdateCount() || !e->renderTarget ||
                     e->renderTarget->Width() != texture.Width() || e->renderTarget->Height() != texture.Height();
  if (stale) {
    // Making the image is what its first use does; CreateImage moves the count once.
    texture.CreateImage();
    // The count is read after CreateImage, which can move it; an earlier value would make the
    // target look stale on the next call.
    e->updateCount = texture.UpdateCount();
    e->renderTarget.reset();
    Result<GlTarget> made = GlTarget::Create(texture.Width(), texture.Height(), texture.DepthBits(), texture.Format(), info_);
    if (!made) {
      if (!e->failed) Log::Errorf("render texture '{}': {}", texture.Name(), made.Error());
      e->failed = true;
      return nullptr;
    }
    e->failed = false;
    e->renderTarget = *std::move(made);
    // GlTarget::Create sets linear filtering and clamping; the texture's own settings replace them
    // here.
    glBindTexture(GL_TEXTURE_2D, e->renderTarget->ColorTexture());
    Sampling(GL_TEXTURE_2D, texture, false);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return e->renderTarget ? &*e->renderTarget : nullptr;
}

GlTextures::Bound GlTextures::Sample(const Texture* texture, std::string_view defaultName, TextureDimension dimension) {
  const GLenum wanted = dimension == TextureDimension::Tex3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
  Bound fallback{wanted, Default(defaultName, dimension)};
  // The dimension must match because a GLSL sampler reads one kind of target: a 2D texture bound
  // for a sampler3D would not be seen.
  if (!texture || texture->IsDestroying() || texture->Dimension() != dimension) return fallback;
  if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
    GlTarget* target = TargetOf(const_cast<RenderTexture&>(*rt));
    return target ? Bound{GL_TEXTURE_2D, target->ColorTexture()} : fallback;
  }
  Entry* e = Find(*texture);
  if (e->updateCount != texture->UpdateCount() && !Upload(*texture, *e)) return fallback;
  // Reached with `failed` set when an earlier upload at this same count did not succeed.
  if (e->failed || !e->texture) return fallback;
  return {e->target, e->texture.Get()};
}

// Dropping an entry drops its GL copy or target, so pointers from TargetOf for textures that have
// gone end here.
void GlTextures::Sweep() {
  std::erase_if(entries_, [](const auto& kv) { return kv.second.owner.expired(); });
}

}  // namespace engine::gl
