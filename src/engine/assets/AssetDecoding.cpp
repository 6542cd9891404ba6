/*
 * Turns the raw bytes of one stored entry into a typed asset. DecodeAsset picks the decoder from
 * the path alone: the manifest's fixed name first, then the kind given by AssetKindForPath. JSON
 * kinds are parsed here and handed on as a document, textures and meshes get the bytes themselves,
 * and what is left becomes a TextAsset. DecodeMaterial fills a material property by property and
 * gives up at the first problem, so a caller gets a complete material or a failure.
 */
#include "engine/assets/AssetDecoding.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AnimatorController.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/Mesh.h"
#include "engine/render/Material.h"

namespace engine {

using nlohmann::json;

namespace {
Result<json> ParseJson(std::string_view bytes) {
  // The last argument turns exceptions off: malformed text then yields a discarded value, which
  // becomes a failed Result.
  json doc = json::parse(bytes, nullptr, false);
  if (doc.is_discarded()) return Status::Fail("not valid JSON");
  return doc;
}

// Three or four numbers; a missing fourth is 1 (opaque, or a point).
bool ReadFour(const json& v, float (&c)[4]) {
  // On false, c may be partly written, so callers use it only after true. [1, 0.5, 0] gives {1,
  // 0.5, 0, 1}.
  if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
  c[3] = 1;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    c[i] = v[i].get<float>();
  }
  return true;
}
}  // namespace

// A material (engine::Material) from its JSON form:
//
//   { "shader": "Custom/Dissolve", "renderQueue": 3000, "keywords": ["_EMISSION"],
//     "floats": { "_Cutoff": 0.5 }, "colors": { "_Color": [1, 0.5, 0, 1] },
//     "vectors": { "_Offset": [0, 1, 0, 0] }, "textures": { "_MainTex": "Body.png" } }
//
// Textures are named relative to the material's folder and come from the same bundle.
Result<std::shared_ptr<Material>> DecodeMaterial(const std::string& path, const json& doc, const SpriteAtlas::Resolver& resolve) {
  // Checked before the loop, because it.key() throws on an iterator over anything but an object.
  if (!doc.is_object()) {
    return Status::Fail("a material must be a JSON object");
  }
  // A misspelt key is refused here; the lookups below would silently pass it by.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    static const char* known[] = {"shader", "renderQueue", "keywords", "floats", "colors", "vectors", "textures"};
    if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) {
      return Status::Fail(fmt::format("unknown key \"{}\"", it.key()));
    }
  }
  auto shader = doc.find("shader");
  if (shader == doc.end() || !shader->is_string()) {
    return Status::Fail("\"shader\" must name the material's shader");
  }
  auto m = std::make_shared<Material>(shader->get<std::string>(), AssetNameOfPath(path));
  if (auto q = doc.find("renderQueue"); q != doc.end()) {
    if (!q->is_number_integer()) {
      return Status::Fail("\"renderQueue\" must be a whole number");
    }
    m->SetRenderQueue(q->get<int>());
  }
  if (auto k = doc.find("keywords"); k != doc.end()) {
    if (!k->is_array()) {
      return Status::Fail("\"keywords\" must be a list of names");
    }
    for (const json& name : *k) {
      if (!name.is_string()) {
        return Status::Fail("\"keywords\" must be a list of names");
      }
      m->EnableKeyword(name.get<std::string>());
    }
  }
  // Keeps the trailing slash: "ui/Glow.mat" gives "ui/". Without a slash rfind returns npos, npos
  // + 1 wraps to 0 and the folder is empty, so textures are looked up by their bare names.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  // Sections are read in this order whatever their order in the document, which decides the
  // problem reported when there are several.
  for (const char* section : {"floats", "colors", "vectors", "textures"}) {
    auto s = doc.find(section);
    if (s == doc.end()) continue;
    if (!s->is_object()) {
      return Status::Fail(fmt::format("\"{}\" must be an object", section));
    }
    for (auto it = s->begin(); it != s->end(); ++it) {
      const std::string kind = section;
      const json& v = it.value();
      float c[4];
      if (kind == "floats" && v.is_number()) {
        m->SetFloat(it.key(), v.get<float>());
      } else if (kind == "colors" && ReadFour(v, c)) {
        m->SetColor(it.key(), Color{c[0], c[1], c[2], c[3]});
      } else if (kind == "vectors" && ReadFour(v, c)) {
        m->SetVector(it.key(), Vector4{c[0], c[1], c[2], c[3]});
      } else if (kind == "textures" && v.is_string()) {
        const std::string texturePath = folder + v.get<std::string>();
        // An empty resolver, a null from it and an asset that is not a texture all end as null
        // here, and the material is refused.
        auto texture = std::dynamic_pointer_cast<Texture>(resolve ? resolve(texturePath) : nullptr);
        if (!texture) {
          return Status::Fail(
              fmt::format("texture \"{}\": {} is not a loadable texture of the same bundle", it.key(), texturePath));
        }
        m->SetTexture(it.key(), std::move(texture));
      } else {
        return Status::Fail(fmt::format("\"{}\": property \"{}\" has the wrong type", section, it.key()));
      }
    }
  }
  return m;
}

Result<std::shared_ptr<Object>> DecodeAsset(const std::string& path, AssetBytes stored, const SpriteAtlas::Resolver& resolve) {
  const std::string_view bytes = stored.data;
  if (path == AssetBundleManifest::kAssetName) return AssetBundleManifest::Parse(path, bytes);
  Result<json> doc;
  switch (AssetKindForPath(path)) {
    case AssetKind::Template:
      // The assignment is the condition: a failed parse leaves through its status, so *doc is read
      // only when it holds a document.
      if (!(doc = ParseJson(bytes))) return doc.ToStatus();
      return ObjectTemplate::FromJson(path, *std::move(doc), resolve);
    case AssetKind::Material:
      if (!(doc = ParseJson(bytes))) return doc.ToStatus();
      return DecodeMaterial(path, *doc, resolve);
    case AssetKind::AnimatorController:
      if (!(doc = ParseJson(bytes))) return doc.ToStatus();
      return AnimatorController::FromJson(path, *std::move(doc));
    case AssetKind::Texture:
      return Texture2D::FromPng(path, bytes);
    case AssetKind::Mesh:
      return Mesh::FromObj(path, bytes);
    case AssetKind::SpriteAtlas:
      if (!(doc = ParseJson(bytes))) return doc.ToStatus();
      return SpriteAtlas::FromJson(path, *doc, resolve);
    case AssetKind::Any:
    case AssetKind::Text:
    case AssetKind::Manifest:
      break;
  }
  // Moving stored hands over the owner along with the view, so the memory behind the text can
  // outlive this call.
  return std::make_shared<TextAsset>(path, std::move(stored));
}

}  // namespace engine
