/*
 * Turns a JSON tree into live scene objects in two stages. Loading checks the shape first, then
 * resolves the asset references in component fields and keeps the found assets beside the tree.
 * Instantiating walks that tree three times: once to build inactive objects with their components
 * and plain fields, once over the postponed fields that point at other objects, and once to switch
 * objects on. The walks after validation index the JSON unchecked, so a shape rule relaxed there
 * must be handled in them too.
 */
#include "engine/assets/ObjectTemplate.h"

#include <fmt/format.h>

#include "engine/assets/JsonValue.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

using nlohmann::json;

namespace {

// Integers and floats both count as numbers. ToVector3 reads three elements unchecked and relies
// on this test having passed.
bool IsVector3(const json& v) {
  if (!v.is_array() || v.size() != 3) return false;
  for (const json& x : v) {
    if (!x.is_number()) return false;
  }
  return true;
}

// Real object trees are a few dozen levels deep; a template is outside input, and one
// nested a hundred thousand levels would exhaust the stack of every walk over it.
constexpr int kMaxObjectDepth = 256;

// Returns an empty string for a valid node, else the first problem found, prefixed with the names
// leading to it, as in "template/UILaunch/ContentRoot". The root has depth 0, so depth 256 still
// passes and 257 fails. Testing the depth before anything else bounds this recursion and, for
// validated trees, that of ResolveNode, BuildNode and Activate.
std::string ValidateNode(const json& node, const std::string& where, int depth) {
  if (depth > kMaxObjectDepth) return fmt::format("{}: objects nest deeper than {} levels", where, kMaxObjectDepth);
  if (!node.is_object()) return where + ": an object is expected";
  auto name = node.find("name");
  if (name == node.end() || !name->is_string()) return where + ": \"name\" must be a string";
  const std::string here = where + "/" + name->get<std::string>();
  if (auto a = node.find("active"); a != node.end() && !a->is_boolean()) return here + ": \"active\" must be true or false";
  if (auto t = node.find("tag"); t != node.end() && !t->is_string()) return here + ": \"tag\" must be a string";
  // The integer test comes first so that the comparisons only see whole numbers; 5 passes, while
  // 5.0 is stored as a float and is refused.
  if (auto l = node.find("layer"); l != node.end() && !(l->is_number_integer() && *l >= 0 && *l < 32)) {
    return here + ": \"layer\" must be a whole number from 0 to 31";
  }
  if (auto t = node.find("transform"); t != node.end()) {
    if (!t->is_object()) return here + ": \"transform\" must be an object";
    for (const char* key : {"position", "rotation", "scale"}) {
      if (auto v = t->find(key); v != t->end() && !IsVector3(*v)) return fmt::format("{}: transform \"{}\" must be three numbers", here, key);
    }
  }
  if (auto cs = node.find("components"); cs != node.end()) {
    if (!cs->is_array()) return here + ": \"components\" must be an array";
    for (const json& c : *cs) {
      // The order matters: indexing a const JSON object with a key it lacks is undefined, so
      // contains must come before the lookup.
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return here + ": every component needs a \"type\" string";
      if (auto f = c.find("fields"); f != c.end() && !f->is_object()) return here + ": component \"fields\" must be an object";
      // Field values nest independently of objects, so they need their own limit; ResolveIn
      // recurses once per level of them.
      if (auto f = c.find("fields"); f != c.end() && NestsTooDeep(*f)) {
        return fmt::format("{}: the fields of component '{}' nest deeper than {} levels", here, c["type"].get<std::string>(),
                           kMaxValueDepth);
      }
    }
  }
  if (auto ch = node.find("children"); ch != node.end()) {
    if (!ch->is_array()) return here + ": \"children\" must be an array";
    for (const json& child : *ch) {
      if (std::string why = ValidateNode(child, here, depth + 1); !why.empty()) return why;
    }
  }
  return {};
}

Vector3 ToVector3(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// Resolves the asset references below `value`; the first that fails, as a message.
std::string ResolveIn(const json& value, const std::string& folder, const ObjectTemplate::Resolver& resolve,
                      ObjectTemplate::References& out, const std::string& where) {
  // A reference ends the descent. Its name is looked up relative to the template's folder, but
  // stored as written, because Referenced later searches by the written name.
  if (IsAssetReference(value)) {
    const std::string& name = value["asset"].get_ref<const std::string&>();
    // The folder is the same for the whole template, so an equal name means an equal path: two
    // fields naming "Tank.controller" resolve it once and share one entry.
    for (const auto& [known, asset] : out) {
      if (known == name) return {};
    }
    // Without a resolver every reference fails, but a template that has no references still loads.
    std::shared_ptr<Object> asset = resolve ? resolve(folder + name) : nullptr;
    if (!asset) return fmt::format("{}: asset \"{}\" ({}{}) is not a loadable asset of the same bundle", where, name, folder, name);
    out.emplace_back(name, std::move(asset));
    return {};
  }
  // Iterating a JSON object yields its values, so lists and maps are searched alike; plain
  // numbers, strings and nulls fall through as success.
  if (value.is_structured()) {
    for (const json& item : value) {
      if (std::string why = ResolveIn(item, folder, resolve, out, where); !why.empty()) return why;
    }
  }
  return {};
}

// Mirrors the walk of ValidateNode and may only run after it, since "name" and "type" are read
// here without a check. Stops at the first reference that fails, leaving earlier ones in `out`.
std::string ResolveNode(const json& node, const std::string& where, const std::string& folder,
                        const ObjectTemplate::Resolver& resolve, ObjectTemplate::References& out) {
  const std::string here = where + "/" + node["name"].get<std::string>();
  if (auto cs = node.find("components"); cs != node.end()) {
    for (const json& c : *cs) {
      auto fields = c.find("fields");
      if (fields == c.end()) continue;
      for (auto it = fields->begin(); it != fields->end(); ++it) {
        const std::string field = fmt::format("{}: component '{}' field '{}'", here, c["type"].get<std::string>(), it.key());
        if (std::string why = ResolveIn(it.value(), folder, resolve, out, field); !why.empty()) return why;
      }
    }
  }
  if (auto ch = node.find("children"); ch != node.end()) {
    for (const json& child : *ch) {
      if (std::string why = ResolveNode(child, here, folder, resolve, out); !why.empty()) return why;
    }
  }
  return {};
}

// A field that names an object of the template, set once the whole tree exists.
struct ObjectField {
  // Not owning; it is used within the same Instantiate call that added the component.
  Component* component;
  std::string field;
  // Child names below the template's root, such as "Turret/Muzzle"; empty means the root itself.
  std::string path;
};
using ObjectFields = std::vector<ObjectField>;

// Components and their field values are made through the class registry, which also
// describes the script-visible surface of each class. A type that is not registered, or
// a field that does not take its value, is logged; the rest of the template is built.
void AddTemplateComponent(GameObject& go, const json& component, const ObjectTemplate& source, const std::string& templateName,
                          ObjectFields& objectFields) {
  const std::string type = component["type"].get<std::string>();
  const reflect::TypeInfo* info = reflect::Registry::Get().Find(type);
  std::string error;
  Component* added = info ? reflect::AddComponent(go, *info, &error) : nullptr;
  if (!added) {
    Log::Errorf("template '{}': component '{}' on '{}' left out: {}", templateName, type, go.Name(),
                info ? error : "no class of that name is registered");
    return;
  }
  auto fields = component.find("fields");
  if (fields == component.end()) return;
  const reflect::Instance target = reflect::Instance::Of(*added);
  // Gives the field a handle made from the asset's id, not ownership; the template's references_
  // hold the asset. An unknown name is logged and yields an empty Value.
  const AssetReferenceValue reference = [&](std::string_view name) {
    Object* asset = source.Referenced(name);
    if (!asset) {
      Log::Errorf("template '{}': asset \"{}\" on '{}' was not loaded with the template", templateName, name, go.Name());
      return reflect::Value();
    }
    return reflect::Value(reflect::ObjectRef::Handle(asset->Id()));
  };
  for (auto it = fields->begin(); it != fields->end(); ++it) {
    // The target may not be built yet, so the field is queued for SetObjectFields. Only a field's
    // whole value is tested here; anything nested in a list or map goes through JsonToValue
    // instead.
    if (IsObjectReference(it.value())) {
      objectFields.push_back({added, it.key(), it.value()["object"].get<std::string>()});
      continue;
    }
    // A refused field is logged and the loop goes on, so one bad value does not cost the component
    // its other fields.
    if (!reflect::SetField(target, it.key(), JsonToValue(it.value(), reference), &error)) {
      Log::Errorf("template '{}': component '{}' on '{}': {}", templateName, type, go.Name(), error);
    }
  }
}

// Builds depth first: an object gets its own components before its children are made, and children
// are built in JSON order, which Activate counts on when it pairs them by index.
GameObject& BuildNode(const json& node, Transform* parent, const ObjectTemplate& source, const std::string& templateName,
                      ObjectFields& objectFields) {
  GameObject& go = GameObject::Create(node["name"].get<std::string>());
  // Inactive until the whole subtree exists, so that components wake with their children.
  go.SetActive(false);
  // Parented before the transform is read, since the template's position, rotation and scale are
  // local to the parent.
  if (parent) go.GetTransform().SetParent(parent, false);
  if (auto t = node.find("tag"); t != node.end()) go.SetTag(t->get<std::string>());
  if (auto l = node.find("layer"); l != node.end()) go.SetLayer(l->get<int>());
  if (auto t = node.find("transform"); t != node.end()) {
    Transform& tr = go.GetTransform();
    if (auto p = t->find("position"); p != t->end()) tr.SetLocalPosition(ToVector3(*p));
    if (auto r = t->find("rotation"); r != t->end()) tr.SetLocalEulerAngles(ToVector3(*r));
    if (auto s = t->find("scale"); s != t->end()) tr.SetLocalScale(ToVector3(*s));
  }
  if (auto cs = node.find("components"); cs != node.end()) {
    for (const json& c : *cs) AddTemplateComponent(go, c, source, templateName, objectFields);
  }
  if (auto ch = node.find("children"); ch != node.end()) {
    for (const json& child : *ch) BuildNode(child, &go.GetTransform(), source, templateName, objectFields);
  }
  return go;
}

// Must run after BuildNode has returned for the root, because a path may name an object that comes
// later in the tree than the field's owner, and before Activate, so that components wake with
// these fields set.
void SetObjectFields(GameObject& root, const ObjectFields& objectFields, const std::string& templateName) {
  for (const ObjectField& f : objectFields) {
    // An empty path keeps the root and skips the search.
    GameObject* named = &root;
    if (!f.path.empty()) {
      Transform* t = root.GetTransform().Find(f.path);
      named = t ? &t->GetGameObject() : nullptr;
    }
    GameObject& owner = f.component->GetGameObject();
    if (!named) {
      Log::Errorf("template '{}': component '{}' on '{}': field '{}' names \"{}\", which is no object of the template",
                  templateName, f.component->TypeName(), owner.Name(), f.field, f.path);
      continue;
    }
    std::string error;
    const reflect::Instance target = reflect::Instance::Of(*f.component);
    // The object itself is tried first; only when the field refuses it are its components tried,
    // in order. With two fitting colliders on the object, the first one is taken.
    if (reflect::SetField(target, f.field, reflect::Value(reflect::ObjectRef::Handle(named->Id())), &error)) continue;
    // A field of a component type takes the first component of the object named that fits.
    bool taken = false;
    for (const auto& c : named->Components()) {
      // Kept apart from `error`, so that the message logged below is the one from trying the
      // object itself, not from whichever component came last.
      std::string ignored;
      if (!c->IsDestroying() &&
          reflect::SetField(target, f.field, reflect::Value(reflect::ObjectRef::Handle(c->Id())), &ignored)) {
        taken = true;
        break;
      }
    }
    if (!taken) {
      Log::Errorf("template '{}': component '{}' on '{}': {}", templateName, f.component->TypeName(), owner.Name(), error);
    }
  }
}

// Sets the active flags from the leaves up, so the root is switched on last, after its descendants
// have their flags. An object with "active": false stays off, yet its children still get their own
// flags.
void Activate(GameObject& go, const json& node) {
  if (auto ch = node.find("children"); ch != node.end()) {
    const auto& children = go.GetTransform().Children();
    // Entry i of the JSON belongs to child i of the transform. Both sizes are tested on every
    // pass, as switching a child on may change the list.
    for (size_t i = 0; i < ch->size() && i < children.size(); ++i) Activate(children[i]->GetGameObject(), (*ch)[i]);
  }
  go.SetActive(node.value("active", true));
}

}  // namespace

// Validation has to come first, since ResolveNode reads the tree unchecked. A single unresolved
// asset fails the whole template, unlike a bad component or field, which is only logged when
// instantiating.
Result<std::shared_ptr<ObjectTemplate>> ObjectTemplate::FromJson(std::string path, json tree, const Resolver& resolve) {
  if (Status valid = Validate(tree); !valid) return valid;
  References references;
  // "Units/Tank.prefab" gives "Units/". Without a slash, rfind returns npos, which wraps to 0 when
  // 1 is added, so the folder is empty.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  if (std::string why = ResolveNode(tree, "template", folder, resolve, references); !why.empty()) return Status::Fail(std::move(why));
  return std::make_shared<ObjectTemplate>(std::move(path), std::move(tree), std::move(references));
}

Object* ObjectTemplate::Referenced(std::string_view name) const {
  for (const auto& [known, asset] : references_) {
    if (known == name) return asset.get();
  }
  return nullptr;
}

Status ObjectTemplate::Validate(const json& tree) {
  std::string why = ValidateNode(tree, "template", 0);
  return why.empty() ? Status() : Status::Fail(std::move(why));
}

GameObject* Instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
  // Unloading resets the tree to null JSON, which has no "name" for BuildNode to read.
  if (objectTemplate.IsDestroying()) {
    Log::Errorf("template '{}' cannot be instantiated: it was unloaded", objectTemplate.Name());
    return nullptr;
  }
  const json& tree = objectTemplate.Tree();
  ObjectFields objectFields;
  GameObject& root = BuildNode(tree, parent, objectTemplate, objectTemplate.Name(), objectFields);
  SetObjectFields(root, objectFields, objectTemplate.Name());
  Activate(root, tree);
  return &root;
}

}  // namespace engine
