#pragma once
// A weak handle to an engine object: it reads null once the object is freed, also when
// the memory was reused by a new object. Keys of unordered containers: RefHash.h.

#include <cassert>
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* obj) : id_(obj ? static_cast<const Object*>(obj)->Id() : ObjectId{}) {}
  Ref(T& obj) : id_(static_cast<const Object&>(obj).Id()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : id_(other.Id()) {}

  T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const {
    T* obj = Get();
    assert(obj && "dereferenced a destroyed object");
    return obj;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }

  ObjectId Id() const { return id_; }
  void Reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  ObjectId id_;
};

}  // namespace engine
