// How templates give renderers their materials and meshes by value (Renderer.h, Mesh.h).

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDecoding.h"
#include "engine/assets/RuntimeAssets.h"
#include "engine/core/Engine.h"
#include "engine/reflect/ValueConvert.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine::reflect {

namespace {

// The engine object that a handle names, shared, when it is a T.
template <class T>
bool SharedByHandle(const ObjectRef& r, std::shared_ptr<T>& out, std::string& e) {
  // A handle that resolves to no object leaves raw null, which succeeds with an empty result. An
  // object that exists but has no shared_ptr owner fails instead, since weak_from_this then locks
  // to null and there is no ownership to share.
  T* raw = nullptr;
  if (!ObjectTo(Value(r), raw, e)) return false;
  std::shared_ptr<T> shared = raw ? raw->weak_from_this().lock() : nullptr;
  if (raw && !shared) {
    e = fmt::format("{} '{}' is not shared with the host", raw->TypeName(), raw->Name());
    return false;
  }
  out = std::move(shared);
  return true;
}

// A template value as JSON, for the material decoder (numbers keep their kind).
nlohmann::json ToJson(const Value& v) {
  // Integers and doubles are written apart: an integer 1 dumps as 1 and a double 1 as 1.0, so they
  // also give different keys in the material conversion below.
  if (const bool* b = v.Get<bool>()) return *b;
  if (const int64_t* i = v.Get<int64_t>()) return *i;
  if (const double* d = v.Get<double>()) return *d;
  if (const std::string* s = v.Get<std::string>()) return *s;
  if (const ValueList* l = v.Get<ValueList>()) {
    nlohmann::json out = nlohmann::json::array();
    for (const Value& x : *l) out.push_back(ToJson(x));
    return out;
  }
  if (const ValueMap* m = v.Get<ValueMap>()) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [k, x] : *m) out[k] = ToJson(x);
    return out;
  }
  // Nil and kinds not handled above become JSON null, so an object handle inside a map reaches the
  // decoder as null.
  return nullptr;
}

}  // namespace

bool ValueConvert<std::shared_ptr<Material>, void>::To(const Value& v, std::shared_ptr<Material>& out, std::string& e) {
  if (v.IsNil()) {
    out.reset();
    return true;
  }
  if (const ObjectRef* r = v.Get<ObjectRef>()) return SharedByHandle(*r, out, e);
  nlohmann::json declaration;
  if (const std::string* shader = v.Get<std::string>()) {
    // A bare name becomes the same JSON object as a map with only a shader entry, so both forms
    // give the same key.
    declaration = {{"shader", *shader}};
  } else if (v.Is<ValueMap>()) {
    declaration = ToJson(v);
  } else {
    e = WrongKind(v, "a material (a shader's name, or a map as a .mat file holds it)");
    return false;
  }
  // Keys sorted and numbers written one way: equal declarations give equal texts.
  const std::string key = declaration.dump();
  // The callback can only return an object or null, so it leaves the decoder's error here for the
  // message below.
  std::string why;
  std::shared_ptr<Object> made = Engine::Current().System<RuntimeAssets>().Declared(key, [&]() -> std::shared_ptr<Object> {
    Result<std::shared_ptr<Material>> m = DecodeMaterial("", declaration, nullptr);
    if (!m) {
      why = m.Error();
      return nullptr;
    }
    return *std::move(m);
  });
  if (!made) {
    e = fmt::format("the material {} cannot be made: {}", key, why);
    return false;
  }
  // The cast is unchecked: whatever is kept under this key must have been made as a Material.
  out = std::static_pointer_cast<Material>(made);
  return true;
}

// Gives a handle, not the declaration it was made from; To turns that handle back into the same
// shared object through SharedByHandle.
Value ValueConvert<std::shared_ptr<Material>, void>::From(const std::shared_ptr<Material>& material) {
  return material ? Value(ObjectRef::Handle(material->Id())) : Value();
}

bool ValueConvert<std::shared_ptr<Mesh>, void>::To(const Value& v, std::shared_ptr<Mesh>& out, std::string& e) {
  if (v.IsNil()) {
    out.reset();
    return true;
  }
  if (const ObjectRef* r = v.Get<ObjectRef>()) return SharedByHandle(*r, out, e);
  const std::string* name = v.Get<std::string>();
  // Empty both for a value that is not a string and for an unknown name; the error below tells the
  // two apart by whether name is null.
  std::optional<PrimitiveType> primitive = name ? Mesh::PrimitiveNamed(*name) : std::nullopt;
  if (!primitive) {
    e = name ? fmt::format("no primitive mesh is named '{}' (Sphere, Capsule, Cylinder, Cube, Plane, Quad)", *name)
             : WrongKind(v, "a mesh (a primitive's name)");
    return false;
  }
  out = Mesh::GetPrimitive(*primitive);
  return true;
}

Value ValueConvert<std::shared_ptr<Mesh>, void>::From(const std::shared_ptr<Mesh>& mesh) {
  return mesh ? Value(ObjectRef::Handle(mesh->Id())) : Value();
}

}  // namespace engine::reflect
