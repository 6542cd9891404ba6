/*
 * Turns a class's C++ members, functions and enum values into the TypeInfo that Lua and the
 * Value-based access work from. Register declares the TypeInfo, lets the bind function fill it
 * through a builder, publishes it and then registers the nested types. Member pointers and
 * function pointers are copied as bytes into fixed storage, beside pointers to template functions
 * that know the real type and copy it back out before use. Callable things become members with
 * overloads, while fields, properties and events become accessors. The accessors' Lua functions
 * answer a result count, or -1 on failure.
 */
#pragma once
// Registration of a class's script-visible surface, written once per class in its own
// .cpp (see the guide at the top of engine/hotfix/Hotfix.h):
//
//   void BulletScript::Bind(engine::reflect::ClassBuilder<BulletScript>& c) {
//     c.Base<engine::Component>().Doc("A bullet in flight.");
//     c.Method("Init", &BulletScript::Init).Params({"param"});
//     c.Method("Stop", &BulletScript::Stop);
//     c.Property("InPass", &BulletScript::InPass, &BulletScript::SetInPass);
//     c.Field("Speed", &BulletScript::Speed);
//     c.Event("onHit", &BulletScript::onHit);
//     c.Static("Find", &BulletScript::Find);
//     c.Constant("MAX_PIERCE", 8);
//   }
//
// and, once per library, reflect::Register<BulletScript>() in its registration function.
// Methods take member functions, functions or lambdas without captures whose first
// parameter is the object (wrappers for overloads with defaults, templates and the
// like); the same name given twice makes overloads, chosen by argument count and types.
// Statics and constructors take functions or lambdas; a constructor answers the new
// object (T& / T* for engine objects, std::shared_ptr<T> for records, T for values).
// Everything the builder makes is made here, once: no per-call allocation or lookup.

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Event.h"
#include "engine/hotfix/Conversions.h"
#include "engine/hotfix/Slot.h"
#include "engine/lua/Containers.h"
#include "engine/lua/Function.h"
#include "engine/lua/Invoke.h"
#include "engine/lua/Stack.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/Traits.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/ValueConvert.h"
#include "engine/scene/Component.h"

namespace engine {
// The name is enough here: Register compares T with it to leave Transform out of createComponent.
class Transform;
}

namespace engine::reflect {

template <class T>
class ClassBuilder;
template <class E>
class EnumBuilder;

template <class T>
const TypeInfo& Register(void (*bind)(ClassBuilder<T>&));
template <class T>
const TypeInfo& Register() {
  return Register<T>(&T::Bind);
}
template <class E>
const TypeInfo& RegisterEnum(void (*bind)(EnumBuilder<E>&));

namespace detail {

// Runtime pieces of the builder (ClassBuilder.cpp).
Member& AddMember(TypeInfo& t, std::string name, MemberKind kind);
// The view type and whether reads give a view, for a member of type M.
void AttachSlot(TypeInfo& t, Member& m, bool bodyChecks);
void PushLuaError(lua_State* L, const std::string& message);
int RawRun(lua_State* L, const Overload& ov, int first);
int RawScore(lua_State* L, const Overload& ov, int first, int count);
int RawDirect(lua_State* L);

// Tells which member types Lua reaches through a view onto the container itself instead of a
// converted value. A type without a specialization below takes the converting path in PushMember
// and Describe. Type() names the view class and Ops() the operations for the element types; a new
// container kind needs both.
template <class M>
struct ViewOf {
  static constexpr bool value = false;
};
template <class X>
struct ViewOf<std::vector<X>> {
  static constexpr bool value = true;
  // A byte vector gets a view class of its own, but its operations still come from ListOpsFor like
  // those of other vectors.
  static TypeId Type() { return std::is_same_v<X, uint8_t> ? TypeIdOf<lua::ByteArrayView>() : TypeIdOf<lua::ListView>(); }
  static const void* Ops() { return &lua::ListOpsFor<X>::ops; }
};
template <class K, class V, class... R>
struct ViewOf<std::map<K, V, R...>> {
  static constexpr bool value = true;
  static TypeId Type() { return TypeIdOf<lua::MapView>(); }
  static const void* Ops() { return &lua::MapOpsFor<std::map<K, V, R...>>::ops; }
};
template <class K, class V, class... R>
struct ViewOf<std::unordered_map<K, V, R...>> {
  static constexpr bool value = true;
  static TypeId Type() { return TypeIdOf<lua::MapView>(); }
  static const void* Ops() { return &lua::MapOpsFor<std::unordered_map<K, V, R...>>::ops; }
};
template <class K, class V>
struct ViewOf<OrderedMap<K, V>> {
  static constexpr bool value = true;
  static TypeId Type() { return TypeIdOf<lua::MapView>(); }
  static const void* Ops() { return &lua::MapOpsFor<OrderedMap<K, V>>::ops; }
};
template <class... A>
struct ViewOf<Event<A...>> {
  static constexpr bool value = true;
  static TypeId Type() { return TypeIdOf<lua::EventView>(); }
  static const void* Ops() { return &lua::EventOpsFor<A...>::ops; }
};

// Describes a member's type for the reference. A view type with a Stack is described by that
// Stack. One without is taken to be an event, because the cast to EventOps fits no other table, so
// a new container kind added to ViewOf must have a Stack too.
template <class M>
TypeDesc Describe() {
  if constexpr (ViewOf<M>::value) {
    if constexpr (lua::kHasStack<M>) {
      return lua::Stack<M>::Describe();
    } else {
      return static_cast<const lua::EventOps*>(ViewOf<M>::Ops())->describe();
    }
  } else {
    return lua::DescribeResult<const M&>();
  }
}

// Pushes a member's value for Lua. With a nonzero selfIndex a container's view is made from the
// accessor and the object at that stack index; with 0, as for statics, there is no object and the
// view points straight at the value. In both cases the const is cast away or left out, so the
// read-only flag taken from a.writable is what stands for it.
template <class M>
int PushMember(lua_State* L, const Accessor& a, const M& value, int selfIndex) {
  if constexpr (ViewOf<M>::value) {
    if (selfIndex) {
      lua::PushMemberView(L, ViewOf<M>::Type(), a, selfIndex, !a.writable);
    } else {
      lua::PushView(L, ViewOf<M>::Type(), ViewOf<M>::Ops(), const_cast<M*>(&value), nullptr, !a.writable);
    }
  } else {
    lua::PushAs<const M&>(L, value);
  }
  return 1;
}

// Assigns the Lua value at valueIndex to a member. It is converted into a temporary first, so a
// failed conversion leaves the target as it was. The second branch lets this compile for types
// that cannot be read from Lua, such as events: Fill names LuaSet under a runtime test, which
// instantiates it for read-only members as well.
template <class M>
int SetMember(lua_State* L, M& target, int valueIndex) {
  if constexpr (requires { &lua::Stack<M>::Get; }) {
    M v{};
    lua::Failure f;
    if (!lua::Stack<M>::Get(L, valueIndex, v, f)) {
      PushLuaError(L, f.message);
      return -1;
    }
    target = std::move(v);
    return 0;
  } else {
    PushLuaError(L, "this member cannot be assigned");
    return -1;
  }
}

// Fields: `M T::*`.
template <class T, class M>
struct FieldAccess {
  // Copies the member pointer back out of the accessor's bytes. Its type must be exactly the one
  // AddField stored, with const removed. `self` must have been made from a T*, because a cast from
  // void* cannot adjust the address for a base or derived class.
  static M& Of(const Accessor& a, void* self) {
    M T::*field;
    std::memcpy(&field, a.data, sizeof field);
    return static_cast<T*>(self)->*field;
  }
  static int LuaGet(lua_State* L, const Accessor& a, void* self, int selfIndex) {
    return PushMember<M>(L, a, Of(a, self), selfIndex);
  }
  static int LuaSet(lua_State* L, const Accessor& a, void* self, int valueIndex) { return SetMember<M>(L, Of(a, self), valueIndex); }
  static bool ValueGet(const Accessor& a, void* self, Value& out, std::string&) {
    out = ValueConvert<M>::From(Of(a, self));
    return true;
  }
  static bool ValueSet(const Accessor& a, void* self, const Value& in, std::string& e) {
    // Converted apart from the field, so a refused value changes nothing and leaves its reason in
    // `e`.
    M v{};
    if (!ValueConvert<M>::To(in, v, e)) return false;
    Of(a, self) = std::move(v);
    return true;
  }
  static void* Container(const Accessor& a, void* self) { return &Of(a, self); }
};

// Static fields: a pointer to the variable.
template <class M>
struct StaticFieldAccess {
  // The accessor stores the variable's address, not its value: reads see later changes, and the
  // variable must live as long as the registration is used.
  static M& Of(const Accessor& a) {
    M* p;
    std::memcpy(&p, a.data, sizeof p);
    return *p;
  }
  // The 0 says there is no object on the stack, which makes PushMember point a container view at
  // the variable itself.
  static int LuaGet(lua_State* L, const Accessor& a, void*, int) { return PushMember<M>(L, a, Of(a), 0); }
  static int LuaSet(lua_State* L, const Accessor& a, void*, int valueIndex) { return SetMember<M>(L, Of(a), valueIndex); }
  static bool ValueGet(const Accessor& a, void*, Value& out, std::string&) {
    out = ValueConvert<M>::From(Of(a));
    return true;
  }
  static bool ValueSet(const Accessor& a, void*, const Value& in, std::string& e) {
    M v{};
    if (!ValueConvert<M>::To(in, v, e)) return false;
    Of(a) = std::move(v);
    return true;
  }
  static void* Container(const Accessor& a, void*) { return &Of(a); }
};

// Takes the value parameter from a setter's parameter list: the sole one for a member function or
// static setter, the second for a function that takes the object first. A list of another length
// has no definition, so such a setter fails to compile.
template <class P>
struct LastParam;
template <class P>
struct LastParam<lua::TypeList<P>> {
  using type = P;
};
template <class Self, class P>
struct LastParam<lua::TypeList<Self, P>> {
  using type = P;
};
// The value type a setter takes (void for no setter).
template <class S>
struct SetterParamOf {
  using type = std::remove_cvref_t<typename LastParam<typename lua::Signature<S>::Params>::type>;
};
// PropertyAccess names SetterParam even for a property without a setter, so this case has to give
// some type. The code that would use it is then dropped at compile time.
template <>
struct SetterParamOf<std::nullptr_t> {
  using type = void;
};

// Properties: a getter (member function, or function of the object) and an optional
// setter; static properties take functions without the object.
template <class T, class G, class S, bool kStatic>
struct PropertyAccess {
  using GSig = lua::Signature<G>;
  using R = typename GSig::Result;
  using D = std::remove_cvref_t<R>;
  // Getter and setter share one storage, the setter starting at the next multiple of 16 after the
  // getter. A getter of 8 bytes gives (8 + 15) / 16 * 16 = 16, one of 16 bytes also 16, and one of
  // 24 bytes 32. The assertion keeps the setter's end inside the storage.
  static constexpr size_t kSetterAt = (sizeof(G) + 15) / 16 * 16;
  static_assert(kSetterAt + sizeof(S) <= kCallableStorage);

  // Returns exactly what the getter returns. Plain `auto` would copy a container returned by
  // reference, and LuaGet and Container would then refer to the copy and not to the object's own
  // container.
  static decltype(auto) Get(const Accessor& a, void* self) {
    G g;
    std::memcpy(&g, a.data, sizeof g);
    if constexpr (GSig::kMember) {
      return (static_cast<T*>(self)->*g)();
    } else if constexpr (kStatic) {
      (void)self;
      return g();
    } else {
      return g(*static_cast<T*>(self));
    }
  }
  template <class V>
  static void Set(const Accessor& a, void* self, V&& v) {
    // Read from the offset AddProperty wrote it to; both sides use kSetterAt, so the layout can
    // change in one place.
    S s;
    std::memcpy(&s, a.data + kSetterAt, sizeof s);
    if constexpr (lua::Signature<S>::kMember) {
      (static_cast<T*>(self)->*s)(std::forward<V>(v));
    } else if constexpr (kStatic) {
      (void)self;
      s(std::forward<V>(v));
    } else {
      s(*static_cast<T*>(self), std::forward<V>(v));
    }
  }

  using SetterParam = typename SetterParamOf<S>::type;

  // Reads the property for Lua. Only a container returned by lvalue reference becomes a view; one
  // returned by value would be gone when this function ends, so it goes through PushAs instead. An
  // exception from the getter is turned into a pushed message and -1, so it does not unwind
  // through Lua's C frames.
  static int LuaGet(lua_State* L, const Accessor& a, void* self, int selfIndex) {
    try {
      if constexpr (ViewOf<D>::value && std::is_lvalue_reference_v<R>) {
        decltype(auto) r = Get(a, self);
        return PushMember<D>(L, a, r, kStatic ? 0 : selfIndex);
      } else {
        decltype(auto) r = Get(a, self);
        lua::PushAs<R>(L, r);
        return 1;
      }
    } catch (const std::exception& e) {
      PushLuaError(L, e.what());
    } catch (...) {
      PushLuaError(L, "unknown C++ exception");
    }
    return -1;
  }
  static int LuaSet(lua_State* L, const Accessor& a, void* self, int valueIndex) {
    if constexpr (std::is_same_v<S, std::nullptr_t>) {
      // Here only so that the function compiles without a setter. AddProperty installs LuaSet for
      // writable properties alone.
      return -1;
    } else {
      // The parameter type must be default constructible. The setter runs after a successful
      // conversion, so a wrong type from Lua never reaches it.
      SetterParam v{};
      lua::Failure f;
      if (!lua::Stack<SetterParam>::Get(L, valueIndex, v, f)) {
        PushLuaError(L, f.message);
        return -1;
      }
      try {
        Set(a, self, std::move(v));
        return 0;
      } catch (const std::exception& e) {
        PushLuaError(L, e.what());
      } catch (...) {
        PushLuaError(L, "unknown C++ exception");
      }
      return -1;
    }
  }
  static bool ValueGet(const Accessor& a, void* self, Value& out, std::string& e) {
    if constexpr (kHasValue<D>) {
      try {
        out = ValueConvert<D>::From(Get(a, self));
        return true;
      } catch (const std::exception& x) {
        e = x.what();
      }
    } else {
      (void)a, (void)self, (void)out, (void)e;
    }
    return false;
  }
  // Sets the property from a Value. The answer is false when there is no setter, when its
  // parameter type has no Value form, when the conversion refuses the input or when the setter
  // throws a std::exception; in the last two cases `e` can carry the reason.
  static bool ValueSet(const Accessor& a, void* self, const Value& in, std::string& e) {
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      if constexpr (kHasValue<SetterParam>) {
        SetterParam v{};
        if (!ValueConvert<SetterParam>::To(in, v, e)) return false;
        try {
          Set(a, self, std::move(v));
          return true;
        } catch (const std::exception& x) {
          e = x.what();
        }
      }
    }
    (void)a, (void)self, (void)in, (void)e;
    return false;
  }
  // Gives the container's address under the same condition by which LuaGet makes a view and
  // AddProperty fills a.container. Keep the three alike, or a view could be built on a null
  // pointer.
  static void* Container(const Accessor& a, void* self) {
    if constexpr (ViewOf<D>::value && std::is_lvalue_reference_v<R>) {
      return const_cast<D*>(&Get(a, self));
    } else {
      (void)a, (void)self;
      return nullptr;
    }
  }
};

// Integer indexing of a list-like class: `N`, `G` and `S` are lambdas without captures
// (count(obj), get(obj, i), set(obj, i, v); S is nullptr_t for read-only indexing).
template <class P>
struct ElementParam;
// Picks the third parameter of set(obj, i, v), without const and reference, as the type an
// assigned element is converted to.
template <class Self, class I, class V>
struct ElementParam<lua::TypeList<Self, I, V>> {
  using type = std::remove_cvref_t<V>;
};

// The Lua functions behind obj[i], obj[i] = v and #obj. Nothing is stored: the lambdas are made
// afresh with N{}, G{} and S{} at each use, which works because they capture nothing and are
// default constructible.
template <class T, class N, class G, class S>
struct Indexing {
  // The object and an index below its count (or -1 with a message pushed).
  static int Prepare(lua_State* L, T*& self, lua_Integer& i) {
    {
      lua::Failure f;
      if (!lua::GetClassPointer<T>(L, 1, self, f, false)) {
        PushLuaError(L, f.message);
        return -1;
      }
    }
    int isnum = 0;
    // A value that Lua cannot turn into an integer clears isnum, so a failed conversion is told
    // apart from a real index 0.
    i = lua_tointegerx(L, 2, &isnum);
    if (!isnum) return IndexError(L, fmt::format("index expected, got {}", lua::TypeNameAt(L, 2)));
    const int64_t count = int64_t(N{}(*self));
    // With a count of 3 the indexes 0, 1 and 2 pass, while -1 and 3 are errors. An empty list
    // refuses every index.
    if (i < 0 || i >= count) return IndexError(L, fmt::format("index {} is out of range (Count {})", i, count));
    return 0;
  }
  // Answers -1 in all cases, so Prepare can return it directly. Staying out of line keeps the
  // error path out of the code for a good index.
  [[gnu::noinline]] static int IndexError(lua_State* L, const std::string& message) {
    PushLuaError(L, message);
    return -1;
  }
  static int Get(lua_State* L) {
    T* self;
    lua_Integer i;
    if (Prepare(L, self, i) < 0) return -1;
    try {
      using R = decltype(G{}(*self, i));
      // The getter runs once: the decltype above only asks for its result type. Keeping that type
      // exact lets PushAs tell a returned reference from a value.
      lua::PushAs<R>(L, G{}(*self, i));
      return 1;
    } catch (const std::exception& e) {
      PushLuaError(L, e.what());
    } catch (...) {
      PushLuaError(L, "unknown C++ exception");
    }
    return -1;
  }
  static int Set(lua_State* L) {
    if constexpr (std::is_same_v<S, std::nullptr_t>) {
      PushLuaError(L, fmt::format("the elements of {} are read-only", lua::ClassName<T>()));
      return -1;
    } else {
      T* self;
      lua_Integer i;
      if (Prepare(L, self, i) < 0) return -1;
      using V = typename ElementParam<typename lua::Signature<decltype(+S{})>::Params>::type;
      // `+S{}` turns the lambda into a plain function pointer, from which Signature can read the
      // parameter types.
      V v{};
      lua::Failure f;
      // Lua passes object, key and value at 1, 2 and 3 for an assignment. Prepare has already
      // checked the first two.
      if (!lua::Stack<V>::Get(L, 3, v, f)) {
        PushLuaError(L, fmt::format("element {}: {}", i, f.message));
        return -1;
      }
      try {
        S{}(*self, i, std::move(v));
        return 0;
      } catch (const std::exception& e) {
        PushLuaError(L, e.what());
      } catch (...) {
        PushLuaError(L, "unknown C++ exception");
      }
      return -1;
    }
  }
  static int Count(lua_State* L) {
    T* self = nullptr;
    lua::Failure f;
    if (!lua::GetClassPointer<T>(L, 1, self, f, false)) {
      PushLuaError(L, f.message);
      return -1;
    }
    lua_pushinteger(L, lua_Integer(N{}(*self)));
    return 1;
  }
};

}  // namespace detail

// Fills the TypeInfo of T; each registering call adds to it and answers the builder for chaining.
// Doc and Params act on what was added last, so their place in the chain matters. The pointers
// kept for them stay valid while the lists grow, because members, overloads and accessors are
// owned through unique_ptr and do not move.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(TypeInfo& t) : t_(t) {}

  ClassBuilder& Name(std::string name) {
    t_.name = std::move(name);
    return *this;
  }
  // "Engine", "AssetBundles", "GameLogic.Home.Tank"; empty: a global of its own name.
  ClassBuilder& Namespace(std::string ns) {
    t_.ns = std::move(ns);
    return *this;
  }
  // Documents the member added last, or the class when none was added yet.
  ClassBuilder& Doc(std::string doc) {
    // At most one of the two pointers is set, since adding an overload clears the accessor and the
    // other way round. With both null nothing has been added yet, so the class's own text has to
    // come before its first member.
    if (lastAccessor_) {
      lastAccessor_->doc = std::move(doc);
    } else if (lastOverload_) {
      lastOverload_->doc = std::move(doc);
    } else {
      t_.doc = std::move(doc);
    }
    return *this;
  }
  // Names the parameters of the overload added last (for the reference).
  ClassBuilder& Params(std::initializer_list<const char*> names) {
    // Does nothing right after a field or property, which leaves no last overload.
    if (lastOverload_) lastOverload_->paramNames.assign(names.begin(), names.end());
    return *this;
  }

  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    const TypeInfo* b = Registry::Get().Of<B>();
    if (!b || !b->registered) {
      // Registers the base on demand, so a derived class may be registered before it. A base
      // without a Bind is used as the Registry has it, which may be null.
      if constexpr (requires { &B::Bind; }) b = &Register<B>();
    }
    t_.base = b;
    // The cast goes through T* on purpose. With several bases the B part can lie at another
    // address than the T object, and a direct cast from void* to B* would miss that shift.
    t_.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return *this;
  }

  // Registers `Inner` (after this class) as a member of this class's table.
  template <class Inner>
  ClassBuilder& Nested(void (*bind)(ClassBuilder<Inner>&) = &Inner::Bind) {
    // Waits until the outer class is published, because the inner one takes its namespace from the
    // outer's full name. `outer` is set before Register runs, as FinishRegistration reads it
    // there.
    deferred_.push_back([bind](TypeInfo& outer) {
      TypeInfo& inner = Registry::Get().Declare(TypeIdOf<Inner>(), typeid(Inner));
      inner.outer = &outer;
      Register<Inner>(bind);
    });
    return *this;
  }
  template <class E>
  ClassBuilder& NestedEnum(void (*bind)(EnumBuilder<E>&)) {
    deferred_.push_back([bind](TypeInfo& outer) {
      TypeInfo& inner = Registry::Get().Declare(TypeIdOf<E>(), typeid(E));
      inner.outer = &outer;
      RegisterEnum<E>(bind);
    });
    return *this;
  }

  template <class F>
  ClassBuilder& Method(std::string name, F f) {
    auto fn = lua::ToCallable(f);
    using Fn = decltype(fn);
    using Sig = lua::Signature<Fn>;
    // Both forms are checked at compile time: a member function may come from a base of T, and a
    // wrapper must take T or a base of it first. A mismatch would otherwise surface as a bad cast
    // of the object pointer.
    if constexpr (Sig::kMember) {
      static_assert(std::is_base_of_v<std::remove_const_t<typename Sig::Class>, T>, "a member function of this class or a base");
    } else {
      static_assert(Sig::Params::size > 0, "a method wrapper takes the object first");
      CheckSelfParam(typename Sig::Params{});
    }
    Member& m = detail::AddMember(t_, std::move(name), MemberKind::Method);
    // The overload goes in before AttachSlot, which works on the member's last one. The 1 is the
    // stack index of the first argument, here the object.
    AddOverload(m, fn, true, 1);
    detail::AttachSlot(t_, m, true);
    return *this;
  }

  template <class F>
  ClassBuilder& Static(std::string name, F f) {
    auto fn = lua::ToCallable(f);
    static_assert(!lua::Signature<decltype(fn)>::kMember, "statics are functions");
    Member& m = detail::AddMember(t_, std::move(name), MemberKind::Static);
    AddOverload(m, fn, false, 1);
    detail::AttachSlot(t_, m, true);
    return *this;
  }

  // `Class(...)` in Lua. The constructor's hotfix is checked in the C++ constructor.
  template <class F>
  ClassBuilder& Constructor(F f) {
    auto fn = lua::ToCallable(f);
    // All constructors become overloads of one member, "ctor". The 2 skips the class table, which
    // Lua passes at 1 when a table is called. The final false gives the slot to the member but not
    // to the overload.
    Member& m = detail::AddMember(t_, "ctor", MemberKind::Constructor);
    AddOverload(m, fn, false, 2);
    detail::AttachSlot(t_, m, false);
    return *this;
  }
  // A constructor from the given argument types.
  template <class... A>
  ClassBuilder& Constructor() {
    constexpr Holding h = HoldingOf<T>();
    static_assert(h == Holding::Shared || h == Holding::Value, "engine objects need a creating function");
    // Constructor<int, float>() on a shared record registers a function of (int, float) that
    // returns a std::shared_ptr; on a value type the same call returns the new T itself.
    if constexpr (h == Holding::Shared) {
      return Constructor([](A... a) { return std::make_shared<T>(std::forward<A>(a)...); });
    } else {
      return Constructor([](A... a) { return T(std::forward<A>(a)...); });
    }
  }

  // A metamethod of the instances: "__add", "__sub", "__mul", "__div", "__unm", "__eq",
  // "__lt", "__le", "__tostring", "__len", "__concat". Operands in the order Lua gives them.
  template <class F>
  ClassBuilder& Meta(std::string name, F f) {
    // For 2 * v the function gets 2 and then v, so a class that allows both orders gives "__mul"
    // twice and has two overloads. Unlike Method and Static, no slot is attached, so a metamethod
    // has none to replace it through.
    auto fn = lua::ToCallable(f);
    Member& m = detail::AddMember(t_, std::move(name), MemberKind::Meta);
    AddOverload(m, fn, false, 1);
    return *this;
  }

  // A hand-written function that reads its own arguments (the object at 1 for a method).
  ClassBuilder& Raw(std::string name, lua_CFunction f, bool isStatic = false) {
    Member& m = detail::AddMember(t_, std::move(name), isStatic ? MemberKind::Static : MemberKind::Method);
    auto ov = std::make_unique<Overload>();
    ov->member = &m;
    ov->run = &detail::RawRun;
    // Gives the same score whatever the arguments are: the function reads them itself, so nothing
    // is known here to compare. That is also why its parameters and result are described as "...".
    ov->score = &detail::RawScore;
    ov->direct = &detail::RawDirect;
    ov->instance = !isStatic;
    ov->params.push_back({TypeDesc::Kind::State, "...", nullptr});
    ov->result = {TypeDesc::Kind::Any, "...", nullptr};
    std::memcpy(ov->fn, &f, sizeof f);
    Remember(ov.get());
    m.overloads.push_back(std::move(ov));
    detail::AttachSlot(t_, m, true);
    return *this;
  }

  template <class M>
  ClassBuilder& Field(std::string name, M T::*field) {
    // A const field and an event come out read-only, so no setter is installed for them.
    return AddField(std::move(name), field, !std::is_const_v<M> && !IsEvent<M>::value);
  }
  template <class M>
  ClassBuilder& ReadOnlyField(std::string name, M T::*field) {
    return AddField(std::move(name), field, false);
  }
  // A listener list: obj.name:Add(fn) / obj.name:Remove(fn).
  template <class... A>
  ClassBuilder& Event(std::string name, engine::Event<A...> T::*event) {
    AddField(std::move(name), event, false);
    lastAccessor_->kind = AccessorKind::Event;
    return *this;
  }

  template <class G>
  ClassBuilder& Property(std::string name, G getter) {
    // The nullptr makes S std::nullptr_t, the mark by which AddProperty and PropertyAccess leave
    // out the setter code.
    return AddProperty<false>(std::move(name), lua::ToCallable(getter), nullptr);
  }
  template <class G, class S>
  ClassBuilder& Property(std::string name, G getter, S setter) {
    return AddProperty<false>(std::move(name), lua::ToCallable(getter), lua::ToCallable(setter));
  }
  template <class G>
  ClassBuilder& StaticProperty(std::string name, G getter) {
    return AddProperty<true>(std::move(name), lua::ToCallable(getter), nullptr);
  }
  template <class G, class S>
  ClassBuilder& StaticProperty(std::string name, G getter, S setter) {
    return AddProperty<true>(std::move(name), lua::ToCallable(getter), lua::ToCallable(setter));
  }
  template <class M>
  ClassBuilder& StaticField(std::string name, M* variable) {
    Accessor& a = NewAccessor(std::move(name), AccessorKind::Field, true);
    a.writable = !std::is_const_v<M> && !IsEvent<M>::value;
    // Const is dropped so that the stored pointer has the type StaticFieldAccess copies back. A
    // const variable is still not written, as `writable` is already false and no setter gets
    // installed.
    std::remove_const_t<M>* p = const_cast<std::remove_const_t<M>*>(variable);
    std::memcpy(a.data, &p, sizeof p);
    using Access = detail::StaticFieldAccess<std::remove_const_t<M>>;
    Fill<Access, std::remove_const_t<M>>(a);
    return *this;
  }
  template <class... A>
  ClassBuilder& StaticEvent(std::string name, engine::Event<A...>* event) {
    StaticField(std::move(name), event);
    // StaticField has just made this accessor with kind Field; the kind is corrected afterwards,
    // as Event does for instance events.
    lastAccessor_->kind = AccessorKind::Event;
    return *this;
  }

  // Integer indexing for a list-like class, counted from 0 as the host counts:
  // obj[i] is get(obj, i), obj[i] = v calls set(obj, i, v) (without a setter the elements
  // are read-only), #obj is count(obj). An index outside 0 ..< count, or one that is not
  // an integer, is a Lua error. Lambdas without captures; name Count/Length and the
  // list's methods as ordinary members.
  template <class N, class G, class S = std::nullptr_t>
  ClassBuilder& Indexer(N count, G get, S set = nullptr) {
    static_assert(std::is_default_constructible_v<N> && std::is_default_constructible_v<G> &&
                      (std::is_same_v<S, std::nullptr_t> || std::is_default_constructible_v<S>),
                  "Indexer takes lambdas without captures");
    (void)count, (void)get, (void)set;
    using I = detail::Indexing<T, N, G, S>;
    t_.indexGet = &I::Get;
    t_.indexSet = &I::Set;
    t_.indexCount = &I::Count;
    // The element type comes from what the getter returns for (T&, int64_t), so it needs no
    // separate declaration.
    t_.indexElement = lua::DescribeResult<std::invoke_result_t<G, T&, int64_t>>();
    return *this;
  }

  // Makes the class a byte-array class (see lua/ByteValues.h): `span(obj)` gives an
  // instance's bytes (std::span<uint8_t>), `copy(bytes)` a new instance holding a copy of
  // them (std::shared_ptr<T>, null when they are too many). Then every parameter taking
  // bytes by value takes its instances, and its own parameters that only read take bytes
  // of any form. Lambdas without captures.
  template <class S, class C>
  ClassBuilder& Bytes(S span, C copy) {
    static_assert(HoldingOf<T>() == Holding::Shared, "byte arrays are host records shared with the host");
    static_assert(std::is_default_constructible_v<S> && std::is_default_constructible_v<C>, "Bytes takes lambdas without captures");
    (void)span, (void)copy;
    // The object arrives as void* and must point to a T. The function holds no state, because S{}
    // makes the lambda again inside it.
    t_.bytesOf = [](void* self) -> std::span<uint8_t> { return S{}(*static_cast<T*>(self)); };
    // A std::shared_ptr<T> converted to std::shared_ptr<void> keeps its deleter, so the new
    // instance is still destroyed as a T.
    t_.bytesCopy = [](std::span<const uint8_t> bytes) -> std::shared_ptr<void> { return C{}(bytes); };
    return *this;
  }

  // Makes these types, as declared (`std::shared_ptr<Socket>`, `const Decimal&`),
  // convertible for the hotfix checks that take or give them, where neither a bound member
  // nor a registered class makes them so and the check's source file does not include
  // the binding: engine::hotfix::MissingSlots() names a check that needs this.
  template <class... P>
  ClassBuilder& HotfixTypes() {
    ((hotfix::ProvideParam<P>(), hotfix::ProvideResult<P>()), ...);
    return *this;
  }

  template <class V>
  ClassBuilder& Constant(std::string name, V value) {
    // The value is copied now; a later change of a variable it came from is not seen.
    t_.constants.emplace_back(std::move(name), Value(value));
    return *this;
  }

  TypeInfo& Info() { return t_; }

  // Runs the registrations deferred by Nested (Register calls this).
  void Finish() {
    // Runs in the order of the Nested and NestedEnum calls, each with the outer type that is
    // published by then.
    for (auto& d : deferred_) d(t_);
    deferred_.clear();
  }

 private:
  // Inside this class the plain name Event means the builder method, so the type has to be written
  // engine::Event.
  template <class M>
  struct IsEvent : std::false_type {};
  template <class... A>
  struct IsEvent<engine::Event<A...>> : std::true_type {};

  // Strips reference, pointer and const from the first parameter, so `T&`, `const T&` and `T*` all
  // pass, as does the same with a base of T.
  template <class P0, class... P>
  static void CheckSelfParam(lua::TypeList<P0, P...>) {
    using D = std::remove_cvref_t<std::remove_pointer_t<std::remove_reference_t<P0>>>;
    static_assert(std::is_base_of_v<D, T> || std::is_same_v<D, T>, "a method wrapper takes the object (T& or T*) first");
  }

  void Remember(Overload* ov) {
    lastOverload_ = ov;
    lastAccessor_ = nullptr;
  }

  // Stores one callable as an overload. Bound<Fn> supplies functions that know Fn, while the
  // callable itself goes into `fn` as bytes; Fn must therefore be a plain function or member
  // pointer, which a byte copy reproduces. `instance` marks methods that need an object, and
  // `firstArg` is the stack index where reading starts.
  template <class Fn>
  void AddOverload(Member& m, Fn fn, bool instance, int firstArg) {
    using B = lua::Bound<Fn>;
    hotfix::ProvideSignature<Fn>();
    static_assert(sizeof(Fn) <= kCallableStorage);
    auto ov = std::make_unique<Overload>();
    ov->member = &m;
    ov->run = &B::Run;
    ov->score = &B::Score;
    ov->direct = &lua::DirectThunk<Fn>;
    ov->instance = instance;
    ov->firstArg = firstArg;
    ov->classMethod = lua::Signature<Fn>::kMember;
    std::memcpy(ov->fn, &fn, sizeof fn);
    using Params = typename lua::Signature<Fn>::Params;
    // The flag is true just for a method wrapper, whose first C++ parameter is the object. For a
    // wrapper of (Bullet&, int) the int is the real argument. A member function has no object in
    // its list, and a static's parameters are all arguments.
    ov->params = B::DescribeParams(instance && !lua::Signature<Fn>::kMember, Params{});
    ov->outs = B::DescribeOuts(Params{});
    ov->result = lua::DescribeResult<typename lua::Signature<Fn>::Result>();
    // Taken before the move below empties `ov`; the overload itself stays at the same address.
    Remember(ov.get());
    m.overloads.push_back(std::move(ov));
  }

  // Does not look for an accessor of the same name, unlike AddMember: a name given twice adds a
  // second entry.
  Accessor& NewAccessor(std::string name, AccessorKind kind, bool isStatic) {
    auto a = std::make_unique<Accessor>();
    a->name = std::move(name);
    a->kind = kind;
    a->isStatic = isStatic;
    a->owner = &t_;
    lastAccessor_ = a.get();
    lastOverload_ = nullptr;
    t_.accessors.push_back(std::move(a));
    return *t_.accessors.back();
  }

  // Installs the access functions for a field. The caller sets a.writable first, since the setters
  // depend on it. Types without a Value form get no valueGet or valueSet, and types without a view
  // get no container, so code using an accessor has to expect those to be unset.
  template <class Access, class M>
  void Fill(Accessor& a) {
    a.type = detail::Describe<M>();
    a.luaGet = &Access::LuaGet;
    if (a.writable) a.luaSet = &Access::LuaSet;
    if constexpr (kHasValue<M>) {
      a.valueGet = &Access::ValueGet;
      if (a.writable) a.valueSet = &Access::ValueSet;
    }
    if constexpr (detail::ViewOf<M>::value) {
      a.container = &Access::Container;
      a.containerOps = detail::ViewOf<M>::Ops();
    }
  }

  template <class M>
  ClassBuilder& AddField(std::string name, M T::*field, bool writable) {
    using U = std::remove_const_t<M>;
    Accessor& a = NewAccessor(std::move(name), AccessorKind::Field, false);
    a.writable = writable;
    // FieldAccess reads the pointer back as `U T::*`, so the const is removed before the bytes are
    // copied. What protects a const field is `writable`, which Field passes as false.
    U T::*f = const_cast<U T::*>(field);
    std::memcpy(a.data, &f, sizeof f);
    Fill<detail::FieldAccess<T, U>, U>(a);
    return *this;
  }

  template <bool kStatic, class G, class S>
  ClassBuilder& AddProperty(std::string name, G getter, S setter) {
    using Access = detail::PropertyAccess<T, G, S, kStatic>;
    using D = typename Access::D;
    hotfix::ProvideSignature<G>();
    if constexpr (!std::is_same_v<S, std::nullptr_t>) hotfix::ProvideSignature<S>();
    Accessor& a = NewAccessor(std::move(name), AccessorKind::Property, kStatic);
    a.writable = !std::is_same_v<S, std::nullptr_t>;
    std::memcpy(a.data, &getter, sizeof getter);
    // The getter lies at offset 0 and the setter at kSetterAt, where PropertyAccess::Set looks for
    // it.
    if constexpr (!std::is_same_v<S, std::nullptr_t>) std::memcpy(a.data + Access::kSetterAt, &setter, sizeof setter);
    a.type = detail::Describe<D>();
    a.luaGet = &Access::LuaGet;
    if (a.writable) a.luaSet = &Access::LuaSet;
    if constexpr (kHasValue<D>) a.valueGet = &Access::ValueGet;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      // Tested apart from the getter because the two types may differ: a property can be readable
      // as a Value and not settable as one, or the reverse.
      if constexpr (kHasValue<typename Access::SetterParam>) a.valueSet = &Access::ValueSet;
    }
    // A getter that returns a container by value gets no container function, since there would be
    // no lasting object to point at.
    if constexpr (detail::ViewOf<D>::value && std::is_lvalue_reference_v<typename Access::R>) {
      a.container = &Access::Container;
      a.containerOps = detail::ViewOf<D>::Ops();
    }
    return *this;
  }

  TypeInfo& t_;
  Overload* lastOverload_ = nullptr;
  Accessor* lastAccessor_ = nullptr;
  // Each entry gets the outer type as its argument when Finish runs it.
  std::vector<std::function<void(TypeInfo&)>> deferred_;
};

template <class E>
class EnumBuilder {
 public:
  explicit EnumBuilder(TypeInfo& t) : t_(t) {}
  EnumBuilder& Name(std::string name) {
    t_.name = std::move(name);
    return *this;
  }
  EnumBuilder& Namespace(std::string ns) {
    t_.ns = std::move(ns);
    return *this;
  }
  EnumBuilder& Doc(std::string doc) {
    t_.doc = std::move(doc);
    return *this;
  }
  EnumBuilder& Value(std::string name, E value) {
    // Enumerators are kept as int64_t constants of the type. `reflect::` is needed because the
    // plain name Value means this method here.
    t_.constants.emplace_back(std::move(name), reflect::Value(int64_t(value)));
    return *this;
  }

 private:
  TypeInfo& t_;
};

namespace detail {
void FinishRegistration(TypeInfo& t);
}

// Registers T once and answers its TypeInfo. What follows from the type alone is set before `bind`
// runs, so a Name() call there replaces kScriptName. Publishing comes next, and the nested types
// last.
template <class T>
const TypeInfo& Register(void (*bind)(ClassBuilder<T>&)) {
  Registry& r = Registry::Get();
  TypeInfo& t = r.Declare(TypeIdOf<T>(), typeid(T));
  // A repeated call returns here without running `bind` again, so members are not added twice.
  // Base and the library's own registration can therefore both ask for the same class.
  if (t.registered) return t;
  t.holding = HoldingOf<T>();
  t.hotfixable = requires { typename T::HotfixSelf; };
  if constexpr (requires { typename T::HotfixSelf; }) hotfix::ProvideSelf<T>();
  hotfix::ProvideClass<T>();
  if constexpr (requires { T::kScriptName; }) t.name = T::kScriptName;
  if constexpr (kIsEngineObject<T>) {
    // Adjusts the address from Object to T but checks nothing; the caller must know that the
    // object is a T.
    t.fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
    // Only a concrete component with a default constructor can be made by type. For other classes
    // createComponent is not set here, and Component and Transform are left out by name.
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T> &&
                  !std::is_same_v<T, Transform> && !std::is_same_v<T, Component>) {
      t.createComponent = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
  }
  if constexpr (kIsValueType<T>) {
    // A trivially destructible value needs no cleanup when Lua frees its memory, so no collector
    // function is set for it.
    if constexpr (!std::is_trivially_destructible_v<T>) t.valueGc = &lua::ValueBoxGc<T>;
  }
  ClassBuilder<T> builder(t);
  bind(builder);
  detail::FinishRegistration(t);
  // Must follow FinishRegistration: the nested types build their namespace from this type's full
  // name.
  builder.Finish();
  return t;
}

// The same steps as for a class, but with constants alone: no base, members or nested types, so
// there is nothing deferred to finish.
template <class E>
const TypeInfo& RegisterEnum(void (*bind)(EnumBuilder<E>&)) {
  Registry& r = Registry::Get();
  TypeInfo& t = r.Declare(TypeIdOf<E>(), typeid(E));
  if (t.registered) return t;
  t.holding = Holding::Enum;
  hotfix::ProvideClass<E>();
  EnumBuilder<E> builder(t);
  bind(builder);
  detail::FinishRegistration(t);
  return t;
}

}  // namespace engine::reflect
