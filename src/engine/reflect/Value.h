#pragma once
// A dynamically typed value for the places where types are known only at run time: object
// templates set component fields by name from JSON through it, and tools read fields
// back. Numbers keep integers apart from floats so that range checks can be exact.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"

namespace engine::reflect {

struct TypeInfo;
class Value;

// A reference to a host object: an engine object by handle, or a shared host record.
struct ObjectRef {
  ObjectId id;                    // engine objects
  const TypeInfo* type = nullptr; // shared records: the registered type of `ptr`
  std::shared_ptr<void> shared;   // shared records: keeps the record alive
  void* ptr = nullptr;

  static ObjectRef Handle(ObjectId id) {
    ObjectRef r;
    r.id = id;
    return r;
  }
  static ObjectRef Shared(const TypeInfo* type, std::shared_ptr<void> owner, void* ptr) {
    ObjectRef r;
    r.type = type;
    r.shared = std::move(owner);
    r.ptr = ptr;
    return r;
  }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.id == b.id && a.ptr == b.ptr; }
};

using ValueList = std::vector<Value>;
// Keys in the order given, so that records and maps keep their order.
using ValueMap = std::vector<std::pair<std::string, Value>>;

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Vector3, Vector4, Quaternion,
                               Color, Rect, ObjectRef, ValueList, ValueMap>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  Value(I i) : v_(int64_t(i)) {}
  Value(float f) : v_(double(f)) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(Vector2 v) : v_(v) {}
  Value(Vector3 v) : v_(v) {}
  Value(Vector4 v) : v_(v) {}
  Value(Quaternion q) : v_(q) {}
  Value(Color c) : v_(c) {}
  Value(Rect r) : v_(r) {}
  Value(ObjectRef r) : v_(std::move(r)) {}
  Value(ValueList l) : v_(std::move(l)) {}
  Value(ValueMap m) : v_(std::move(m)) {}

  bool IsNil() const { return v_.index() == 0; }
  bool IsNumber() const { return Is<int64_t>() || Is<double>(); }
  template <class T>
  bool Is() const { return std::holds_alternative<T>(v_); }
  template <class T>
  const T* Get() const { return std::get_if<T>(&v_); }
  template <class T>
  T* Get() { return std::get_if<T>(&v_); }
  const Storage& Raw() const { return v_; }

  // The kind of value for messages: "nil", "boolean", "integer", "number", "string",
  // "Engine.Vector3", ..., "object", "list", "map".
  std::string_view KindName() const;
  // A short readable form for messages and logs.
  std::string ToString() const;

  friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

 private:
  Storage v_;
};

}  // namespace engine::reflect
