/*
 * Builds a scene object around its own Transform, searches objects by name, tag and component
 * type, dispatches messages, and switches components between active and inactive. A component
 * enters through Attach, which wakes it at once on an active object; on an inactive one,
 * UpdateActiveInHierarchy wakes it later. That method also carries a state change down the child
 * tree, so activeInHierarchy_ is a cached value derived from the parent's. The void* searches back
 * the header's member templates, while the TypeInfo searches go through the reflection registry
 * for scripts. Bind publishes the class to scripts.
 */
#include "engine/scene/GameObject.h"

#include "engine/render/Mesh.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/NamedCalls.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Transform.h"

namespace engine {

// Everything the object needs happens in the initialisers, so that a constructor
// replacement, which runs instead of the body, still leaves a valid object.
GameObject::GameObject(std::string name) : Object(name), transform_(AttachTransform()) { HOTFIX_CTOR(name); }

// Runs inside the constructor's initialiser list, so it relies on components_ being declared
// before transform_ in the header: the vector must already exist when the Transform is pushed. The
// vector owns the Transform; the returned pointer only borrows it.
Transform* GameObject::AttachTransform() {
  auto t = std::make_unique<Transform>();
  Transform* raw = t.get();
  t->gameObject_ = this;
  // Marked awake by hand because the Transform bypasses Attach; otherwise the next activation
  // would pass it to Awaken.
  t->awoken_ = true;
  components_.push_back(std::move(t));
  return raw;
}

// The explicit loop fixes the order, which a vector's own destructor leaves unspecified.
GameObject::~GameObject() {
  // Components go in reverse order of addition; the Transform last.
  while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::Create(std::string name) { return Engine::Current().CreateGameObject(std::move(name)); }

// Climbs to the root first, since a child's own scene_ is not kept up to date. The root must
// already be listed in a scene.
Scene& GameObject::GetScene() const {
  const GameObject* root = &transform_->Root().GetGameObject();
  return *root->scene_;
}

// An out-of-range layer is logged and the old one stays in place.
void GameObject::SetLayer(int layer) {
  HOTFIX(SetLayer, layer);
  if (layer < 0 || layer > 31) {
    Log::Errorf("layer {} of '{}' is out of range 0..31", layer, Name());
    return;
  }
  layer_ = layer;
}

namespace {
// Depth first, parent before children. An inactive object ends the search of its whole subtree, as
// nothing below it can be active in the hierarchy.
GameObject* FindByName(GameObject& go, std::string_view name) {
  if (!go.ActiveInHierarchy()) return nullptr;
  if (go.Name() == name) return &go;
  for (Transform* c : go.GetTransform().Children()) {
    if (GameObject* found = FindByName(c->GetGameObject(), name)) return found;
  }
  return nullptr;
}
}  // namespace

// Without a slash the name may match at any depth; with one, the first part must name a root.
// "/UIRoot/LaunchLayer" loses its leading slash, splits at index 6, and "LaunchLayer" is then
// looked up below each root called "UIRoot". A root whose path is missing or leads to an inactive
// object is passed over for the next one.
GameObject* GameObject::Find(std::string_view nameOrPath) {
  HOTFIX_STATIC(Find, nameOrPath);
  Engine& engine = Engine::Current();
  if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
  size_t slash = nameOrPath.find('/');
  // The active scene comes first, so its objects win over kept ones of the same name.
  Scene* scenes[] = {&engine.ActiveScene(), &engine.SurvivorScene()};
  for (Scene* scene : scenes) {
    for (GameObject* root : scene->RootObjects()) {
      if (slash == std::string_view::npos) {
        if (GameObject* found = FindByName(*root, nameOrPath)) return found;
        continue;
      }
      if (root->Name() != nameOrPath.substr(0, slash)) continue;
      Transform* t = root->GetTransform().Find(nameOrPath.substr(slash + 1));
      if (t && t->GetGameObject().ActiveInHierarchy()) return &t->GetGameObject();
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  HOTFIX_STATIC(FindWithTag, tag);
  GameObject* found = nullptr;
  Engine::Current().ForEachGameObject(
      [&](GameObject& go) {
        // The callback cannot stop the walk, so the !found test is what keeps the first match from
        // being overwritten.
        if (!found && go.ActiveInHierarchy() && go.CompareTag(tag)) found = &go;
      },
      false);
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  HOTFIX_STATIC(FindGameObjectsWithTag, tag);
  std::vector<GameObject*> out;
  Engine::Current().ForEachGameObject(
      [&](GameObject& go) {
        if (go.ActiveInHierarchy() && go.CompareTag(tag)) out.push_back(&go);
      },
      false);
  return out;
}

// The owner is set and the component stored before Awaken, so that its handlers can already reach
// the object and find the component on it. On an inactive object nothing is woken here.
Component& GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  if (activeInHierarchy_) {
    Engine& engine = Engine::Current();
    engine.Awaken(c);
    // Every condition is tested after Awaken because the handler may have deactivated the object,
    // or disabled, destroyed or already started the component.
    if (activeInHierarchy_ && c.enabled_ && !c.live_ && !c.destroyed_ && c.TakesFrameCalls()) engine.GoLive(c);
  }
  return c;
}

// Changes only the object's own flag. Under an inactive parent, setting it to true has no visible
// effect until the parent becomes active.
void GameObject::SetActive(bool active) {
  HOTFIX(SetActive, active);
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy();
}

// Recomputes the cached state from the own flag, the parent's cached state and destroyingNow_,
// which forces it to false. An unchanged result ends the walk, since the children depend on
// nothing else above them.
void GameObject::UpdateActiveInHierarchy() {
  Transform* parent = transform_->Parent();
  bool now = activeSelf_ && !destroyingNow_ && (!parent || parent->GetGameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  // Stored before any handler runs, so that a nested call made by a handler compares against the
  // new state and can be detected below.
  activeInHierarchy_ = now;
  Engine& engine = Engine::Current();
  // Index loops: handlers may add components or change the hierarchy.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (now) {
      // A component is woken once, on the first activation; later activations only make it live
      // again.
      if (!c.awoken_) engine.Awaken(c);
      if (activeInHierarchy_ && c.enabled_ && !c.live_ && !c.destroyed_ && c.TakesFrameCalls()) engine.GoLive(c);
    } else {
      if (c.live_) engine.LeaveLive(c);
      // Sequences stop even for a component that was not live, as a disabled one may still have
      // some running.
      engine.Sequences().StopAll(c);
    }
  }
  if (activeInHierarchy_ != now) return;  // a handler flipped it back; that call did the children
  // Copied because handlers run by the recursion may reparent objects and so alter the list being
  // walked.
  std::vector<Transform*> children = transform_->Children();
  for (Transform* child : children) child->GetGameObject().UpdateActiveInHierarchy();
}

// Looks at neither active nor enabled state, so inactive objects receive messages too. The size is
// read again on each pass, so a component added by a handler is also reached.
bool GameObject::SendMessage(std::string_view method, const std::string& arg) {
  HOTFIX(SendMessage, method, arg);
  bool handled = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    const NamedCalls* calls = c.Calls();
    const NamedCalls::Handler* handler = calls ? calls->Find(method) : nullptr;
    if (!handler) continue;
    // The handler may destroy the component, which a plain reference cannot reveal; the Ref is
    // tested before the loop touches components_ again.
    Ref<Component> keep(c);
    (*handler)(c, arg);
    handled = true;
    if (!keep) break;  // the handler destroyed its own object
  }
  return handled;
}

namespace {

// The first live component whose registered class is `type` or derives from it.
Component* ComponentOfType(const GameObject& go, const reflect::TypeInfo& type) {
  const reflect::Registry& r = reflect::Registry::Get();
  for (const auto& c : go.Components()) {
    if (c->IsDestroying()) continue;
    // Looks up the dynamic class, not the static one. A component whose exact class is
    // unregistered is skipped, even if a base of it is registered.
    const reflect::TypeInfo* t = r.ByCpp(typeid(*c));
    if (t && t->IsA(type)) return c.get();
  }
  return nullptr;
}

// The object's own components win over those of its children, and the children are searched depth
// first in sibling order.
Component* ComponentInChildren(const GameObject& go, const reflect::TypeInfo& type, bool includeInactive) {
  if (!includeInactive && !go.ActiveInHierarchy()) return nullptr;
  if (Component* c = ComponentOfType(go, type)) return c;
  for (Transform* child : go.GetTransform().Children()) {
    if (Component* c = ComponentInChildren(child->GetGameObject(), type, includeInactive)) return c;
  }
  return nullptr;
}

// Starts at the object itself. An inactive object is stepped over rather than ending the climb,
// because an ancestor of it may still be active.
Component* ComponentInParent(const GameObject& go, const reflect::TypeInfo& type, bool includeInactive) {
  for (Transform* t = &go.GetTransform(); t; t = t->Parent()) {
    GameObject& g = t->GetGameObject();
    if (!includeInactive && !g.ActiveInHierarchy()) continue;
    if (Component* c = ComponentOfType(g, type)) return c;
  }
  return nullptr;
}

// Throws for an unknown name, so that a misspelt class is told apart from a component that is
// simply absent, which gives null.
const reflect::TypeInfo& TypeNamed(std::string_view name) {
  const reflect::TypeInfo* t = reflect::Registry::Get().Find(name);
  if (!t) throw std::runtime_error(fmt::format("no class named '{}'", name));
  return *t;
}

}  // namespace

// The result is already converted to the caller's type by MatchOf<T>, and may differ from the
// component's address under multiple inheritance. The caller must cast it back to that same T.
void* GameObject::FirstOwn(ComponentMatch match) const {
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if (void* found = match(*c)) return found;
  }
  return nullptr;
}

void* GameObject::FirstInChildren(ComponentMatch match, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (void* found = FirstOwn(match)) return found;
  for (Transform* child : transform_->Children()) {
    if (void* found = child->GetGameObject().FirstInChildren(match, includeInactive)) return found;
  }
  return nullptr;
}

// Appends in parent-before-children order and does not clear the list. `list` stays opaque here;
// `add` must know its real type.
void GameObject::CollectInChildren(ComponentMatch match, bool includeInactive, void (*add)(void* list, void* found),
                                   void* list) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if (void* found = match(*c)) add(list, found);
  }
  for (Transform* child : transform_->Children()) child->GetGameObject().CollectInChildren(match, includeInactive, add, list);
}

// The `continue` still moves on to the parent, so inactive levels are skipped and not treated as
// the end.
void* GameObject::FirstInParent(ComponentMatch match, bool includeInactive) const {
  for (Transform* t = transform_; t; t = t->Parent()) {
    GameObject& go = t->GetGameObject();
    if (!includeInactive && !go.activeInHierarchy_) continue;
    if (void* found = go.FirstOwn(match)) return found;
  }
  return nullptr;
}

Component* FindComponent(const GameObject& go, const reflect::TypeInfo& type) { return ComponentOfType(go, type); }
Component* FindComponentInChildren(const GameObject& go, const reflect::TypeInfo& type, bool includeInactive) {
  return ComponentInChildren(go, type, includeInactive);
}
Component* FindComponentInParent(const GameObject& go, const reflect::TypeInfo& type, bool includeInactive) {
  return ComponentInParent(go, type, includeInactive);
}

// Optional script arguments get their defaults in the lambdas: a missing name becomes
// "GameObject", a missing message argument an empty string, a missing includeInactive false.
void GameObject::Bind(reflect::ClassBuilder<GameObject>& c) {
  using reflect::TypeInfo;
  c.Namespace("Engine").Base<Object>().Doc("A scene object: a name, tag, layer, active flags, its transform and its components.");
  c.Constructor([](std::optional<std::string> name) -> GameObject& { return GameObject::Create(name.value_or("GameObject")); })
      .Params({"name"})
      .Doc("creates an object in the active scene");
  c.Static("CreatePrimitive", &GameObject::CreatePrimitive)
      .Params({"type"})
      .Doc("an object with a primitive's mesh, the default material and a collider of its shape");
  c.Static("Find", &GameObject::Find).Params({"nameOrPath"}).Doc("an active object by name, or by slash path from a root");
  c.Static("FindWithTag", &GameObject::FindWithTag).Params({"tag"});
  c.Static("FindGameObjectsWithTag", &GameObject::FindGameObjectsWithTag).Params({"tag"});
  c.Property("transform", &GameObject::GetTransform);
  c.Property("tag", &GameObject::Tag, &GameObject::SetTag);
  c.Property("layer", &GameObject::Layer, &GameObject::SetLayer);
  c.Property("activeSelf", &GameObject::ActiveSelf);
  c.Property("activeInHierarchy", &GameObject::ActiveInHierarchy);
  c.Method("SetActive", &GameObject::SetActive).Params({"active"});
  c.Method("CompareTag", &GameObject::CompareTag).Params({"tag"});
  c.Method("SendMessage", [](GameObject& go, std::string_view method, std::optional<std::string> arg) {
     return go.SendMessage(method, arg.value_or(std::string{}));
   }).Params({"method", "arg"});
  c.Method("AddComponent", [](GameObject& go, const TypeInfo* type) -> Component* {
     std::string error;
     Component* added = reflect::AddComponent(go, *type, &error);
     // Turns the null result into an exception carrying the reason, so a script never receives a
     // null component from AddComponent.
     if (!added) throw std::runtime_error(error);
     return added;
   }).Params({"type"}).Doc("adds a component of a registered component class");
  c.Method("GetComponent", [](GameObject& go, const TypeInfo* type) { return ComponentOfType(go, *type); }).Params({"type"});
  c.Method("GetComponent", [](GameObject& go, std::string_view name) { return ComponentOfType(go, TypeNamed(name)); })
      .Params({"typeName"});
  c.Method("GetComponentInChildren", [](GameObject& go, const TypeInfo* type, std::optional<bool> includeInactive) {
     return ComponentInChildren(go, *type, includeInactive.value_or(false));
   }).Params({"type", "includeInactive"});
  c.Method("GetComponentInParent", [](GameObject& go, const TypeInfo* type, std::optional<bool> includeInactive) {
     return ComponentInParent(go, *type, includeInactive.value_or(false));
   }).Params({"type", "includeInactive"});
}

}  // namespace engine
