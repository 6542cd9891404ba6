#include "engine/scene/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  t->awoken_ = true;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Components go in reverse order of addition; the Transform last.
  while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::Create(std::string name) { return Engine::Current().CreateGameObject(std::move(name)); }

Scene& GameObject::GetScene() const {
  const GameObject* root = &transform_->Root().GetGameObject();
  return *root->scene_;
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Errorf("layer {} of '{}' is out of range 0..31", layer, Name());
    return;
  }
  layer_ = layer;
}

namespace {
GameObject* FindByName(GameObject& go, std::string_view name) {
  if (!go.ActiveInHierarchy()) return nullptr;
  if (go.Name() == name) return &go;
  for (Transform* c : go.GetTransform().Children()) {
    if (GameObject* found = FindByName(c->GetGameObject(), name)) return found;
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  Engine& engine = Engine::Current();
  if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
  size_t slash = nameOrPath.find('/');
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
  GameObject* found = nullptr;
  Engine::Current().ForEachGameObject(
      [&](GameObject& go) {
        if (!found && go.ActiveInHierarchy() && go.CompareTag(tag)) found = &go;
      },
      false);
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Engine::Current().ForEachGameObject(
      [&](GameObject& go) {
        if (go.ActiveInHierarchy() && go.CompareTag(tag)) out.push_back(&go);
      },
      false);
  return out;
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  if (activeInHierarchy_) {
    Engine& engine = Engine::Current();
    engine.Awaken(c);
    if (activeInHierarchy_ && c.enabled_ && !c.live_ && !c.destroyed_ && c.TakesFrameCalls()) engine.GoLive(c);
  }
  return c;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
  Transform* parent = transform_->Parent();
  bool now = activeSelf_ && !destroyingNow_ && (!parent || parent->GetGameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Engine& engine = Engine::Current();
  // Index loops: handlers may add components or change the hierarchy.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (now) {
      if (!c.awoken_) engine.Awaken(c);
      if (activeInHierarchy_ && c.enabled_ && !c.live_ && !c.destroyed_ && c.TakesFrameCalls()) engine.GoLive(c);
    } else {
      if (c.live_) engine.LeaveLive(c);
      engine.Sequences().StopAll(c);
    }
  }
  if (activeInHierarchy_ != now) return;  // a handler flipped it back; that call did the children
  std::vector<Transform*> children = transform_->Children();
  for (Transform* child : children) child->GetGameObject().UpdateActiveInHierarchy();
}

bool GameObject::SendMessage(std::string_view method, const std::string& arg) {
  bool handled = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    const NamedCalls* calls = c.Calls();
    const NamedCalls::Handler* handler = calls ? calls->Find(method) : nullptr;
    if (!handler) continue;
    Ref<Component> keep(c);
    (*handler)(c, arg);
    handled = true;
    if (!keep) break;  // the handler destroyed its own object
  }
  return handled;
}

}  // namespace engine
