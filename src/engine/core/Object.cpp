/*
 * Gives every engine object an identity: a slot in a process-wide handle table, a separate
 * instance number and a name. Construction registers the object and destruction frees the slot,
 * changing its generation so that old ids stop matching. Destroy, DestroyImmediate and
 * DontDestroyOnLoad hand the work to the current engine, and Bind publishes the same operations
 * through reflection. The table has no lock.
 */
#include "engine/core/Object.h"

#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// The slots behind detail::gHandles, which points at them again whenever they move.
struct Handles {
  std::vector<detail::HandleSlot> slots{detail::HandleSlot{}};  // slot 0 is never used
  std::vector<uint32_t> freeSlots;
  size_t live = 0;
  // Counts up only, so unlike a slot index an instance number does not return when its object
  // dies.
  int nextInstanceId = 1;
};
Handles& Table() {
  // Built by the first Object constructor to run, so objects with static storage can register too,
  // and the table outlives them.
  static Handles table;
  return table;
}

// Reuses the most recently freed slot, or appends one. The first object ever made gets index 1,
// because slot 0 is already present.
ObjectId Register(Object* obj) {
  Handles& t = Table();
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    index = uint32_t(t.slots.size());
    t.slots.push_back({});
    // push_back may have moved the storage, and the size has changed in any case, so both are
    // published again. Reusing a slot needs neither.
    detail::gHandles = {t.slots.data(), uint32_t(t.slots.size())};
  }
  t.slots[index].object = obj;
  ++t.live;
  return {index, t.slots[index].generation};
}

void Unregister(ObjectId id) {
  Handles& t = Table();
  detail::HandleSlot& s = t.slots[id.index];
  s.object = nullptr;
  // An id {3, 5} goes stale here when slot 3 moves to generation 6. At 4294967295 the increment
  // wraps to 0, which is skipped in favour of 1.
  if (++s.generation == 0) s.generation = 1;
  t.freeSlots.push_back(id.index);
  --t.live;
}

}  // namespace

namespace detail {

NameText::NameText(const std::string& text) {
  static_assert(sizeof(std::string) <= sizeof(bytes_) && alignof(std::string) <= alignof(void*),
                "NameText::bytes_ must hold a std::string");
  // Builds the string inside the raw byte buffer, so the destructor must end its life by an
  // explicit call.
  new (bytes_) std::string(text);
}
NameText::~NameText() { Get().~basic_string(); }
std::string& NameText::Get() { return *std::launder(reinterpret_cast<std::string*>(bytes_)); }
const std::string& NameText::Get() const { return *std::launder(reinterpret_cast<const std::string*>(bytes_)); }

}  // namespace detail

Object::Object() : Object(std::string{}) {}

// The name is copied, not moved, so that a constructor replacement still sees it.
Object::Object(std::string name) : id_(Register(this)), instanceId_(Table().nextInstanceId++), name_(name) {
  HOTFIX_CTOR(name);
}

// Runs after the derived destructors, so the slot still points at the object while they execute.
Object::~Object() { Unregister(id_); }

size_t Object::LiveCount() { return Table().live; }

int Object::InstanceID() const {
  HOTFIX(InstanceID);
  return instanceId_;
}

const std::string& Object::Name() const {
  HOTFIX(Name);
  return name_.Get();
}

void Object::SetName(std::string name) {
  HOTFIX(SetName, name);
  name_.Get() = std::move(name);
}

void Object::Destroy(Object* obj, float delay) {
  HOTFIX_STATIC(Destroy, obj, delay);
  if (!obj) return;
  if (Engine* e = Engine::TryCurrent()) {
    e->Destroy(obj, delay);
  } else {
    // With no engine there is no frame to wait for, so the request goes to the object at once and
    // the delay is ignored.
    obj->OnDestroyRequested();
  }
}

void Object::DestroyImmediate(Object* obj) {
  HOTFIX_STATIC(DestroyImmediate, obj);
  if (!obj) return;
  if (Engine* e = Engine::TryCurrent()) {
    e->DestroyImmediate(obj);
  } else {
    obj->OnDestroyRequested();
  }
}

void Object::DontDestroyOnLoad(Object* obj) {
  HOTFIX_STATIC(DontDestroyOnLoad, obj);
  Engine* e = Engine::TryCurrent();
  if (!obj || !e) return;
  // Objects that are neither a GameObject nor a Component are left alone.
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    e->KeepOnSceneLoad(*go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    e->KeepOnSceneLoad(c->GetGameObject());
  }
}

void Object::Bind(reflect::ClassBuilder<Object>& c) {
  c.Namespace("Engine").Doc("The base of every engine object: a name and an identity that ends when it is destroyed.");
  // Goes through the accessors, so bound reads and writes meet the same HOTFIX lines as C++
  // callers.
  c.Property("name", &Object::Name, &Object::SetName);
  c.Method("GetInstanceID", [](const Object& o) { return o.InstanceID(); }).Doc("unique for the life of the process");
  // Stale handles are accepted: destroying an object already gone does nothing.
  c.Static("Destroy", [](Ref<Object> obj, std::optional<float> delay) { Object::Destroy(obj.Get(), delay.value_or(0.0f)); })
      .Params({"obj", "delay"})
      .Doc("destroys a scene object or component at the end of the frame, or after `delay` game seconds");
  c.Static("DestroyImmediate", [](Ref<Object> obj) { Object::DestroyImmediate(obj.Get()); }).Params({"obj"}).Doc("destroys at once");
  c.Static("DontDestroyOnLoad", [](Ref<Object> obj) { Object::DontDestroyOnLoad(obj.Get()); })
      .Params({"obj"})
      .Doc("keeps the object's root across scene loads");
  c.Static("IsNull", [](Ref<Object> obj) { return !obj; }).Params({"obj"}).Doc("true for nil and for a destroyed object");
}

}  // namespace engine
