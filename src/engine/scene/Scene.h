#pragma once
// A loaded scene: a name and its root objects in order. The engine keeps the active scene
// and the survivor scene that holds objects kept across scene loads.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
  const std::string& Name() const { return name_; }
  int Handle() const { return handle_; }
  const std::vector<GameObject*>& RootObjects() const { return roots_; }
  bool IsLoaded() const { return loaded_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  int handle_;
  bool loaded_ = true;
  std::vector<GameObject*> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace engine
