#pragma once
// The base of every engine object: a name, an instance id and a handle that goes stale
// when the object is destroyed, so holders detect a destroyed object instead of
// dereferencing freed memory.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "engine/reflect/Script.h"

namespace engine {

// Index into the handle table plus the generation of that slot. A slot's generation
// changes when its object is freed, so an old id never resolves to a new object.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: the null id

  bool IsNull() const { return generation == 0; }
  uint64_t Packed() const { return (uint64_t(generation) << 32) | index; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

namespace detail {

// A std::string held in place (its members are defined in Object.cpp, which checks that
// one fits), so that this header, which every engine header includes, needs no <string>.
class NameText {
 public:
  explicit NameText(const std::string& text);
  ~NameText();
  NameText(const NameText&) = delete;
  NameText& operator=(const NameText&) = delete;
  std::string& Get();
  const std::string& Get() const;

 private:
  alignas(void*) unsigned char bytes_[sizeof(void*) == 8 ? 32 : 24];
};

}  // namespace detail

class Object {
  SCRIPT_CLASS(Object)

 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }
  // Unique for the life of the process, never reused.
  int InstanceID() const;

  virtual const std::string& Name() const;
  virtual void SetName(std::string name);

  // The class name, for messages ("BulletScript was destroyed").
  virtual std::string_view TypeName() const { return "Object"; }

  // True once destruction was requested; the object still resolves until it is freed.
  bool IsDestroying() const { return destroying_; }

  // Resolves a handle; null when the object was freed or the id is null. Inline: every
  // call of a script on an engine object resolves one.
  static Object* Resolve(ObjectId id);
  // Number of live objects (for leak checks in tests).
  static size_t LiveCount();

  // Destroys a scene object or component at the end of the frame (after `delay` game
  // seconds when given), or at once.
  static void Destroy(Object* obj, float delay = 0.0f);
  static void DestroyImmediate(Object* obj);
  // Keeps the object's root across scene loads (scene objects and components).
  static void DontDestroyOnLoad(Object* obj);

 protected:
  // Objects that are neither scene objects nor components (assets and the like) free
  // themselves here when destroyed; the default does nothing.
  virtual void OnDestroyRequested() {}

 private:
  friend class Engine;
  ObjectId id_;
  int instanceId_;
  bool destroying_ = false;
  detail::NameText name_;
};

namespace detail {

// The handle table: slot i holds the object whose id has index i and the slot's current
// generation. Freed slots bump their generation and are reused last-freed first. The
// slots live in Object.cpp, which points `slots` at them whenever they move; this view is
// constant-initialised, so resolving needs no guard for a function-local static.
struct HandleSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct HandleTable {
  const HandleSlot* slots = nullptr;  // slot 0 is never used, so index 0 means null
  uint32_t count = 0;
};
inline constinit HandleTable gHandles;

}  // namespace detail

inline Object* Object::Resolve(ObjectId id) {
  const detail::HandleTable& t = detail::gHandles;
  if (id.index >= t.count) return nullptr;
  const detail::HandleSlot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

// True when `obj` is null or its object is being destroyed.
inline bool IsNullOrDestroying(const Object* obj) { return obj == nullptr || obj->IsDestroying(); }

}  // namespace engine
