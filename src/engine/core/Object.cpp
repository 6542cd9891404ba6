#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The handle table: slot i holds the object whose id has index i and the slot's current
// generation. Freed slots bump their generation and are reused last-freed first.
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so index 0 means null
  std::vector<uint32_t> freeSlots;
  size_t live = 0;
  int nextInstanceId = 1;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

ObjectId Register(Object* obj) {
  HandleTable& t = Table();
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    index = uint32_t(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = obj;
  ++t.live;
  return {index, t.slots[index].generation};
}

void Unregister(ObjectId id) {
  HandleTable& t = Table();
  Slot& s = t.slots[id.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  t.freeSlots.push_back(id.index);
  --t.live;
}

}  // namespace

Object::Object() : Object(std::string{}) {}

Object::Object(std::string name) : id_(Register(this)), instanceId_(Table().nextInstanceId++), name_(std::move(name)) {}

Object::~Object() { Unregister(id_); }

Object* Object::Resolve(ObjectId id) {
  const HandleTable& t = Table();
  if (id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

void Object::Destroy(Object* obj, float delay) {
  if (!obj) return;
  if (Engine* e = Engine::TryCurrent()) {
    e->Destroy(obj, delay);
  } else {
    obj->OnDestroyRequested();
  }
}

void Object::DestroyImmediate(Object* obj) {
  if (!obj) return;
  if (Engine* e = Engine::TryCurrent()) {
    e->DestroyImmediate(obj);
  } else {
    obj->OnDestroyRequested();
  }
}

}  // namespace engine
