#pragma once
// Host lists, maps, byte arrays, events and callables seen from Lua, as views:
//
//   list.Count, list[i] (from 0, as the host counts), list[i] = v, list:Add(v),
//   list:Insert(i, v), list:Remove(v), list:RemoveAt(i), list:Clear(), list:Contains(v),
//   list:IndexOf(v), pairs(list)
//   map[key], map[key] = v (nil removes), map.Count, map:ContainsKey(k), map:Remove(k),
//   map:Clear(), map:Get(k) / map:Set(k, v) for keys named like these members, pairs(map)
//   in the map's own order (insertion order for OrderedMap)
//   bytes.Length, bytes[i] (0..255), bytes:ToString() (a Lua string of the same bytes)
//   obj.onHit:Add(fn), obj.onHit:Remove(fn) (by function identity), obj.onHit.Count
//   a host callable: called like a function
//
// A view of a member (a list field, an event) reads the member through its owner on every
// access, so a destroyed owner is an error, not a dangling pointer. A container returned
// by value is copied into a view of its own. As parameters: a list or map by value takes
// a view or a Lua table (a sequence from 1, or key/value pairs); a non-const reference
// takes a view, so the function changes the host's container; bytes by value take a copy
// of bytes of any form (a Lua string, an instance of a byte-array class: ByteValues.h)
// or a table of numbers.

#include <lua.hpp>

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/OrderedMap.h"
#include "engine/lua/Function.h"
#include "engine/lua/Invoke.h"
#include "engine/lua/Stack.h"

namespace engine::lua {

// Type ids of the views (registered as Engine.List, Engine.Map, Engine.ByteArray,
// Engine.Event, Engine.Callable).
struct ListView {};
struct MapView {};
struct ByteArrayView {};
struct EventView {};
struct CallableView {};

struct ViewBox : Box {
  const void* ops;                  // ListOps, MapOps, EventOps or CallableOps
  const reflect::Accessor* member;  // a member of the owner in user value 1, or null
  void* direct;                     // otherwise the container itself
  std::shared_ptr<void> owned;      // keeps a copied container alive
  std::weak_ptr<void> lent;         // lent for one call: expires when the call returns
  bool isLent;
  bool readOnly;
};

struct ListOps {
  reflect::TypeId container;  // TypeIdOf<std::vector<T>>
  TypeDesc (*element)();
  size_t (*count)(const void* c);
  void (*get)(lua_State* L, const void* c, size_t i);
  bool (*set)(lua_State* L, void* c, size_t i, int idx, Failure& f);
  bool (*insert)(lua_State* L, void* c, size_t i, int idx, Failure& f);
  void (*removeAt)(void* c, size_t i);
  // The index of the first element equal to the value, -1 when none, -2 when elements
  // cannot be compared.
  int64_t (*find)(lua_State* L, const void* c, int idx);
  void (*clear)(void* c);
};

struct MapOps {
  reflect::TypeId container;
  TypeDesc (*key)();
  TypeDesc (*value)();
  size_t (*count)(const void* c);
  // Pushes the value (nil when absent); false when the key does not convert.
  bool (*get)(lua_State* L, const void* c, int keyIdx, Failure& f);
  // nil removes the key.
  bool (*set)(lua_State* L, void* c, int keyIdx, int valueIdx, Failure& f);
  bool (*remove)(lua_State* L, void* c, int keyIdx, bool& removed, Failure& f);
  void (*clear)(void* c);
  // Pushes the key and value after the key at `keyIdx` (the first for nil); 0 at the end.
  int (*next)(lua_State* L, const void* c, int keyIdx);
};

struct EventOps {
  bool (*add)(lua_State* L, void* ev, int fnIdx, Failure& f);
  bool (*remove)(lua_State* L, void* ev, int fnIdx);
  size_t (*count)(const void* ev);
  TypeDesc (*describe)();
};

struct CallableOps {
  reflect::TypeId signature;  // TypeIdOf<std::function<Sig>>
  int (*call)(lua_State* L, const void* fn, int first);  // results, or -1 with a message
  TypeDesc (*describe)();
};

// ---- runtime (Views.cpp) ----

// A view of a container owned elsewhere (`direct`), copied (`owned`), or lent for one call.
void PushView(lua_State* L, reflect::TypeId viewType, const void* ops, void* direct, std::shared_ptr<void> owned,
              bool readOnly);
// A container lent to Lua for one call: the view fails once `loan` is gone.
void PushLentView(lua_State* L, reflect::TypeId viewType, const void* ops, void* direct, std::weak_ptr<void> loan);
// A view of a member of the object at `ownerIndex`.
void PushMemberView(lua_State* L, reflect::TypeId viewType, const reflect::Accessor& member, int ownerIndex, bool readOnly);
// The view at `idx` when it is of `viewType`, else null.
ViewBox* ToView(lua_State* L, int idx, reflect::TypeId viewType);
// The container a view shows, or null (f set) when its owner was destroyed or the loan ended.
void* ViewTarget(lua_State* L, int idx, ViewBox* view, Failure& f);

// ---- lists ----

template <class T>
struct ListOpsFor {
  using C = std::vector<T>;
  static const C& Of(const void* c) { return *static_cast<const C*>(c); }
  static C& Of(void* c) { return *static_cast<C*>(c); }
  static inline const ListOps ops{
      reflect::TypeIdOf<C>(),
      [] { return Stack<T>::Describe(); },
      [](const void* c) { return Of(c).size(); },
      [](lua_State* L, const void* c, size_t i) { Stack<T>::Push(L, Of(c)[i]); },
      [](lua_State* L, void* c, size_t i, int idx, Failure& f) {
        T v{};
        if (!Stack<T>::Get(L, idx, v, f)) return false;
        Of(c)[i] = std::move(v);
        return true;
      },
      [](lua_State* L, void* c, size_t i, int idx, Failure& f) {
        T v{};
        if (!Stack<T>::Get(L, idx, v, f)) return false;
        Of(c).insert(Of(c).begin() + std::ptrdiff_t(i), std::move(v));
        return true;
      },
      [](void* c, size_t i) { Of(c).erase(Of(c).begin() + std::ptrdiff_t(i)); },
      [](lua_State* L, const void* c, int idx) -> int64_t {
        if constexpr (std::equality_comparable<T>) {
          T v{};
          Failure f;
          if (!Stack<T>::Get(L, idx, v, f)) return -1;
          const C& list = Of(c);
          for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == v) return int64_t(i);
          }
          return -1;
        } else {
          return -2;
        }
      },
      [](void* c) { Of(c).clear(); },
  };
};

// A table's own contents convert (raw reads: no metamethod runs, so none can raise an
// error past the C++ objects of the call being converted).
template <class T>
bool ListFromTable(lua_State* L, int idx, std::vector<T>& out, Failure& f) {
  idx = lua_absindex(L, idx);
  const lua_Integer n = lua_Integer(lua_rawlen(L, idx));
  out.clear();
  out.reserve(size_t(n));
  for (lua_Integer i = 1; i <= n; ++i) {
    lua_rawgeti(L, idx, i);
    T v{};
    if (!Stack<T>::Get(L, -1, v, f)) {
      f.message = fmt::format("element {}: {}", i, f.message);
      lua_pop(L, 1);
      return false;
    }
    lua_pop(L, 1);
    out.push_back(std::move(v));
  }
  return true;
}

template <class T>
struct Stack<std::vector<T>, std::enable_if_t<!std::is_same_v<T, uint8_t>>> {
  using C = std::vector<T>;
  static void Push(lua_State* L, const C& v) {
    auto copy = std::make_shared<C>(v);
    void* direct = copy.get();
    PushView(L, reflect::TypeIdOf<ListView>(), &ListOpsFor<T>::ops, direct, std::move(copy), false);
  }
  static bool Get(lua_State* L, int idx, C& out, Failure& f) {
    if (lua_type(L, idx) == LUA_TTABLE) return ListFromTable(L, idx, out, f);
    C* c = nullptr;
    if (!HostContainer<C>::Resolve(L, idx, c, f, false)) return false;
    out = *c;
    return true;
  }
  static int Score(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE ? 2 : HostContainer<C>::ScoreRef(L, idx); }
  static TypeDesc Describe() {
    TypeDesc d{TypeDesc::Kind::List, "List", &typeid(C)};
    d.args.push_back(Stack<T>::Describe());
    return d;
  }
};

template <class T>
struct HostContainer<std::vector<T>> : std::true_type {
  using C = std::vector<T>;
  static constexpr bool kBytes = std::is_same_v<T, uint8_t>;
  static reflect::TypeId ViewType() { return kBytes ? reflect::TypeIdOf<ByteArrayView>() : reflect::TypeIdOf<ListView>(); }
  static bool Resolve(lua_State* L, int idx, C*& out, Failure& f, bool forWriting) {
    ViewBox* v = ToView(L, idx, ViewType());
    if (!v || static_cast<const ListOps*>(v->ops)->container != reflect::TypeIdOf<C>()) {
      f.message = Expected(L, idx, reflect::Registry::Get().ScriptName(Stack<C>::Describe()));
      return false;
    }
    if (forWriting && v->readOnly) {
      f.message = "the list is read-only";
      return false;
    }
    out = static_cast<C*>(ViewTarget(L, idx, v, f));
    return out != nullptr;
  }
  static bool GetRef(lua_State* L, int idx, C*& out, Failure& f) { return Resolve(L, idx, out, f, true); }
  static int ScoreRef(lua_State* L, int idx) {
    ViewBox* v = ToView(L, idx, ViewType());
    return v && static_cast<const ListOps*>(v->ops)->container == reflect::TypeIdOf<C>() ? 3 : 0;
  }
};

// Byte arrays: a view with Length and a conversion to and from Lua strings.
template <>
struct Stack<std::vector<uint8_t>> {
  using C = std::vector<uint8_t>;
  static void Push(lua_State* L, const C& v) {
    auto copy = std::make_shared<C>(v);
    void* direct = copy.get();
    PushView(L, reflect::TypeIdOf<ByteArrayView>(), &ListOpsFor<uint8_t>::ops, direct, std::move(copy), false);
  }
  static bool Get(lua_State* L, int idx, C& out, Failure& f) {
    if (lua_type(L, idx) == LUA_TTABLE) return ListFromTable(L, idx, out, f);
    std::span<const uint8_t> bytes;
    if (!BytesAt(L, idx, bytes, f, "Engine.ByteArray")) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
  }
  static int Score(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TSTRING) return 3;
    if (t == LUA_TTABLE) return 1;
    if (int s = HostContainer<C>::ScoreRef(L, idx)) return s;
    return IsBytesAt(L, idx) ? 2 : 0;
  }
  static TypeDesc Describe() { return {TypeDesc::Kind::Class, "Engine.ByteArray", &typeid(C)}; }
};

// ---- maps ----

template <class M>
struct MapTraits;
template <class K, class V, class... R>
struct MapTraits<std::map<K, V, R...>> {
  using Key = K;
  using Value = V;
  static V* Find(std::map<K, V, R...>& m, const K& k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
  }
  static void Set(std::map<K, V, R...>& m, const K& k, V v) { m.insert_or_assign(k, std::move(v)); }
  static bool Erase(std::map<K, V, R...>& m, const K& k) { return m.erase(k) != 0; }
  static void Clear(std::map<K, V, R...>& m) { m.clear(); }
  static auto After(const std::map<K, V, R...>& m, const K* k) {
    if (!k) return m.begin();
    auto it = m.find(*k);
    return it == m.end() ? m.end() : std::next(it);
  }
};
template <class K, class V, class... R>
struct MapTraits<std::unordered_map<K, V, R...>> {
  using Key = K;
  using Value = V;
  static V* Find(std::unordered_map<K, V, R...>& m, const K& k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
  }
  static void Set(std::unordered_map<K, V, R...>& m, const K& k, V v) { m.insert_or_assign(k, std::move(v)); }
  static bool Erase(std::unordered_map<K, V, R...>& m, const K& k) { return m.erase(k) != 0; }
  static void Clear(std::unordered_map<K, V, R...>& m) { m.clear(); }
  static auto After(const std::unordered_map<K, V, R...>& m, const K* k) {
    if (!k) return m.begin();
    auto it = m.find(*k);
    return it == m.end() ? m.end() : std::next(it);
  }
};
template <class K, class V>
struct MapTraits<OrderedMap<K, V>> {
  using Key = K;
  using Value = V;
  static V* Find(OrderedMap<K, V>& m, const K& k) { return m.Find(k); }
  static void Set(OrderedMap<K, V>& m, const K& k, V v) { m.Set(k, std::move(v)); }
  static bool Erase(OrderedMap<K, V>& m, const K& k) { return m.Erase(k); }
  static void Clear(OrderedMap<K, V>& m) { m.Clear(); }
  static auto After(const OrderedMap<K, V>& m, const K* k) {
    if (!k) return m.begin();
    size_t i = m.IndexOf(*k);
    return i >= m.size() ? m.end() : m.begin() + std::ptrdiff_t(i + 1);
  }
};

template <class M>
struct MapOpsFor {
  using K = typename MapTraits<M>::Key;
  using V = typename MapTraits<M>::Value;
  using Tr = MapTraits<M>;
  static M& Of(void* c) { return *static_cast<M*>(c); }
  static const M& Of(const void* c) { return *static_cast<const M*>(c); }
  static inline const MapOps ops{
      reflect::TypeIdOf<M>(),
      [] { return Stack<K>::Describe(); },
      [] { return Stack<V>::Describe(); },
      [](const void* c) { return Of(c).size(); },
      [](lua_State* L, const void* c, int keyIdx, Failure& f) {
        K k{};
        if (!Stack<K>::Get(L, keyIdx, k, f)) return false;
        if (const V* v = Tr::Find(const_cast<M&>(Of(c)), k)) {
          Stack<V>::Push(L, *v);
        } else {
          lua_pushnil(L);
        }
        return true;
      },
      [](lua_State* L, void* c, int keyIdx, int valueIdx, Failure& f) {
        K k{};
        if (!Stack<K>::Get(L, keyIdx, k, f)) return false;
        if (lua_type(L, valueIdx) <= LUA_TNIL) {
          Tr::Erase(Of(c), k);
          return true;
        }
        V v{};
        if (!Stack<V>::Get(L, valueIdx, v, f)) return false;
        Tr::Set(Of(c), k, std::move(v));
        return true;
      },
      [](lua_State* L, void* c, int keyIdx, bool& removed, Failure& f) {
        K k{};
        if (!Stack<K>::Get(L, keyIdx, k, f)) return false;
        removed = Tr::Erase(Of(c), k);
        return true;
      },
      [](void* c) { Tr::Clear(Of(c)); },
      [](lua_State* L, const void* c, int keyIdx) {
        const M& m = Of(c);
        std::optional<K> k;
        if (lua_type(L, keyIdx) > LUA_TNIL) {
          K key{};
          Failure f;
          if (!Stack<K>::Get(L, keyIdx, key, f)) return 0;
          k = std::move(key);
        }
        auto it = Tr::After(m, k ? &*k : nullptr);
        if (it == m.end()) return 0;
        Stack<K>::Push(L, it->first);
        Stack<V>::Push(L, it->second);
        return 2;
      },
  };
};

template <class M>
inline constexpr bool kIsMap = requires { typename MapTraits<M>::Key; };

template <class M>
struct Stack<M, std::enable_if_t<kIsMap<M>>> {
  using K = typename MapTraits<M>::Key;
  using V = typename MapTraits<M>::Value;
  static void Push(lua_State* L, const M& m) {
    auto copy = std::make_shared<M>(m);
    void* direct = copy.get();
    PushView(L, reflect::TypeIdOf<MapView>(), &MapOpsFor<M>::ops, direct, std::move(copy), false);
  }
  static bool Get(lua_State* L, int idx, M& out, Failure& f) {
    if (lua_type(L, idx) == LUA_TTABLE) return FromTable(L, idx, out, f);
    M* c = nullptr;
    if (!HostContainer<M>::Resolve(L, idx, c, f, false)) return false;
    out = *c;
    return true;
  }
  static int Score(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE ? 2 : HostContainer<M>::ScoreRef(L, idx); }

  // Each key converts on a copy of it: converting the traversal's own key (a number
  // turned into text for a string-keyed map) would break lua_next, which then raises.
  static bool FromTable(lua_State* L, int idx, M& out, Failure& f) {
    idx = lua_absindex(L, idx);
    out = M{};
    lua_pushnil(L);
    while (lua_next(L, idx)) {
      lua_pushvalue(L, -2);  // key, value, key copy
      K k{};
      V v{};
      bool ok = Stack<K>::Get(L, -1, k, f);
      if (!ok) {
        f.message = fmt::format("bad key {} ({})", TableKeyName(L, -3), f.message);
      } else if (!(ok = Stack<V>::Get(L, -2, v, f))) {
        f.message = fmt::format("value of key {}: {}", TableKeyName(L, -3), f.message);
      }
      lua_pop(L, 2);
      if (!ok) {
        lua_pop(L, 1);
        return false;
      }
      MapTraits<M>::Set(out, k, std::move(v));
    }
    return true;
  }

  static TypeDesc Describe() {
    TypeDesc d{TypeDesc::Kind::Map, "Map", &typeid(M)};
    d.args.push_back(Stack<K>::Describe());
    d.args.push_back(Stack<V>::Describe());
    return d;
  }
};

template <class M>
struct HostContainer<M, std::enable_if_t<kIsMap<M>>> : std::true_type {
  static bool Resolve(lua_State* L, int idx, M*& out, Failure& f, bool forWriting) {
    ViewBox* v = ToView(L, idx, reflect::TypeIdOf<MapView>());
    if (!v || static_cast<const MapOps*>(v->ops)->container != reflect::TypeIdOf<M>()) {
      f.message = Expected(L, idx, reflect::Registry::Get().ScriptName(Stack<M>::Describe()));
      return false;
    }
    if (forWriting && v->readOnly) {
      f.message = "the map is read-only";
      return false;
    }
    out = static_cast<M*>(ViewTarget(L, idx, v, f));
    return out != nullptr;
  }
  static bool GetRef(lua_State* L, int idx, M*& out, Failure& f) { return Resolve(L, idx, out, f, true); }
  static int ScoreRef(lua_State* L, int idx) {
    ViewBox* v = ToView(L, idx, reflect::TypeIdOf<MapView>());
    return v && static_cast<const MapOps*>(v->ops)->container == reflect::TypeIdOf<M>() ? 3 : 0;
  }
};

// ---- events ----

template <class... A>
struct EventOpsFor {
  using E = Event<A...>;
  static inline const EventOps ops{
      [](lua_State* L, void* ev, int fnIdx, Failure& f) {
        if (lua_type(L, fnIdx) != LUA_TFUNCTION) {
          f.message = Expected(L, fnIdx, "Function");
          return false;
        }
        Function fn = Function::FromStack(L, fnIdx);
        const void* key = fn.Identity();
        static_cast<E*>(ev)->Add(
            [fn = std::move(fn)](A... args) {
              if (!fn.Alive()) return;  // its machine closed (a restart): nobody listens any more
              CallResult<void> r = fn.TryCall<void>(args...);
              if (r.error) LogScriptError(*r.error);
            },
            key);
        return true;
      },
      [](lua_State* L, void* ev, int fnIdx) { return static_cast<E*>(ev)->RemoveKey(lua_topointer(L, fnIdx)); },
      [](const void* ev) { return static_cast<const E*>(ev)->Count(); },
      [] {
        TypeDesc d{TypeDesc::Kind::Function, "Event", nullptr};
        d.args.push_back(DescribeResult<void>());
        (d.args.push_back(DescribeResult<A>()), ...);
        return d;
      },
  };
};

// ---- host callables ----

template <class R, class... A>
struct CallableOpsFor {
  using F = std::function<R(A...)>;
  template <size_t... I>
  static int CallWith(lua_State* L, const F& fn, int first, std::index_sequence<I...>) {
    std::tuple<typename Arg<A>::Holder...> holders;
    Failure f;
    bool ok = true;
    int at = 0;
    ((ok = ok && (Arg<A>::Fetch(L, first + int(I), std::get<I>(holders), f) || ((at = int(I) + 1), false))), ...);
    if (!ok) {
      lua_pushfstring(L, "bad argument #%d to host callable (%s)", at, f.message.c_str());
      return -1;
    }
    try {
      if constexpr (std::is_void_v<R>) {
        fn(Arg<A>::Pass(std::get<I>(holders))...);
        return 0;
      } else {
        decltype(auto) r = fn(Arg<A>::Pass(std::get<I>(holders))...);
        PushAs<R>(L, r);
        return ResultCount<R>();
      }
    } catch (const ScriptError& e) {
      lua_pushfstring(L, "%s\n%s", e.Message().c_str(), e.Traceback().c_str());
    } catch (const std::exception& e) {
      lua_pushstring(L, e.what());
    } catch (...) {
      lua_pushstring(L, "unknown C++ exception in a host callable");
    }
    return -1;
  }
  static inline const CallableOps ops{
      reflect::TypeIdOf<F>(),
      [](lua_State* L, const void* fn, int first) {
        return CallWith(L, *static_cast<const F*>(fn), first, std::index_sequence_for<A...>{});
      },
      [] {
        TypeDesc d{TypeDesc::Kind::Function, "Function", nullptr};
        d.args.push_back(DescribeResult<R>());
        (d.args.push_back(Arg<A>::Describe()), ...);
        return d;
      },
  };
};

template <class R, class... A>
struct Stack<std::function<R(A...)>> {
  using F = std::function<R(A...)>;
  using Thunk = LuaFunctionThunk<R, A...>;
  static void Push(lua_State* L, const F& fn) {
    if (!fn) {
      lua_pushnil(L);
    } else if (const Thunk* t = fn.template target<Thunk>()) {
      Stack<Function>::Push(L, t->fn);  // it came from Lua: the same Lua function
    } else {
      auto copy = std::make_shared<F>(fn);
      void* direct = copy.get();
      PushView(L, reflect::TypeIdOf<CallableView>(), &CallableOpsFor<R, A...>::ops, direct, std::move(copy), true);
    }
  }
  static bool Get(lua_State* L, int idx, F& out, Failure& f) {
    int t = lua_type(L, idx);
    if (t == LUA_TFUNCTION) {
      out = Thunk{Function::FromStack(L, idx)};
      return true;
    }
    if (t <= LUA_TNIL) {
      out = nullptr;
      return true;
    }
    ViewBox* v = ToView(L, idx, reflect::TypeIdOf<CallableView>());
    if (v && static_cast<const CallableOps*>(v->ops)->signature == reflect::TypeIdOf<F>()) {
      out = *static_cast<const F*>(v->direct);
      return true;
    }
    f.message = Expected(L, idx, reflect::Registry::Get().ScriptName(Describe()));
    return false;
  }
  static int Score(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TFUNCTION) return 3;
    if (t <= LUA_TNIL) return 1;
    ViewBox* v = ToView(L, idx, reflect::TypeIdOf<CallableView>());
    return v && static_cast<const CallableOps*>(v->ops)->signature == reflect::TypeIdOf<F>() ? 3 : 0;
  }
  static TypeDesc Describe() {
    TypeDesc d = CallableOpsFor<R, A...>::ops.describe();
    d.nullable = true;
    return d;
  }
};

}  // namespace engine::lua
