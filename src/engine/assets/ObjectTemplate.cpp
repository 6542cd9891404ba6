#include "engine/assets/ObjectTemplate.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/GameObject.h"

namespace engine {

using nlohmann::json;

namespace {

bool IsVector3(const json& v) {
  if (!v.is_array() || v.size() != 3) return false;
  for (const json& x : v) {
    if (!x.is_number()) return false;
  }
  return true;
}

std::string ValidateNode(const json& node, const std::string& where) {
  if (!node.is_object()) return where + ": an object is expected";
  auto name = node.find("name");
  if (name == node.end() || !name->is_string()) return where + ": \"name\" must be a string";
  const std::string here = where + "/" + name->get<std::string>();
  if (auto a = node.find("active"); a != node.end() && !a->is_boolean()) return here + ": \"active\" must be true or false";
  if (auto t = node.find("tag"); t != node.end() && !t->is_string()) return here + ": \"tag\" must be a string";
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
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return here + ": every component needs a \"type\" string";
      if (auto f = c.find("fields"); f != c.end() && !f->is_object()) return here + ": component \"fields\" must be an object";
    }
  }
  if (auto ch = node.find("children"); ch != node.end()) {
    if (!ch->is_array()) return here + ": \"children\" must be an array";
    for (const json& child : *ch) {
      if (std::string why = ValidateNode(child, here); !why.empty()) return why;
    }
  }
  return {};
}

Vector3 ToVector3(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// Template values as the registry's dynamic values: numbers keep integers apart from
// floats, arrays become lists (which vectors, colours and rectangles also accept),
// objects become maps (value records).
reflect::Value ToValue(const json& j) {
  switch (j.type()) {
    case json::value_t::boolean: return reflect::Value(j.get<bool>());
    case json::value_t::number_integer: return reflect::Value(j.get<int64_t>());
    case json::value_t::number_unsigned: return reflect::Value(int64_t(j.get<uint64_t>()));
    case json::value_t::number_float: return reflect::Value(j.get<double>());
    case json::value_t::string: return reflect::Value(j.get<std::string>());
    case json::value_t::array: {
      reflect::ValueList list;
      for (const json& e : j) list.push_back(ToValue(e));
      return reflect::Value(std::move(list));
    }
    case json::value_t::object: {
      reflect::ValueMap map;
      for (auto it = j.begin(); it != j.end(); ++it) map.emplace_back(it.key(), ToValue(it.value()));
      return reflect::Value(std::move(map));
    }
    default: return reflect::Value();
  }
}

// Components and their field values are made through the class registry, which also
// describes the script-visible surface of each class. A type that is not registered, or
// a field that does not take its value, is logged; the rest of the template is built.
void AddTemplateComponent(GameObject& go, const json& component, const std::string& templateName) {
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
  for (auto it = fields->begin(); it != fields->end(); ++it) {
    if (!reflect::SetField(target, it.key(), ToValue(it.value()), &error)) {
      Log::Errorf("template '{}': component '{}' on '{}': {}", templateName, type, go.Name(), error);
    }
  }
}

GameObject& BuildNode(const json& node, Transform* parent, const std::string& templateName) {
  GameObject& go = GameObject::Create(node["name"].get<std::string>());
  // Inactive until the whole subtree exists, so that components wake with their children.
  go.SetActive(false);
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
    for (const json& c : *cs) AddTemplateComponent(go, c, templateName);
  }
  if (auto ch = node.find("children"); ch != node.end()) {
    for (const json& child : *ch) BuildNode(child, &go.GetTransform(), templateName);
  }
  return go;
}

void Activate(GameObject& go, const json& node) {
  if (auto ch = node.find("children"); ch != node.end()) {
    const auto& children = go.GetTransform().Children();
    for (size_t i = 0; i < ch->size() && i < children.size(); ++i) Activate(children[i]->GetGameObject(), (*ch)[i]);
  }
  go.SetActive(node.value("active", true));
}

}  // namespace

Status ObjectTemplate::Validate(const json& tree) {
  std::string why = ValidateNode(tree, "template");
  return why.empty() ? Status() : Status::Fail(std::move(why));
}

GameObject* Instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
  if (objectTemplate.IsDestroying()) {
    Log::Errorf("template '{}' cannot be instantiated: it was unloaded", objectTemplate.Name());
    return nullptr;
  }
  const json& tree = objectTemplate.Tree();
  GameObject& root = BuildNode(tree, parent, objectTemplate.Name());
  Activate(root, tree);
  return &root;
}

}  // namespace engine
