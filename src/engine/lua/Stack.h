#pragma once
// Conversions between C++ values and Lua values, one specialisation of Stack<T> per kind
// of type:
//
//   static void Push(lua_State*, const T&)            pushes one Lua value
//   static bool Get(lua_State*, int idx, T&, Failure&) reads one; false with a message
//   static int Score(lua_State*, int idx)              how well the value fits, for
//                                                      overloads: 0 no, 1 by conversion,
//                                                      2 well, 3 exactly
//   static reflect::TypeDesc Describe()                the type as scripts see it
//
// Numbers: Lua integers and floats convert to any integer or float width; a value out of
// the target's range, or a fraction given for an integer, is an error, never wrapped.
// Engine objects are pushed by handle (see Box.h); reading a destroyed one is an error
// naming its type. Containers and callables are in Containers.h and Function.h; bytes of
// every form in ByteValues.h.

#include <lua.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/lua/Box.h"
#include "engine/lua/ByteValues.h"
#include "engine/lua/StackFwd.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/Traits.h"
#include "engine/reflect/TypeDesc.h"
#include "engine/reflect/TypeId.h"

namespace engine::lua {

// Host containers (lists, maps, byte arrays) that a non-const reference parameter takes
// by reference: specialised in Containers.h with GetRef / ScoreRef.
template <class T, class Enable = void>
struct HostContainer : std::false_type {};

template <class T>
inline constexpr bool kHasStack = requires { &Stack<T>::Describe; };

inline std::string Expected(lua_State* L, int idx, std::string_view what) {
  return fmt::format("{} expected, got {}", what, TypeNameAt(L, idx));
}

// A table key for messages, read without changing it (so a traversal can go on) and
// without running metamethods: 'name' for strings, the number for numbers, else the
// value's type.
std::string TableKeyName(lua_State* L, int idx);

// ---- integers ----

// A boolean, number or string at `idx`, stored into `out` as bool, int64_t (a Lua
// integer), double (a Lua float) or std::string, for the host's dynamic values (JSON, any,
// parameters). False, with `out` untouched, for every other type, nil included.
template <class Out>
bool GetPlainValue(lua_State* L, int idx, Out& out) {
  switch (lua_type(L, idx)) {
    case LUA_TBOOLEAN:
      out = bool(lua_toboolean(L, idx));
      return true;
    case LUA_TNUMBER:
      if (lua_isinteger(L, idx)) {
        out = int64_t(lua_tointeger(L, idx));
      } else {
        out = double(lua_tonumber(L, idx));
      }
      return true;
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      out = std::string(s, n);
      return true;
    }
    default:
      return false;
  }
}

template <class I>
constexpr std::string_view IntegerName() {
  if constexpr (std::is_same_v<I, bool>) return "Boolean";
  else if constexpr (std::is_signed_v<I> && sizeof(I) == 1) return "SByte";
  else if constexpr (std::is_unsigned_v<I> && sizeof(I) == 1) return "Byte";
  else if constexpr (std::is_signed_v<I> && sizeof(I) == 2) return "Int16";
  else if constexpr (std::is_unsigned_v<I> && sizeof(I) == 2) return "UInt16";
  else if constexpr (std::is_signed_v<I> && sizeof(I) == 4) return "Int32";
  else if constexpr (std::is_unsigned_v<I> && sizeof(I) == 4) return "UInt32";
  else if constexpr (std::is_signed_v<I>) return "Int64";
  else return "UInt64";
}

template <class I>
struct Stack<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static void Push(lua_State* L, I v) {
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(lua_Integer)) {
      if (v > uint64_t(std::numeric_limits<lua_Integer>::max())) {
        lua_pushnumber(L, lua_Number(v));  // too big for a Lua integer: a float, never wrapped
        return;
      }
    }
    lua_pushinteger(L, lua_Integer(v));
  }

  // As Lua's own functions do, a numeric string converts.
  static bool Get(lua_State* L, int idx, I& out, Failure& f) {
    int isnum = 0;
    lua_Integer v = lua_tointegerx(L, idx, &isnum);
    if (isnum) [[likely]] {
      bool fits;
      if constexpr (std::is_signed_v<I> && sizeof(I) == sizeof(lua_Integer)) {
        fits = true;
      } else if constexpr (std::is_signed_v<I>) {
        fits = v >= lua_Integer(std::numeric_limits<I>::min()) && v <= lua_Integer(std::numeric_limits<I>::max());
      } else {
        fits = v >= 0 && uint64_t(v) <= uint64_t(std::numeric_limits<I>::max());
      }
      if (fits) [[likely]] {
        out = I(v);
        return true;
      }
    }
    return Slow(L, idx, out, f);
  }

  // Not a Lua integer in range: a float (exact in range, for UInt64), or an error.
  [[gnu::noinline]] static bool Slow(lua_State* L, int idx, I& out, Failure& f) {
    if (lua_type(L, idx) != LUA_TNUMBER && !lua_isnumber(L, idx)) {
      f.message = Expected(L, idx, IntegerName<I>());
      return false;
    }
    if (lua_isinteger(L, idx)) return OutOfRange(fmt::format("{}", lua_tointeger(L, idx)), f);
    lua_Number d = lua_tonumber(L, idx);
    if (!std::isfinite(d) || std::floor(d) != d) {
      f.message = fmt::format("number {} has no integer representation ({} expected)", d, IntegerName<I>());
      return false;
    }
    // The bounds as doubles: the minimum is exact, max + 1 is a power of two and exact.
    const double lo = double(std::numeric_limits<I>::min());
    const double hiExclusive = std::ldexp(1.0, std::numeric_limits<I>::digits);
    if (d < lo || d >= hiExclusive) return OutOfRange(fmt::format("{}", d), f);
    out = I(d);
    return true;
  }

  static int Score(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) return 0;
    if (lua_isinteger(L, idx)) return 3;
    lua_Number d = lua_tonumber(L, idx);
    return std::isfinite(d) && std::floor(d) == d ? 1 : 0;
  }

  static TypeDesc Describe() { return {TypeDesc::Kind::Integer, IntegerName<I>(), &typeid(I)}; }

 private:
  static bool OutOfRange(const std::string& v, Failure& f) {
    f.message = fmt::format("number {} is out of range for {} ({}..{})", v, IntegerName<I>(),
                            +std::numeric_limits<I>::min(), +std::numeric_limits<I>::max());
    return false;
  }
};

// ---- floats ----

template <class F>
struct Stack<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static constexpr std::string_view kName = sizeof(F) == 4 ? "Single" : "Double";
  static void Push(lua_State* L, F v) { lua_pushnumber(L, lua_Number(v)); }
  // As Lua's own functions do, a numeric string converts.
  static bool Get(lua_State* L, int idx, F& out, Failure& f) {
    int isnum = 0;
    lua_Number d = lua_tonumberx(L, idx, &isnum);
    if constexpr (sizeof(F) < sizeof(lua_Number)) {
      if (isnum && !(std::fabs(d) > double(std::numeric_limits<F>::max()) && std::isfinite(d))) [[likely]] {
        out = F(d);
        return true;
      }
    } else {
      if (isnum) [[likely]] {
        out = F(d);
        return true;
      }
    }
    return Fail(L, idx, isnum, d, f);
  }
  [[gnu::noinline]] static bool Fail(lua_State* L, int idx, int isnum, lua_Number d, Failure& f) {
    f.message = isnum ? fmt::format("number {} is out of range for {}", d, kName) : Expected(L, idx, kName);
    return false;
  }
  static int Score(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) return 0;
    return lua_isinteger(L, idx) ? 2 : 3;
  }
  static TypeDesc Describe() { return {TypeDesc::Kind::Float, kName, &typeid(F)}; }
};

// ---- booleans: nil reads as false ----

template <>
struct Stack<bool> {
  static void Push(lua_State* L, bool b) { lua_pushboolean(L, b); }
  static bool Get(lua_State* L, int idx, bool& out, Failure& f) {
    int t = lua_type(L, idx);
    if (t != LUA_TBOOLEAN && t > LUA_TNIL) {
      f.message = Expected(L, idx, "Boolean");
      return false;
    }
    out = lua_toboolean(L, idx);
    return true;
  }
  static int Score(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    return t == LUA_TBOOLEAN ? 3 : t <= LUA_TNIL ? 1 : 0;
  }
  static TypeDesc Describe() { return {TypeDesc::Kind::Boolean, "Boolean", &typeid(bool)}; }
};

// ---- strings: numbers convert, as in Lua ----

struct StringStackBase {
  static bool View(lua_State* L, int idx, std::string_view& out, Failure& f) {
    int t = lua_type(L, idx);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) {
      f.message = Expected(L, idx, "String");
      return false;
    }
    size_t n;
    const char* s = lua_tolstring(L, idx, &n);
    out = {s, n};
    return true;
  }
  static int Score(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    return t == LUA_TSTRING ? 3 : t == LUA_TNUMBER ? 1 : 0;
  }
  static TypeDesc Describe() { return {TypeDesc::Kind::String, "String", &typeid(std::string)}; }
};

template <>
struct Stack<std::string> : StringStackBase {
  static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
  static bool Get(lua_State* L, int idx, std::string& out, Failure& f) {
    std::string_view v;
    if (!View(L, idx, v, f)) return false;
    out.assign(v);
    return true;
  }
};

// Valid while the Lua value stays on the stack (the arguments of a call).
template <>
struct Stack<std::string_view> : StringStackBase {
  static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
  static bool Get(lua_State* L, int idx, std::string_view& out, Failure& f) { return View(L, idx, out, f); }
};

template <>
struct Stack<const char*> : StringStackBase {
  static void Push(lua_State* L, const char* s) {
    if (s) {
      lua_pushstring(L, s);
    } else {
      lua_pushnil(L);
    }
  }
  static bool Get(lua_State* L, int idx, const char*& out, Failure& f) {
    std::string_view v;
    if (!View(L, idx, v, f)) return false;
    out = v.data();
    return true;
  }
};

// ---- enumerations: their integer values ----

// True when `v` is one of the registered values of the enumeration with this C++ type.
bool IsEnumValue(const std::type_info& type, lua_Integer v);

template <class E>
struct Stack<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static void Push(lua_State* L, E e) { Stack<U>::Push(L, U(e)); }
  static bool Get(lua_State* L, int idx, E& out, Failure& f) {
    U u;
    if (!Stack<U>::Get(L, idx, u, f)) {
      if (lua_type(L, idx) != LUA_TNUMBER) f.message = Expected(L, idx, Name());
      return false;
    }
    out = E(u);
    return true;
  }
  // A named value fits best, so that Rotate(v, Engine.Space.World) and Rotate(v, 90)
  // choose different overloads; a float never is an enumeration value.
  static int Score(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER || !lua_isinteger(L, idx)) return 0;
    return IsEnumValue(typeid(E), lua_tointeger(L, idx)) ? 3 : 1;
  }
  static TypeDesc Describe() { return {TypeDesc::Kind::Class, {}, &typeid(E)}; }
  static std::string Name() {
    const reflect::TypeInfo* t = reflect::Registry::Get().ByCpp(typeid(E));
    return t ? t->fullName : std::string(IntegerName<U>());
  }
};

// ---- registered classes ----

template <class T>
inline constexpr reflect::Holding kHolding = reflect::HoldingOf<std::remove_cv_t<T>>();

template <class T>
std::string ClassName() {
  const reflect::TypeInfo* t = reflect::Registry::Get().Of<T>();
  return t && t->registered ? t->fullName : std::string("unregistered class");
}

// Reads a pointer to T from the box at `idx`. `nullable`: nil gives null.
template <class T>
bool GetClassPointerSlow(lua_State* L, int idx, T*& out, Failure& f, bool nullable);

// Reads a pointer to T from the box at `idx`. `nullable`: nil gives null. The fast path
// (a box of exactly T) reads the header without asking Lua for the value's type: only
// the binding's own full userdata and light userdata pointing into its own structures
// reach scripts, and both have at least a header's worth of readable bytes.
template <class T>
inline bool GetClassPointer(lua_State* L, int idx, T*& out, Failure& f, bool nullable) {
  using U = std::remove_cv_t<T>;
  void* p = lua_touserdata(L, idx);
  if (p && HeaderOf(p) == BoxWord(reflect::TypeTag<U>::id)) [[likely]] {
    constexpr reflect::Holding h = kHolding<U>;
    if constexpr (h == reflect::Holding::Handle) {
      if (Object* o = Object::Resolve(static_cast<HandleBox*>(p)->id)) [[likely]] {
        out = static_cast<U*>(o);
        return true;
      }
    } else if constexpr (h == reflect::Holding::Value) {
      out = &static_cast<ValueBox<U>*>(p)->value;
      return true;
    } else {
      out = static_cast<U*>(static_cast<PointerBox*>(p)->ptr);
      return true;
    }
  }
  return GetClassPointerSlow<T>(L, idx, out, f, nullable);
}

template <class T>
[[gnu::noinline]] bool GetClassPointerSlow(lua_State* L, int idx, T*& out, Failure& f, bool nullable) {
  using U = std::remove_cv_t<T>;
  const reflect::TypeId want = reflect::TypeTag<U>::id;
  void* p = lua_touserdata(L, idx);
  if (!p || lua_type(L, idx) != LUA_TUSERDATA) {
    if (nullable && lua_type(L, idx) <= LUA_TNIL) {
      out = nullptr;
      return true;
    }
    f.message = Expected(L, idx, ClassName<U>());
    return false;
  }
  Box* b = ToBox(L, idx);
  if (!b || want == 0 || !IsA(b->type, want)) {
    f.message = Expected(L, idx, ClassName<U>());
    return false;
  }
  constexpr reflect::Holding h = kHolding<U>;
  if constexpr (h == reflect::Holding::Handle) {
    Object* o = Object::Resolve(static_cast<HandleBox*>(b)->id);
    if (!o) {
      f.message = DestroyedMessage(b->type);
      return false;
    }
    out = static_cast<U*>(o);
  } else if constexpr (h == reflect::Holding::Value) {
    if (b->type != want) {
      f.message = Expected(L, idx, ClassName<U>());
      return false;
    }
    out = &static_cast<ValueBox<U>*>(b)->value;
  } else {
    void* ptr = static_cast<PointerBox*>(b)->ptr;
    if (b->type != want) {
      const reflect::Registry& r = reflect::Registry::Get();
      ptr = r.Upcast(ptr, *r.ById(b->type), *r.ById(want));
    }
    out = static_cast<U*>(ptr);
  }
  return true;
}

// `copies`: the parameter only reads the object, so that a byte-array class takes bytes
// of another form as a copy (ByteValues.h).
template <class T>
int ScoreClass(lua_State* L, int idx, bool nullable, bool copies = false) {
  const reflect::TypeId want = reflect::TypeTag<std::remove_cv_t<T>>::id;
  Box* b = ToBox(L, idx);
  if (!b) {
    if (nullable && lua_type(L, idx) <= LUA_TNIL) return 1;
    return copies ? ScoreBytesCopy(L, idx, want) : 0;
  }
  if (b->type == want) return 3;
  if (want != 0 && IsA(b->type, want)) return 2;
  return copies ? ScoreBytesCopy(L, idx, want) : 0;
}

template <class T>
void PushClassPointer(lua_State* L, const T* p) {
  using U = std::remove_cv_t<T>;
  U* obj = const_cast<U*>(p);
  constexpr reflect::Holding h = kHolding<U>;
  if constexpr (h == reflect::Holding::Handle) {
    PushObject(L, obj, reflect::TypeTag<U>::id);
  } else if constexpr (h == reflect::Holding::Value) {
    if (!obj) {
      lua_pushnil(L);
    } else {
      Stack<U>::Push(L, *obj);
    }
  } else {
    if (!obj) {
      lua_pushnil(L);
      return;
    }
    reflect::TypeId type = reflect::TypeTag<U>::id;
    void* ptr = obj;
    if constexpr (std::is_polymorphic_v<U>) {
      // Show the object as its most derived registered class.
      const reflect::TypeInfo* dyn = reflect::Registry::Get().ByCpp(typeid(*obj));
      if (dyn && dyn->registered && dyn->id != type && IsA(dyn->id, type)) {
        type = dyn->id;
        ptr = dynamic_cast<void*>(obj);
      }
    }
    std::shared_ptr<void> owner;
    if constexpr (h == reflect::Holding::Shared && requires { obj->weak_from_this(); }) {
      // Empty while the object is being constructed: then it is held without an owner
      // until it is pushed from a shared pointer.
      if (auto locked = obj->weak_from_this().lock()) owner = std::shared_ptr<void>(std::move(locked), ptr);
    }
    PushPointer(L, ptr, type, std::move(owner));
  }
}

template <class T>
int ValueBoxGc(lua_State* L) {
  static_cast<ValueBox<T>*>(lua_touserdata(L, 1))->value.~T();
  return 0;
}

// Value types: each push is a new copy; reading copies out.
template <class T>
struct Stack<T, std::enable_if_t<reflect::kIsValueType<T>>> {
  static_assert(alignof(T) <= alignof(Box) * 2 && alignof(T) <= 8, "value types are stored right after the box header");
  static void Push(lua_State* L, const T& v) {
    void* mem = NewValueBox(L, sizeof(ValueBox<T>));
    new (&static_cast<ValueBox<T>*>(mem)->value) T(v);
    FinishValueBox(L, reflect::TypeTag<T>::id);
  }
  static bool Get(lua_State* L, int idx, T& out, Failure& f) {
    T* p = nullptr;
    if (lua_type(L, idx) == LUA_TTABLE) return FromTable(L, idx, out, f);
    if (!GetClassPointer<T>(L, idx, p, f, false)) return false;
    out = *p;
    return true;
  }
  static int Score(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TTABLE) return 1;
    return ScoreClass<T>(L, idx, false);
  }
  static TypeDesc Describe() { return {TypeDesc::Kind::Class, {}, &typeid(T)}; }

  // A table of field names and values fills a default value record.
  static bool FromTable(lua_State* L, int idx, T& out, Failure& f);
};

// Pointers to engine objects, host records and services: nil is null.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T> && !reflect::kIsValueType<T>>> {
  static void Push(lua_State* L, T* p) { PushClassPointer<T>(L, p); }
  static bool Get(lua_State* L, int idx, T*& out, Failure& f) { return GetClassPointer<T>(L, idx, out, f, true); }
  static int Score(lua_State* L, int idx) { return ScoreClass<T>(L, idx, true); }
  static TypeDesc Describe() { return {TypeDesc::Kind::Class, {}, &typeid(std::remove_cv_t<T>), true}; }
};

// Host records shared with the host. Engine objects the host shares (assets: textures,
// materials, mixers) still cross by handle like every engine object, so a script never
// keeps one alive and a freed one reads as destroyed; coming back, the handle becomes a
// share of the host's own pointer again through the object's enable_shared_from_this.
// A byte-array class takes bytes of another form as a new instance holding a copy.
template <class T>
struct Stack<std::shared_ptr<T>> {
  using U = std::remove_cv_t<T>;
  static constexpr bool kByHandle = kHolding<U> == reflect::Holding::Handle;

  static void Push(lua_State* L, const std::shared_ptr<T>& p) {
    if constexpr (kByHandle) {
      PushObject(L, p.get(), reflect::TypeTag<U>::id);
    } else {
      PushShared(L, p);
    }
  }
  static bool Get(lua_State* L, int idx, std::shared_ptr<T>& out, Failure& f) {
    U* raw = nullptr;
    if (!GetClassPointer<U>(L, idx, raw, f, true)) {
      if constexpr (!kByHandle) {
        if (std::shared_ptr<void> copy = CopyBytesAs(L, idx, reflect::TypeTag<U>::id, f)) {
          out = std::static_pointer_cast<T>(std::move(copy));
          return true;
        }
      }
      return false;
    }
    if (!raw) {
      out.reset();
      return true;
    }
    if constexpr (kByHandle) {
      std::shared_ptr<const void> shared;
      if constexpr (requires { raw->weak_from_this(); }) shared = raw->weak_from_this().lock();
      if (!shared) {
        f.message = fmt::format("{} '{}' is not shared with the host", ClassName<U>(), raw->Name());
        return false;
      }
      // The share's control block, pointing at the object as T.
      out = std::shared_ptr<T>(std::const_pointer_cast<void>(std::move(shared)), raw);
      return true;
    } else {
      auto* b = static_cast<PointerBox*>(lua_touserdata(L, idx));
      if (!b->owner) {
        f.message = fmt::format("{} is not shared with the host", ClassName<U>());
        return false;
      }
      out = std::shared_ptr<T>(b->owner, raw);
      return true;
    }
  }
  static int Score(lua_State* L, int idx) { return ScoreClass<T>(L, idx, true, !kByHandle); }
  static TypeDesc Describe() { return {TypeDesc::Kind::Class, {}, &typeid(std::remove_cv_t<T>), true}; }

 private:
  static void PushShared(lua_State* L, const std::shared_ptr<T>& p) {
    if (!p) {
      lua_pushnil(L);
      return;
    }
    reflect::TypeId type = reflect::TypeTag<U>::id;
    void* ptr = const_cast<U*>(p.get());
    if constexpr (std::is_polymorphic_v<U>) {
      const reflect::TypeInfo* dyn = reflect::Registry::Get().ByCpp(typeid(*p));
      if (dyn && dyn->registered && dyn->id != type && IsA(dyn->id, type)) {
        type = dyn->id;
        ptr = dynamic_cast<void*>(const_cast<U*>(p.get()));
      }
    }
    PushPointer(L, ptr, type, std::shared_ptr<void>(p, ptr));
  }
};

// Weak handles: a destroyed object reads as nil; from Lua, a destroyed object gives a
// stale handle (no error), so Destroy-like calls accept objects already gone.
template <class T>
struct Stack<Ref<T>> {
  static void Push(lua_State* L, const Ref<T>& r) { PushClassPointer<T>(L, r.Get()); }
  static bool Get(lua_State* L, int idx, Ref<T>& out, Failure& f) {
    if (lua_type(L, idx) <= LUA_TNIL) {
      out.Reset();
      return true;
    }
    T* p = nullptr;
    Failure ignored;
    if (GetClassPointer<T>(L, idx, p, ignored, false)) {
      out = Ref<T>(p);
      return true;
    }
    // A destroyed object of the right class: a stale handle.
    Box* b = ToBox(L, idx);
    if (b && IsA(b->type, reflect::TypeTag<std::remove_cv_t<T>>::id) &&
        kHolding<T> == reflect::Holding::Handle) {
      out = Ref<T>();
      return true;
    }
    f.message = Expected(L, idx, ClassName<T>());
    return false;
  }
  static int Score(lua_State* L, int idx) { return ScoreClass<T>(L, idx, true); }
  static TypeDesc Describe() { return {TypeDesc::Kind::Class, {}, &typeid(std::remove_cv_t<T>), true}; }
};

// nil (or no argument) is nothing.
template <class T>
struct Stack<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& o) {
    if (o) {
      Stack<T>::Push(L, *o);
    } else {
      lua_pushnil(L);
    }
  }
  static bool Get(lua_State* L, int idx, std::optional<T>& out, Failure& f) {
    if (lua_type(L, idx) <= LUA_TNIL) {
      out.reset();
      return true;
    }
    T v{};
    if (!Stack<T>::Get(L, idx, v, f)) return false;
    out = std::move(v);
    return true;
  }
  static int Score(lua_State* L, int idx) { return lua_type(L, idx) <= LUA_TNIL ? 2 : Stack<T>::Score(L, idx); }
  static TypeDesc Describe() {
    TypeDesc d = Stack<T>::Describe();
    d.nullable = true;
    return d;
  }
};

// A status is nil when it succeeded and its reason when not (a hotfix replacing a host
// operation that returns one answers so); true and false are taken too.
template <>
struct Stack<Status> {
  static void Push(lua_State* L, const Status& s) {
    if (s) {
      lua_pushnil(L);
    } else {
      Stack<std::string>::Push(L, s.Error());
    }
  }
  static bool Get(lua_State* L, int idx, Status& out, Failure& f) {
    const int t = lua_type(L, idx);
    if (t <= LUA_TNIL || (t == LUA_TBOOLEAN && lua_toboolean(L, idx))) {
      out = Status();
      return true;
    }
    if (t == LUA_TBOOLEAN) {
      out = Status::Fail("failed");
      return true;
    }
    std::string why;
    if (!Stack<std::string>::Get(L, idx, why, f)) return false;
    out = Status::Fail(std::move(why));
    return true;
  }
  static int Score(lua_State* L, int idx) {
    const int t = lua_type(L, idx);
    return t <= LUA_TNIL || t == LUA_TBOOLEAN ? 2 : Stack<std::string>::Score(L, idx);
  }
  static TypeDesc Describe() {
    TypeDesc d = Stack<std::string>::Describe();
    d.nullable = true;
    return d;
  }
};

// Type descriptors: a class table, or a member of Engine.Types.
template <>
struct Stack<const reflect::TypeInfo*> {
  static void Push(lua_State* L, const reflect::TypeInfo* t);
  static bool Get(lua_State* L, int idx, const reflect::TypeInfo*& out, Failure& f);
  static int Score(lua_State* L, int idx);
  static TypeDesc Describe() { return {TypeDesc::Kind::Type, "Type", nullptr}; }
};

// Any script value, as a dynamic value (tables become lists or maps).
template <>
struct Stack<reflect::Value> {
  static void Push(lua_State* L, const reflect::Value& v);
  static bool Get(lua_State* L, int idx, reflect::Value& out, Failure& f);
  static int Score(lua_State*, int) { return 1; }
  static TypeDesc Describe() { return {TypeDesc::Kind::Any, "Any", nullptr}; }
};

template <class T>
bool Stack<T, std::enable_if_t<reflect::kIsValueType<T>>>::FromTable(lua_State* L, int idx, T& out, Failure& f) {
  const reflect::Registry& r = reflect::Registry::Get();
  const reflect::TypeInfo* t = r.Of<T>();
  if (!t) {
    f.message = Expected(L, idx, ClassName<T>());
    return false;
  }
  out = T{};
  idx = lua_absindex(L, idx);
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    const reflect::Accessor* a = lua_type(L, -2) == LUA_TSTRING ? t->FindAccessor(lua_tostring(L, -2)) : nullptr;
    if (!a || !a->writable || !a->luaSet) {
      f.message = fmt::format("{} has no settable field {}", t->name, TableKeyName(L, -2));
      lua_pop(L, 2);
      return false;
    }
    void* self = r.Upcast(&out, *t, *a->owner);
    if (a->luaSet(L, *a, self, lua_gettop(L)) < 0) {
      f.message = fmt::format("field '{}': {}", a->name, lua_tostring(L, -1));
      lua_pop(L, 3);
      return false;
    }
    lua_pop(L, 1);
  }
  return true;
}

// Convenience wrappers.
template <class T>
void Push(lua_State* L, const T& v) {
  Stack<std::remove_cvref_t<T>>::Push(L, v);
}

}  // namespace engine::lua
