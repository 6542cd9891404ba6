/*
 * Adapts a ProtoList to the generic Lua list view through one static table of callbacks per
 * element type. ViewOf hands that table out as an untyped pointer, and the callbacks cast the
 * container pointer they get back to the list. Values from Lua go through Read before they are
 * stored, while Stack adds the type description.
 */
#pragma once
// A repeated message field seen from Lua as a list view of its own element type:
// list.Count, list[i] (from 0), list:Add(m), list:Remove(m), pairs(list)... (see
// engine/lua/Containers.h). Only messages of the element type go in; the list itself is
// made with its owner and cannot be replaced.

#include "engine/lua/Containers.h"
#include "engine/reflect/ClassBuilder.h"
#include "net/proto/ProtoMessage.h"

namespace net::proto {

template <class T>
struct ProtoListOps {
  using L = ProtoList<T>;
  static const L& Of(const void* c) { return *static_cast<const L*>(c); }
  static L& Of(void* c) { return *static_cast<L*>(c); }
  // Reads a shared_ptr<T> first and widens it afterwards: the storage holds base pointers, which
  // ProtoList casts back to T unchecked. On failure `out` keeps its value.
  static bool Read(lua_State* s, int idx, MessagePtr& out, engine::lua::Failure& f) {
    std::shared_ptr<T> v;
    if (!engine::lua::Stack<std::shared_ptr<T>>::Get(s, idx, v, f)) return false;
    // A null element would be dereferenced by the list's operator[], as in the index search below.
    if (!v) {
      f.message = "a list of messages holds no nil";
      return false;
    }
    out = std::move(v);
    return true;
  }
  static inline const engine::lua::ListOps ops{
      engine::reflect::TypeIdOf<L>(),
      [] { return engine::lua::Stack<std::shared_ptr<T>>::Describe(); },
      [](const void* c) { return size_t(Of(c).Count()); },
      [](lua_State* s, const void* c, size_t i) { engine::lua::Stack<std::shared_ptr<T>>::Push(s, Of(c).Get(int(i))); },
      [](lua_State* s, void* c, size_t i, int idx, engine::lua::Failure& f) {
        MessagePtr m;
        if (!Read(s, idx, m, f)) return false;
        // Reached only after a successful Read, so a refused value leaves the old element in
        // place. The index must be below the count.
        Of(c).Storage()[i] = std::move(m);
        return true;
      },
      [](lua_State* s, void* c, size_t i, int idx, engine::lua::Failure& f) {
        MessagePtr m;
        if (!Read(s, idx, m, f)) return false;
        auto& v = Of(c).Storage();
        // An index equal to the count appends.
        v.insert(v.begin() + std::ptrdiff_t(i), std::move(m));
        return true;
      },
      [](void* c, size_t i) {
        auto& v = Of(c).Storage();
        v.erase(v.begin() + std::ptrdiff_t(i));
      },
      [](lua_State* s, const void* c, int idx) -> int64_t {
        T* p = nullptr;
        engine::lua::Failure f;
        if (!engine::lua::GetClassPointer<T>(s, idx, p, f, true) || !p) return -1;
        const L& list = Of(c);
        for (int i = 0; i < list.Count(); ++i) {
          // Compares addresses, not contents; of duplicates the first index is returned.
          if (&list[i] == p) return i;
        }
        return -1;
      },
      [](void* c) { Of(c).Clear(); },
  };
};

}  // namespace net::proto

namespace engine::reflect::detail {
template <class T>
struct ViewOf<net::proto::ProtoList<T>> {
  static constexpr bool value = true;
  static TypeId Type() { return TypeIdOf<lua::ListView>(); }
  static const void* Ops() { return &net::proto::ProtoListOps<T>::ops; }
};
}  // namespace engine::reflect::detail

namespace engine::lua {
template <class T>
struct Stack<net::proto::ProtoList<T>> {
  static TypeDesc Describe() {
    TypeDesc d{TypeDesc::Kind::List, "List", &typeid(net::proto::ProtoList<T>)};
    d.args.push_back(Stack<std::shared_ptr<T>>::Describe());
    return d;
  }
};
}  // namespace engine::lua
