/*
 * Decodes a sprite atlas from JSON and looks its sprites up by name. FromJson resolves the texture
 * before any sprite, because AddSprite checks each rectangle against the texture's size. Sprites
 * are immutable shared records carrying their own texture pointer and tag, so one still held
 * elsewhere stays complete after the atlas releases its data.
 */
#include "engine/assets/SpriteAtlas.h"

#include <fmt/format.h>

namespace engine {

using nlohmann::json;

SpriteAtlas::SpriteAtlas(std::string path, std::string tag, std::shared_ptr<Texture2D> texture)
    : Asset(std::move(path)), tag_(std::move(tag)), texture_(std::move(texture)) {
  // Covers a missing tag and an explicitly empty one alike.
  if (tag_.empty()) tag_ = Name();
}

Result<std::shared_ptr<SpriteAtlas>> SpriteAtlas::FromJson(std::string path, const json& doc, const Resolver& resolve) {
  if (!doc.is_object()) {
    return Status::Fail("a sprite atlas must be a JSON object");
  }
  auto tex = doc.find("texture");
  if (tex == doc.end() || !tex->is_string()) {
    return Status::Fail("\"texture\" must name the atlas's texture");
  }
  if (auto t = doc.find("tag"); t != doc.end() && !t->is_string()) {
    return Status::Fail("\"tag\" must be a string");
  }
  size_t slash = path.rfind('/');
  // For "UI/Common.json" the folder is "UI/", so "Common.png" becomes "UI/Common.png".
  std::string folder = slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
  std::string texturePath = folder + tex->get<std::string>();
  // The cast also turns an asset of another type into null, so it fails like a missing one.
  auto texture = std::dynamic_pointer_cast<Texture2D>(resolve ? resolve(texturePath) : nullptr);
  if (!texture) {
    return Status::Fail(fmt::format("its texture {} is not a loadable texture of the same bundle", texturePath));
  }
  auto atlas = std::make_shared<SpriteAtlas>(std::move(path), doc.value("tag", std::string{}), std::move(texture));
  auto sprites = doc.find("sprites");
  // An atlas without "sprites" is valid and empty.
  if (sprites == doc.end()) return atlas;
  if (!sprites->is_array()) {
    return Status::Fail("\"sprites\" must be an array");
  }
  for (const json& s : *sprites) {
    const json* name = s.is_object() && s.contains("name") ? &s["name"] : nullptr;
    const json* rect = s.is_object() && s.contains("rect") ? &s["rect"] : nullptr;
    bool rectOk = rect && rect->is_array() && rect->size() == 4;
    // Stops at the first element that is not a whole number, and never indexes a rect of the wrong
    // shape.
    for (size_t i = 0; rectOk && i < 4; ++i) rectOk = (*rect)[i].is_number_integer();
    if (!name || !name->is_string() || !rectOk) {
      return Status::Fail("every sprite needs a \"name\" and a \"rect\" of four whole numbers");
    }
    Vector2 pivot{0.5f, 0.5f};
    if (auto p = s.find("pivot"); p != s.end()) {
      if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number()) {
        return Status::Fail(fmt::format("sprite \"{}\": \"pivot\" must be two numbers", name->get<std::string>()));
      }
      pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    }
    SpriteRect r{(*rect)[0].get<int>(), (*rect)[1].get<int>(), (*rect)[2].get<int>(), (*rect)[3].get<int>()};
    // One refused sprite fails the whole atlas.
    if (!atlas->AddSprite(name->get<std::string>(), r, pivot)) {
      return Status::Fail(fmt::format("sprite \"{}\" repeats a name or leaves its {}x{} texture", name->get<std::string>(),
                          atlas->texture_->Width(), atlas->texture_->Height()));
    }
  }
  return atlas;
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  for (const auto& s : sprites_) {
    if (s->name == name) return s;
  }
  return nullptr;
}

bool SpriteAtlas::AddSprite(std::string name, SpriteRect rect, Vector2 pivot) {
  if (GetSprite(name)) return false;
  // Without a texture both sizes are 0, so every rectangle is refused.
  const int w = texture_ ? texture_->Width() : 0, h = texture_ ? texture_->Height() : 0;
  // Subtracting the width instead of adding it to x avoids overflow on huge values. In a 256 pixel
  // wide texture, a 64 wide sprite may start at x 192 but not at 193.
  if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x > w - rect.width || rect.y > h - rect.height) {
    return false;
  }
  sprites_.push_back(std::make_shared<const Sprite>(Sprite{std::move(name), rect, pivot, texture_, tag_}));
  return true;
}

void SpriteAtlas::ReleaseData() {
  sprites_.clear();
  texture_.reset();
}

}  // namespace engine
