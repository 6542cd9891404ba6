#pragma once
// The platform's Java bridge, as it stands on the desktop: Java classes by name, objects
// made from them, and calls of their methods by name with values that cross the bridge.
// The desktop has no Java machine, so classes are registered here with their desktop
// behaviour; "java.lang.String" and "java.util.HashMap" are always there, and platform
// services register their own (an activity, a plugin) the same way.
//
// The rule of the phone holds: the bridge is used from the main thread only. Any use from
// another thread throws AndroidJavaException, as a phone would fail there.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/hotfix/Hotfix.h"
#include "engine/lua/StackFwd.h"

namespace engine {

class JavaInstance;

// null, boolean, int, long, float, double, String, or any other object.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, std::shared_ptr<JavaInstance>>;

// A failure inside the bridge: no such class or method, arguments that do not fit, a
// use off the main thread.
class AndroidJavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object on the Java side.
class JavaInstance {
 public:
  virtual ~JavaInstance() = default;
  virtual std::string_view ClassName() const = 0;
  // Throws AndroidJavaException for an unknown method or unfit arguments.
  virtual JavaValue Call(std::string_view method, std::span<const JavaValue> args);
  // Java's toString, equals and hashCode; by default the identity.
  virtual std::string ToString() const;
  virtual bool Equals(const JavaValue& other) const;
  virtual int32_t HashCode() const;
};

// A Java class of the desktop stand-in.
struct JavaClass {
  using Constructor = std::function<std::shared_ptr<JavaInstance>(std::span<const JavaValue> args)>;
  using StaticMethod = std::function<JavaValue(std::span<const JavaValue> args)>;
  std::string name;
  Constructor construct;  // empty: the class has no public constructor
  std::map<std::string, StaticMethod, std::less<>> staticMethods;
  std::map<std::string, JavaValue, std::less<>> staticFields;
};

class JavaBridge {
 public:
  // Adds a class, or replaces the one of the same name.
  static void RegisterClass(JavaClass cls);
  static void UnregisterClass(std::string_view name);
  static std::shared_ptr<JavaClass> FindClass(std::string_view name);
  // Throws AndroidJavaException naming `what` when called off the main thread.
  static void CheckThread(std::string_view what);

  // Java's rules for values: equals, and toString of any value ("null" for null).
  static bool Equals(const JavaValue& a, const JavaValue& b);
  static std::string ToString(const JavaValue& v);
};

class AndroidJavaObject;

namespace detail {
template <class T>
JavaValue ToJava(T&& v);
template <class R>
R FromJava(JavaValue v, std::string_view what);
}  // namespace detail

// A reference to a Java object (or, for AndroidJavaClass, to a class).
class AndroidJavaObject {
  SCRIPT_CLASS(AndroidJavaObject)

 public:
  // Constructs an object of `className` with the given constructor arguments.
  template <class... A>
  explicit AndroidJavaObject(std::string_view className, A&&... args)
      : AndroidJavaObject(className, std::vector<JavaValue>{detail::ToJava(std::forward<A>(args))...}) {}
  AndroidJavaObject(std::string_view className, std::vector<JavaValue> args);
  // Wraps an object that came back from a call; `instance` may be null.
  explicit AndroidJavaObject(std::shared_ptr<JavaInstance> instance);
  // Java's null: IsNull, and every call fails.
  AndroidJavaObject() = default;
  virtual ~AndroidJavaObject() = default;
  AndroidJavaObject(const AndroidJavaObject&) = default;
  AndroidJavaObject& operator=(const AndroidJavaObject&) = default;

  template <class R = void, class... A>
  R Call(std::string_view method, A&&... args) {
    return detail::FromJava<R>(CallValue(method, {detail::ToJava(std::forward<A>(args))...}), method);
  }
  template <class R = void, class... A>
  R CallStatic(std::string_view method, A&&... args) {
    return detail::FromJava<R>(CallStaticValue(method, {detail::ToJava(std::forward<A>(args))...}), method);
  }
  template <class R>
  R GetStatic(std::string_view field) {
    return detail::FromJava<R>(GetStaticValue(field), field);
  }
  template <class V>
  void SetStatic(std::string_view field, V&& value) {
    SetStaticValue(field, detail::ToJava(std::forward<V>(value)));
  }

  JavaValue CallValue(std::string_view method, std::vector<JavaValue> args);
  JavaValue CallStaticValue(std::string_view method, std::vector<JavaValue> args);
  JavaValue GetStaticValue(std::string_view field);
  void SetStaticValue(std::string_view field, JavaValue value);

  const std::string& ClassName() const {
    HOTFIX(ClassName);
    return className_;
  }
  // Null for a class reference and for a null object.
  const std::shared_ptr<JavaInstance>& Instance() const { return instance_; }
  bool IsNull() const {
    HOTFIX(IsNull);
    return !instance_ && !class_;
  }

 protected:
  struct ClassOnly {};
  AndroidJavaObject(ClassOnly, std::string_view className);
  // The bridge type's name in messages.
  virtual std::string_view BridgeTypeName() const { return "AndroidJavaObject"; }

  std::string className_;
  std::shared_ptr<JavaClass> class_;
  std::shared_ptr<JavaInstance> instance_;
};

// A reference to a Java class, for its static methods and fields.
class AndroidJavaClass final : public AndroidJavaObject {
  SCRIPT_CLASS(AndroidJavaClass)

 public:
  explicit AndroidJavaClass(std::string_view className);
  // A null class reference.
  AndroidJavaClass() = default;

 protected:
  std::string_view BridgeTypeName() const override { return "AndroidJavaClass"; }
};

namespace detail {

template <class T>
JavaValue ToJava(T&& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, JavaValue>) {
    return std::forward<T>(v);
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return std::monostate{};
  } else if constexpr (std::is_same_v<D, bool>) {
    return v;
  } else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4) {
    return int32_t(v);
  } else if constexpr (std::is_integral_v<D>) {
    return int64_t(v);
  } else if constexpr (std::is_same_v<D, float>) {
    return v;
  } else if constexpr (std::is_same_v<D, double>) {
    return v;
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    return std::string(std::string_view(v));
  } else if constexpr (std::is_base_of_v<AndroidJavaObject, D>) {
    return v.Instance() ? JavaValue(v.Instance()) : JavaValue(std::monostate{});
  } else {
    static_assert(!sizeof(D), "this type cannot cross the Java bridge");
  }
}

[[noreturn]] void WrongResult(std::string_view what, std::string_view expected, const JavaValue& got);

template <class R>
R FromJava(JavaValue v, std::string_view what) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_same_v<R, JavaValue>) {
    return v;
  } else if constexpr (std::is_same_v<R, AndroidJavaObject>) {
    if (auto* p = std::get_if<std::shared_ptr<JavaInstance>>(&v)) return AndroidJavaObject(*p);
    if (std::holds_alternative<std::monostate>(v)) return AndroidJavaObject(std::shared_ptr<JavaInstance>{});
    WrongResult(what, "an object", v);
  } else if constexpr (std::is_same_v<R, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return std::move(*s);
    if (std::holds_alternative<std::monostate>(v)) return {};
    if (auto* p = std::get_if<std::shared_ptr<JavaInstance>>(&v); p && *p && (*p)->ClassName() == "java.lang.String") {
      return (*p)->ToString();
    }
    WrongResult(what, "a String", v);
  } else if constexpr (std::is_same_v<R, bool>) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    WrongResult(what, "a boolean", v);
  } else if constexpr (std::is_arithmetic_v<R>) {
    if (auto* i = std::get_if<int32_t>(&v)) return R(*i);
    if (auto* l = std::get_if<int64_t>(&v)) return R(*l);
    if constexpr (std::is_floating_point_v<R>) {
      if (auto* f = std::get_if<float>(&v)) return R(*f);
      if (auto* d = std::get_if<double>(&v)) return R(*d);
    }
    WrongResult(what, "a number", v);
  } else {
    static_assert(!sizeof(R), "this type cannot come back over the Java bridge");
  }
}

}  // namespace detail
}  // namespace engine

// Java values in scripts: null is nil, booleans, numbers (a Lua integer becomes an int, or
// a long when it does not fit; a Lua float a double) and strings (also java.lang.String
// objects) are Lua's own, and any other object is an Engine.AndroidJavaObject.
namespace engine::lua {
template <>
struct Stack<JavaValue> {
  static void Push(lua_State* L, const JavaValue& v);
  static bool Get(lua_State* L, int idx, JavaValue& out, Failure& f);
  static int Score(lua_State* L, int idx);
  static TypeDesc Describe() { return {TypeDesc::Kind::Any, "Any", nullptr}; }
};

// A bridge reference held by value (a parameter or result of a host method) crosses to
// scripts as a copy shared with the script, the same script class as a shared one; nil
// reads as a null reference.
template <>
struct Stack<AndroidJavaObject> {
  static void Push(lua_State* L, const AndroidJavaObject& v);
  static bool Get(lua_State* L, int idx, AndroidJavaObject& out, Failure& f);
  static int Score(lua_State* L, int idx);
  static TypeDesc Describe();
};
template <>
struct Stack<AndroidJavaClass> {
  static void Push(lua_State* L, const AndroidJavaClass& v);
  static bool Get(lua_State* L, int idx, AndroidJavaClass& out, Failure& f);
  static int Score(lua_State* L, int idx);
  static TypeDesc Describe();
};
}  // namespace engine::lua
