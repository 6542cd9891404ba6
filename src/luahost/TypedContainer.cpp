/*
 * Makes lists and maps whose element type is known only at run time. Built-in types get a real
 * std::vector or OrderedMap with the binding's ready-made operations; other storable types get a
 * container of dynamic Values that remembers its element type and checks writes against it. Either
 * way a TypedContainer carries three parts that must match: the type-erased container, the
 * operations that cast it back, and the view type. The Stack functions at the end push it to Lua
 * as a view that shares ownership and read it back from one.
 */
#include "luahost/TypedContainer.h"

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "engine/core/OrderedMap.h"
#include "engine/lua/Box.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/Value.h"
#include "luahost/GenericTypes.h"

namespace luahost {

namespace {

using engine::lua::Failure;
using engine::lua::ListOps;
using engine::lua::MapOps;
using engine::reflect::Holding;
using engine::reflect::TypeDesc;
using engine::reflect::TypeId;
using engine::reflect::TypeIdOf;
using engine::reflect::TypeInfo;
using engine::reflect::Value;

using Builtins = std::tuple<bool, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, float, double,
                            std::string>;
using KeyTypes = std::tuple<std::string, int32_t, int64_t>;

// Calls fn(T{}) for the C++ type of a built-in descriptor; false when it is none of them.
template <class Tuple, class Fn, size_t... I>
bool WithType(const TypeInfo& t, Fn&& fn, std::index_sequence<I...>) {
  const auto& r = engine::reflect::Registry::Get();
  // The fold stops at the first type whose registered TypeInfo has this address, so fn runs at
  // most once, and the comma makes the result true whatever fn does. For int32_t in Builtins, the
  // five types before it give false, then fn(int32_t{}) runs.
  return ((r.Of<std::tuple_element_t<I, Tuple>>() == &t ? (fn(std::tuple_element_t<I, Tuple>{}), true) : false) || ...);
}
template <class Tuple, class Fn>
bool WithType(const TypeInfo& t, Fn&& fn) {
  return WithType<Tuple>(t, std::forward<Fn>(fn), std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// ---- elements held as dynamic values, checked against their type ----

// Whether the Lua value at `idx` may be stored as an element of `type`.
bool Fits(lua_State* L, int idx, const TypeInfo& type, Failure& f) {
  const int t = lua_type(L, idx);
  if (type.holding == Holding::Enum) {
    // Enum elements are kept as integers: 2 fits, while nil, 2.5 and even the float 2.0 do not.
    if (t == LUA_TNUMBER && lua_isinteger(L, idx)) return true;
  } else if (t <= LUA_TNIL) {
    // LUA_TNONE is -1 and LUA_TNIL is 0, so this branch takes both. They stand for a null
    // reference, which a type held by value cannot have.
    if (type.holding != Holding::Value) return true;
  } else if (engine::lua::Box* b = engine::lua::ToBox(L, idx)) {
    if (engine::reflect::Registry::Get().IsA(b->type, type.id)) return true;
  }
  f.message = engine::lua::Expected(L, idx, luahost::TypeDisplayName(&type));
  return false;
}

bool ReadChecked(lua_State* L, int idx, const TypeInfo& type, Value& out, Failure& f) {
  return Fits(L, idx, type, f) && engine::lua::Stack<Value>::Get(L, idx, out, f);
}

// The type pointer is borrowed and must outlive the list.
struct CheckedList {
  const TypeInfo* item;
  std::vector<Value> items;
};

CheckedList& ListOf(void* c) { return *static_cast<CheckedList*>(c); }
const CheckedList& ListOf(const void* c) { return *static_cast<const CheckedList*>(c); }

// The entries are positional and must keep the order of ListOps: after the type and its
// description come size, read, write, insert, remove, find and clear. Indexes count from 0 and are
// not range-checked here, so the caller must pass valid ones.
const ListOps kCheckedListOps{
    TypeIdOf<CheckedList>(),
    [] { return TypeDesc{TypeDesc::Kind::Any, "Any", nullptr, true}; },
    [](const void* c) { return ListOf(c).items.size(); },
    [](lua_State* L, const void* c, size_t i) { engine::lua::Stack<Value>::Push(L, ListOf(c).items[i]); },
    [](lua_State* L, void* c, size_t i, int idx, Failure& f) {
      // Read into a local first, so that a refused value leaves the old element in place.
      Value v;
      if (!ReadChecked(L, idx, *ListOf(c).item, v, f)) return false;
      ListOf(c).items[i] = std::move(v);
      return true;
    },
    [](lua_State* L, void* c, size_t i, int idx, Failure& f) {
      Value v;
      if (!ReadChecked(L, idx, *ListOf(c).item, v, f)) return false;
      // Inserts before element i, and i equal to the size appends: [a, b] with i = 2 becomes [a,
      // b, v].
      ListOf(c).items.insert(ListOf(c).items.begin() + std::ptrdiff_t(i), std::move(v));
      return true;
    },
    [](void* c, size_t i) { ListOf(c).items.erase(ListOf(c).items.begin() + std::ptrdiff_t(i)); },
    [](lua_State* L, const void* c, int idx) -> int64_t {
      Value v;
      Failure f;
      // A value that cannot be read is reported as not found, not as a failure.
      if (!engine::lua::Stack<Value>::Get(L, idx, v, f)) return -1;
      const auto& items = ListOf(c).items;
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == v) return int64_t(i);
      }
      return -1;
    },
    [](void* c) { ListOf(c).items.clear(); },
};

template <class K>
struct CheckedMap {
  const TypeInfo* value;
  engine::OrderedMap<K, Value> items;
};

// The void pointer must hold a CheckedMap of this same K; each key type has its own table of
// operations.
template <class K>
struct CheckedMapOps {
  static CheckedMap<K>& Of(void* c) { return *static_cast<CheckedMap<K>*>(c); }
  static const CheckedMap<K>& Of(const void* c) { return *static_cast<const CheckedMap<K>*>(c); }
  static bool Key(lua_State* L, int idx, K& k, Failure& f) { return engine::lua::Stack<K>::Get(L, idx, k, f); }

  static inline const MapOps ops{
      TypeIdOf<CheckedMap<K>>(),
      [] { return engine::lua::Stack<K>::Describe(); },
      [] { return TypeDesc{TypeDesc::Kind::Any, "Any", nullptr, true}; },
      [](const void* c) { return Of(c).items.size(); },
      [](lua_State* L, const void* c, int keyIdx, Failure& f) {
        K k{};
        if (!Key(L, keyIdx, k, f)) return false;
        // A missing key reads as nil and still succeeds; false is kept for a key that cannot be
        // read as K.
        if (const Value* v = Of(c).items.Find(k)) {
          engine::lua::Stack<Value>::Push(L, *v);
        } else {
          lua_pushnil(L);
        }
        return true;
      },
      [](lua_State* L, void* c, int keyIdx, int valueIdx, Failure& f) {
        K k{};
        if (!Key(L, keyIdx, k, f)) return false;
        // Assigning nil erases the key, as in a Lua table. This comes before the type check, so it
        // also works for value types, which Fits would refuse as nil.
        if (lua_type(L, valueIdx) <= LUA_TNIL) {
          Of(c).items.Erase(k);
          return true;
        }
        Value v;
        if (!ReadChecked(L, valueIdx, *Of(c).value, v, f)) return false;
        Of(c).items.Set(k, std::move(v));
        return true;
      },
      [](lua_State* L, void* c, int keyIdx, bool& removed, Failure& f) {
        K k{};
        if (!Key(L, keyIdx, k, f)) return false;
        removed = Of(c).items.Erase(k);
        return true;
      },
      [](void* c) { Of(c).items.Clear(); },
      [](lua_State* L, const void* c, int keyIdx) {
        const auto& items = Of(c).items;
        // One step of a walk, returning how many values it pushed: nil starts at position 0, and
        // any other key continues after its own position. With keys a and b, nil gives a, a gives
        // b, and b moves to 2, which is the size, and ends the walk.
        size_t at = 0;
        if (lua_type(L, keyIdx) > LUA_TNIL) {
          K k{};
          Failure f;
          if (!Key(L, keyIdx, k, f)) return 0;
          at = items.IndexOf(k);
          // The key is not in the map, so a walk cannot continue from a key that was erased
          // meanwhile.
          if (at >= items.size()) return 0;
          ++at;
        }
        if (at >= items.size()) return 0;
        engine::lua::Stack<K>::Push(L, items.At(at).first);
        engine::lua::Stack<Value>::Push(L, items.At(at).second);
        return 2;
      },
  };
};

// An element's default: the zero value of the math types, nil for everything else.
Value DefaultOf(const TypeInfo& t) {
  const auto& r = engine::reflect::Registry::Get();
  if (&t == r.Of<engine::Vector2>()) return Value(engine::Vector2{});
  if (&t == r.Of<engine::Vector3>()) return Value(engine::Vector3{});
  if (&t == r.Of<engine::Vector4>()) return Value(engine::Vector4{});
  if (&t == r.Of<engine::Quaternion>()) return Value(engine::Quaternion{});
  if (&t == r.Of<engine::Color>()) return Value(engine::Color{});
  if (&t == r.Of<engine::Rect>()) return Value(engine::Rect{});
  // An enum starts as the integer 0, because Fits would not take nil for one.
  if (t.holding == Holding::Enum) return Value(int64_t(0));
  return Value();
}

bool Storable(const TypeInfo& t) {
  // Value records and compositions have no dynamic value form that keeps their type.
  if (luahost::GenericTypeOf(&t)) return false;
  if (t.holding == Holding::Value) {
    // The same six types as in DefaultOf. One allowed here but absent there would start as nil,
    // which Fits refuses for value types.
    const auto& r = engine::reflect::Registry::Get();
    return &t == r.Of<engine::Vector2>() || &t == r.Of<engine::Vector3>() || &t == r.Of<engine::Vector4>() ||
           &t == r.Of<engine::Quaternion>() || &t == r.Of<engine::Color>() || &t == r.Of<engine::Rect>();
  }
  return t.holding == Holding::Handle || t.holding == Holding::Shared || t.holding == Holding::Unowned ||
         t.holding == Holding::Enum;
}

}  // namespace

// The list starts with `count` elements: zero, false or empty text for built-in types, DefaultOf's
// value for the others.
TypedContainer TypedContainer::List(const TypeInfo& item, size_t count) {
  TypedContainer out;
  bool builtin = WithType<Builtins>(item, [&](auto tag) {
    using T = decltype(tag);
    auto c = std::make_shared<std::vector<T>>(count);
    out.ops = &engine::lua::ListOpsFor<T>::ops;
    // Lists of uint8_t appear to scripts as byte arrays, which is why ContainerView looks for that
    // view type too.
    out.view = std::is_same_v<T, uint8_t> ? TypeIdOf<engine::lua::ByteArrayView>() : TypeIdOf<engine::lua::ListView>();
    out.container = std::move(c);
  });
  if (builtin) return out;
  if (!Storable(item)) {
    throw std::invalid_argument(fmt::format("no host list holds elements of {}", luahost::TypeDisplayName(&item)));
  }
  auto c = std::make_shared<CheckedList>();
  c->item = &item;
  c->items.assign(count, DefaultOf(item));
  out.ops = &kCheckedListOps;
  out.view = TypeIdOf<engine::lua::ListView>();
  out.container = std::move(c);
  return out;
}

// Picks the key type first and the value type inside it, so that each built-in pair has its own
// map type: 3 key types times 12 value types.
TypedContainer TypedContainer::Dictionary(const TypeInfo& key, const TypeInfo& value) {
  TypedContainer out;
  bool keyed = WithType<KeyTypes>(key, [&](auto keyTag) {
    using K = decltype(keyTag);
    bool builtin = WithType<Builtins>(value, [&](auto valueTag) {
      using V = decltype(valueTag);
      using M = engine::OrderedMap<K, V>;
      out.container = std::make_shared<M>();
      out.ops = &engine::lua::MapOpsFor<M>::ops;
    });
    // Leaves only the lambda. `keyed` still becomes true, since it tells that the key type
    // matched, not which kind of map was made.
    if (builtin) return;
    if (!Storable(value)) {
      throw std::invalid_argument(fmt::format("no host map holds values of {}", luahost::TypeDisplayName(&value)));
    }
    auto c = std::make_shared<CheckedMap<K>>();
    c->value = &value;
    out.container = std::move(c);
    out.ops = &CheckedMapOps<K>::ops;
  });
  if (!keyed) {
    throw std::invalid_argument(
        fmt::format("host maps take String, Int32 or Int64 keys, not {}", luahost::TypeDisplayName(&key)));
  }
  out.view = TypeIdOf<engine::lua::MapView>();
  return out;
}

namespace {
// Tries the view types that List and Dictionary assign; null when the value is none of them.
engine::lua::ViewBox* ContainerView(lua_State* L, int idx) {
  for (TypeId type : {TypeIdOf<engine::lua::ListView>(), TypeIdOf<engine::lua::MapView>(),
                      TypeIdOf<engine::lua::ByteArrayView>()}) {
    if (engine::lua::ViewBox* v = engine::lua::ToView(L, idx, type)) return v;
  }
  return nullptr;
}
}  // namespace

}  // namespace luahost

void engine::lua::Stack<luahost::TypedContainer>::Push(lua_State* L, const luahost::TypedContainer& c) {
  if (!c) {
    lua_pushnil(L);
    return;
  }
  // The raw pointer is what the operations work on; the shared_ptr beside it is the owner that Get
  // later takes back from the view.
  PushView(L, c.view, c.ops, c.container.get(), c.container, false);
}

bool engine::lua::Stack<luahost::TypedContainer>::Get(lua_State* L, int idx, luahost::TypedContainer& out, Failure& f) {
  if (lua_type(L, idx) <= LUA_TNIL) {
    out = {};
    return true;
  }
  ViewBox* v = luahost::ContainerView(L, idx);
  // A view without an owner gives the host nothing to keep the container alive with, so it is
  // refused even when its type matches.
  if (!v || !v->owned) {
    f.message = Expected(L, idx, "a list or map made by LuaHelper");
    return false;
  }
  // Shares the container instead of copying it, so changes by host or script are seen by both.
  out = {v->owned, v->ops, v->type};
  return true;
}

int engine::lua::Stack<luahost::TypedContainer>::Score(lua_State* L, int idx) {
  // Nil is accepted but ranks below an owned view, which scores 3; what Get would refuse scores 0.
  if (lua_type(L, idx) <= LUA_TNIL) return 1;
  ViewBox* v = luahost::ContainerView(L, idx);
  return v && v->owned ? 3 : 0;
}
