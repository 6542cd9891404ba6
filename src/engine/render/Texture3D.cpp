/*
 * Stores a volume of texels in one flat array, x running fastest, then y, then z. Create checks
 * the size before the constructor allocates, and from then on the array keeps exactly width *
 * height * depth entries, which the pixel functions rely on. Bind turns failed results into
 * exceptions for scripts.
 */
#include "engine/render/Texture3D.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/assets/RuntimeAssets.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

Result<std::shared_ptr<Texture3D>> Texture3D::Create(int64_t width, int64_t height, int64_t depth, std::string name) {
  if (Status size = CheckTextureSize(width, height, depth); !size) return size;
  // A second limit, for volumes only, on top of the one every texture has.
  if (width > kMaxSide || height > kMaxSide || depth > kMaxSide) {
    return Status::Fail(fmt::format("a {} x {} x {} texture is larger than {} a side", width, height, depth, kMaxSide));
  }
  // The checks above bound each side, so narrowing to int loses nothing.
  return std::make_shared<Texture3D>(int(width), int(height), int(depth), std::move(name));
}

// Each side is widened to size_t before multiplying, so the product is not computed in int. The
// sides must already be checked, as Create does.
Texture3D::Texture3D(int width, int height, int depth, std::string name)
    : Texture(name, width, height), depth_(depth), texels_(size_t(width) * size_t(height) * size_t(depth)) {
  HOTFIX_CTOR(width, height, depth, name);
}

Color32 Texture3D::GetPixel32(int x, int y, int z) const {
  if (x < 0 || y < 0 || z < 0 || x >= Width() || y >= Height() || z >= depth_ || texels_.empty()) return {};
  // In a 4 x 3 x 2 volume, texel (1, 2, 1) is at (1 * 3 + 2) * 4 + 1 = 21.
  return texels_[(size_t(z) * size_t(Height()) + size_t(y)) * size_t(Width()) + size_t(x)];
}

void Texture3D::SetPixel32(int x, int y, int z, Color32 c) {
  // Writes outside the volume are ignored. The update count is not raised here, so a run of writes
  // can be handed over with one Apply.
  if (x < 0 || y < 0 || z < 0 || x >= Width() || y >= Height() || z >= depth_ || texels_.empty()) return;
  texels_[(size_t(z) * size_t(Height()) + size_t(y)) * size_t(Width()) + size_t(x)] = c;
}

Status Texture3D::SetPixels(const std::vector<Color>& colors) {
  HOTFIX(SetPixels, colors);
  // transform writes over existing entries and cannot grow the array, so the counts must match; on
  // a mismatch no texel changes.
  if (colors.size() != texels_.size()) {
    return Status::Fail(fmt::format("{} colours for the {} texels of a {} x {} x {} texture", colors.size(), texels_.size(),
                                    Width(), Height(), depth_));
  }
  std::transform(colors.begin(), colors.end(), texels_.begin(), &Color32::From);
  return {};
}

Status Texture3D::SetPixels32(std::vector<Color32> texels) {
  if (texels.size() != texels_.size()) {
    return Status::Fail(fmt::format("{} texels for a {} x {} x {} texture", texels.size(), Width(), Height(), depth_));
  }
  // Takes over the caller's storage; the equal count keeps the index formula valid.
  texels_ = std::move(texels);
  return {};
}

void Texture3D::Bind(reflect::ClassBuilder<Texture3D>& c) {
  c.Namespace("Engine").Base<Texture>().Doc(
      "A volume of RGBA texels for colour lookup tables; texel (x, y, z) at index x + y * width + z * width * height.");
  c.Constant("MaxSide", kMaxSide);
  // The sides arrive as 64-bit integers so that a huge script number reaches the size check whole
  // instead of being narrowed into range.
  c.Constructor([](int64_t width, int64_t height, int64_t depth) {
     Result<std::shared_ptr<Texture3D>> made = Texture3D::Create(width, height, depth);
     if (!made) throw std::invalid_argument(fmt::format("Texture3D({}, {}, {}): {}", width, height, depth, made.Error()));
     return RuntimeAssets::Keep(*std::move(made));
   })
      .Params({"width", "height", "depth"})
      .Doc("a transparent black volume, kept until destroyed; an error for a side outside 1 to MaxSide");
  c.Property("depth", &Texture3D::Depth);
  c.Method("GetPixel", &Texture3D::GetPixel).Params({"x", "y", "z"}).Doc("clear (0, 0, 0, 0) outside the volume");
  // Scripts get a wrong count as an exception, where host callers get a Status.
  c.Method("SetPixels", [](Texture3D& t, const std::vector<Color>& colors) {
     if (Status set = t.SetPixels(colors); !set) throw std::invalid_argument("SetPixels: " + set.Error());
   }).Params({"colors"}).Doc("one colour per texel in index order; an error for another count");
  c.Method("Apply", &Texture3D::Apply).Doc("hands the changed texels to the renderer");
}

}  // namespace engine
