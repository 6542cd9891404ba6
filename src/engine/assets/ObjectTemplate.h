#pragma once
// An object template (".prefab"): a tree of scene objects with their components and
// field values, stored as JSON:
//
//   { "name": "UILaunch", "active": true, "tag": "Untagged", "layer": 5,
//     "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//     "components": [ { "type": "PawnScript", "fields": { "PawnType": "Player" } } ],
//     "children": [ { "name": "ContentRoot", ... } ] }
//
// Every key but "name" may be left out. Decoding checks this shape, so a template that
// loads can be instantiated without surprises in its structure. Component types and their
// fields are those of the class registry (engine/reflect): "type" is a registered class
// name, "fields" its fields and properties with values of their types (numbers, strings,
// lists of numbers for vectors and colours, maps for value records, and {"asset": "<name>"}
// for another asset of the template's bundle, named relative to the template's folder,
// such as an animator's controller: { "type": "Animator", "fields": { "controller":
// { "asset": "Tank.controller" } } }). A field whose value is {"object": "<path>"} is set
// to an object of the same instance: the one at that slash path of child names below the
// template's root ("" for the root itself), such as a unit's muzzle: { "type":
// "PawnScript", "fields": { "Muzzle": { "object": "Turret/Muzzle" } } }; a field of a
// component type is set to the first component of that object that it takes, such as a
// collider: { "MeleeCollider": { "object": "Melee" } }. Such fields are
// set once the whole tree is built, before any object wakes; a path that names no object
// is logged and the field left as it is.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"

namespace engine {

class GameObject;
class Transform;

class ObjectTemplate final : public Asset {
 public:
  // The assets that the template's references name, by the name written.
  using References = std::vector<std::pair<std::string, std::shared_ptr<Object>>>;
  // Finds an asset of the template's bundle by its full path.
  using Resolver = std::function<std::shared_ptr<Object>(std::string_view path)>;

  ObjectTemplate(std::string path, nlohmann::json tree, References references = {})
      : Asset(std::move(path)), tree_(std::move(tree)), references_(std::move(references)) {}
  // Validate, then every asset reference resolved; a failure says where and what.
  static Result<std::shared_ptr<ObjectTemplate>> FromJson(std::string path, nlohmann::json tree, const Resolver& resolve);
  std::string_view TypeName() const override { return "GameObject"; }

  // Checks the shape described above; a failure saying where it does not hold.
  static Status Validate(const nlohmann::json& tree);

  const nlohmann::json& Tree() const { return tree_; }
  // The asset a reference names; null when it was not resolved with the template.
  Object* Referenced(std::string_view name) const;

 private:
  void ReleaseData() override {
    tree_ = nlohmann::json();
    references_.clear();
  }
  nlohmann::json tree_;
  References references_;  // kept alive with the template
};

// Builds the template's object tree, as a child of `parent` or, without one, as a root
// of the active scene. Every object is built, with its components and fields, before any
// of them wakes. Null (logged) for a destroyed (unloaded) template; a component or field
// that cannot be made is logged and left out.
GameObject* Instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);

}  // namespace engine
