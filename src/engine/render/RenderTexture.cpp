/*
 * Makes render textures from checked sizes and lends temporary ones out of a pool. A request goes
 * from GetTemporary to the current engine's RenderTexturePool, which reuses a matching free target
 * or has Create make one and keeps it in targets_. ReleaseTemporary only marks a target free;
 * OnEndOfFrame later drops those left idle, and OnShutdown reports those still out. The pool reads
 * and writes the texture's private temporary flags directly, as its friend. Bind offers this to
 * scripts and turns failed results into exceptions.
 */
#include "engine/render/RenderTexture.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/assets/RuntimeAssets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/RenderTexturePool.h"

namespace engine {

namespace {

std::string_view FormatName(RenderTextureFormat f) {
  switch (f) {
    case RenderTextureFormat::ARGB32: return "ARGB32";
    case RenderTextureFormat::Depth: return "Depth";
    case RenderTextureFormat::ARGBHalf: return "ARGBHalf";
    case RenderTextureFormat::RGB565: return "RGB565";
    case RenderTextureFormat::ARGBFloat: return "ARGBFloat";
    case RenderTextureFormat::R8: return "R8";
    case RenderTextureFormat::RHalf: return "RHalf";
    case RenderTextureFormat::Default: return "Default";
    case RenderTextureFormat::DefaultHDR: return "DefaultHDR";
  }
  // Reached only by a value with no case above, such as a new enumerator not yet added to the
  // switch.
  return "?";
}

std::string Describe(const RenderTexture& t) {
  return fmt::format("{} x {}, depth {}, {}", t.Width(), t.Height(), t.DepthBits(), FormatName(t.Format()));
}

}  // namespace

// The checks run while the numbers are still 64 bits wide, so the casts to int cannot turn a bad
// value into a good one: a depth of 4294967312 is refused here, but cut to 32 bits it would read
// as 16.
Result<std::shared_ptr<RenderTexture>> RenderTexture::Create(int64_t width, int64_t height, int64_t depth,
                                                             RenderTextureFormat format, std::string name) {
  if (Status size = CheckTextureSize(width, height); !size) return size;
  if (depth < 0 || depth > 32) return Status::Fail(fmt::format("a depth buffer of {} bits is not one of 0 to 32", depth));
  return std::make_shared<RenderTexture>(int(width), int(height), int(depth), format, std::move(name));
}

// format_ takes the resolved format, so Default and DefaultHDR are not stored and the pool can
// compare formats with a plain ==.
RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format, std::string name)
    : Texture(name, width, height), depth_(depth), format_(Resolve(format)) {
  HOTFIX_CTOR(width, height, depth, format, name);
}

RenderTextureFormat RenderTexture::Resolve(RenderTextureFormat format) {
  if (format == RenderTextureFormat::Default) return RenderTextureFormat::ARGB32;
  if (format == RenderTextureFormat::DefaultHDR) return RenderTextureFormat::ARGBHalf;
  return format;
}

Result<RenderTexture*> RenderTexture::GetTemporary(int64_t width, int64_t height, int64_t depth, RenderTextureFormat format) {
  return Engine::Current().System<RenderTexturePool>().Get(width, height, depth, format);
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  HOTFIX_STATIC(ReleaseTemporary, texture);
  Engine::Current().System<RenderTexturePool>().Release(texture);
}

// Searches the free targets first and makes a new one only when none fits. The pool keeps
// ownership through targets_; the caller gets a plain pointer to give back with Release. Reuse
// changes nothing but the in-use flag, so other state the last user left on the texture stays.
Result<RenderTexture*> RenderTexturePool::Get(int64_t width, int64_t height, int64_t depth, RenderTextureFormat format) {
  const RenderTextureFormat resolved = RenderTexture::Resolve(format);
  // Destroyed targets go first, so that the search below cannot hand one out.
  std::erase_if(targets_, [](const auto& t) { return t->IsDestroying(); });
  for (const auto& t : targets_) {
    // The depth must be equal, not just large enough: a free 24-bit target does not serve a
    // request for 16. The resolved format is compared, so a request for Default finds a target
    // made as ARGB32. A match needs no size check, as each pooled target has passed Create.
    if (!t->temporaryInUse_ && t->Width() == width && t->Height() == height && t->depth_ == depth && t->format_ == resolved) {
      t->temporaryInUse_ = true;
      return t.get();
    }
  }
  // made_ goes up before Create has checked the request, so a refused one uses up a number too:
  // after TempBuffer 1 and one failure, the next target is TempBuffer 3.
  Result<std::shared_ptr<RenderTexture>> made =
      RenderTexture::Create(width, height, depth, format, fmt::format("TempBuffer {} {}x{}", ++made_, width, height));
  if (!made) return made.ToStatus();
  std::shared_ptr<RenderTexture> t = *std::move(made);
  t->temporary_ = true;
  t->temporaryInUse_ = true;
  targets_.push_back(t);
  return t.get();
}

void RenderTexturePool::Release(RenderTexture* texture) {
  if (!texture) return;
  if (!texture->temporary_) {
    Log::Errorf("RenderTexture.ReleaseTemporary: '{}' is not a temporary render target; it is left alone", texture->Name());
    return;
  }
  // Without this test a second release would move freeSinceFrame_ forward and put off the drop in
  // OnEndOfFrame.
  if (!texture->temporaryInUse_) {
    Log::Errorf("RenderTexture.ReleaseTemporary: '{}' was given back already", texture->Name());
    return;
  }
  texture->temporaryInUse_ = false;
  texture->freeSinceFrame_ = engine_.Clock().frameCount;
}

size_t RenderTexturePool::InUse() const {
  size_t n = 0;
  // The condition adds 1 or 0. A destroyed target can sit in targets_ until the next Get or end of
  // frame, so it is left out of the counts here and in Free.
  for (const auto& t : targets_) n += t->temporaryInUse_ && !t->IsDestroying();
  return n;
}

size_t RenderTexturePool::Free() const {
  size_t n = 0;
  for (const auto& t : targets_) n += !t->temporaryInUse_ && !t->IsDestroying();
  return n;
}

std::vector<std::string> RenderTexturePool::DescribeInUse() const {
  std::vector<std::string> out;
  for (const auto& t : targets_) {
    if (t->temporaryInUse_ && !t->IsDestroying()) out.push_back(Describe(*t));
  }
  return out;
}

// A target given back in frame 100 survives the end of frame 159 and is dropped at the end of
// frame 160, when the difference reaches kIdleFrames (60). For a target in use freeSinceFrame_ is
// stale and is not looked at.
void RenderTexturePool::OnEndOfFrame() {
  const int64_t frame = engine_.Clock().frameCount;
  std::erase_if(targets_, [frame](const auto& t) {
    return t->IsDestroying() || (!t->temporaryInUse_ && frame - t->freeSinceFrame_ >= kIdleFrames);
  });
}

// Only warns: targets_ is left as it is, and the targets still out are not taken back.
void RenderTexturePool::OnShutdown() {
  std::vector<std::string> leaks = DescribeInUse();
  if (leaks.empty()) return;
  Log::Warningf("{} temporary render target{} never given back: {}", leaks.size(), leaks.size() == 1 ? " was" : "s were",
                fmt::join(leaks, "; "));
}

void RenderTexture::Bind(reflect::ClassBuilder<RenderTexture>& c) {
  c.Namespace("Engine").Base<Texture>().Doc(
      "An image that cameras, command buffers and video players draw into; temporaries come from a pool.");
  c.Constructor([](int64_t width, int64_t height, std::optional<int64_t> depth, std::optional<RenderTextureFormat> format) {
     Result<std::shared_ptr<RenderTexture>> made =
         RenderTexture::Create(width, height, depth.value_or(0), format.value_or(RenderTextureFormat::Default));
     // Create reports a failure in its Result; here it becomes an exception that adds the size
     // asked for to the reason.
     if (!made) throw std::invalid_argument(fmt::format("RenderTexture({}, {}): {}", width, height, made.Error()));
     return RuntimeAssets::Keep(*std::move(made));
   })
      .Params({"width", "height", "depth", "format"})
      .Doc("kept until destroyed; an error for a size outside 1 to MaxSide a side or above MaxPixels, or a depth outside 0 to 32");
  c.Property("depth", &RenderTexture::DepthBits).Doc("bits of its depth buffer, 0 for none");
  c.Property("format", &RenderTexture::Format).Doc("Default reads as ARGB32, DefaultHDR as ARGBHalf");
  c.Method("IsCreated", &RenderTexture::IsCreated);
  c.Method("Create", [](RenderTexture& t) { return t.CreateImage(); }).Doc("makes the renderer's image now (it is made at first use anyway)");
  c.Method("Release", &RenderTexture::Release).Doc("drops the renderer's image; it is made again at the next use");
  c.Static("GetTemporary",
           [](int64_t width, int64_t height, std::optional<int64_t> depth, std::optional<RenderTextureFormat> format) {
             Result<RenderTexture*> got =
                 RenderTexture::GetTemporary(width, height, depth.value_or(0), format.value_or(RenderTextureFormat::Default));
             if (!got) throw std::invalid_argument(fmt::format("RenderTexture.GetTemporary({}, {}): {}", width, height, got.Error()));
             return *got;
           })
      .Params({"width", "height", "depth", "format"})
      .Doc("a free pooled target of this size, depth and format, else a new one; give it back with ReleaseTemporary");
  c.Static("ReleaseTemporary", [](Ref<RenderTexture> texture) { RenderTexture::ReleaseTemporary(texture.Get()); })
      .Params({"texture"})
      .Doc("gives a temporary back to the pool; nil does nothing, anything else is logged");
  c.StaticProperty("temporariesInUse", [] { return int64_t(Engine::Current().System<RenderTexturePool>().InUse()); })
      .Doc("temporaries handed out and not given back: a leak check");
}

}  // namespace engine
