#pragma once
// Fills the conversion tables of Hotfix.h for C++ types: how a check's arguments reach
// its replacement and come back, and how hotfix.original calls a checked body. The
// binding does this for every type a registered class uses (ClassBuilder.h); a check in
// a member that is not bound names its other types with ClassBuilder::HotfixTypes.

#include <new>
#include <type_traits>
#include <utility>

#include "engine/hotfix/Hotfix.h"
#include "engine/hotfix/Replacement.h"
#include "engine/lua/Containers.h"
#include "engine/lua/Invoke.h"
#include "engine/lua/Stack.h"

namespace engine::hotfix {

namespace conv {

template <class P>
void PushArgument(lua_State* L, void* at, Loans& loans) {
  using D = std::remove_cvref_t<P>;
  D& arg = *static_cast<D*>(at);
  constexpr lua::ParamKind k = lua::KindOf<P>();
  if constexpr (k == lua::ParamKind::ClassRef) {
    lua::PushClassPointer<D>(L, &arg);
  } else if constexpr (k == lua::ParamKind::ContainerRef) {
    // A host container passed by reference: lent to Lua for the call only.
    auto token = std::make_shared<int>(0);
    reflect::TypeId view = std::is_same_v<D, std::vector<uint8_t>> ? reflect::TypeIdOf<lua::ByteArrayView>()
                                                                   : reflect::TypeIdOf<lua::ListView>();
    const void* ops = nullptr;
    if constexpr (lua::kIsMap<D>) {
      view = reflect::TypeIdOf<lua::MapView>();
      ops = &lua::MapOpsFor<D>::ops;
    } else {
      ops = &lua::ListOpsFor<typename D::value_type>::ops;
    }
    lua::PushLentView(L, view, ops, &arg, token);
    loans.tokens.push_back(std::move(token));
  } else {
    lua::Stack<D>::Push(L, arg);
  }
}

template <class P>
bool ReadOut(lua_State* L, int idx, void* at, lua::Failure& f) {
  if (lua_type(L, idx) == LUA_TNONE) return true;  // not given: left as it was
  return lua::Stack<std::remove_cvref_t<P>>::Get(L, idx, *static_cast<std::remove_cvref_t<P>*>(at), f);
}

template <class P>
void* Pass(void* holder) {
  constexpr lua::ParamKind k = lua::KindOf<P>();
  if constexpr (k == lua::ParamKind::ClassRef || k == lua::ParamKind::ContainerRef) {
    return *static_cast<std::remove_cvref_t<P>**>(holder);  // the holder points to the object
  } else {
    return holder;
  }
}

constexpr ArgKind KindFor(lua::ParamKind k) {
  switch (k) {
    case lua::ParamKind::State: return ArgKind::State;
    case lua::ParamKind::Out: return ArgKind::Out;
    case lua::ParamKind::ClassRef: return ArgKind::ClassRef;
    case lua::ParamKind::ContainerRef: return ArgKind::ContainerRef;
    case lua::ParamKind::Plain: return ArgKind::Plain;
  }
  return ArgKind::None;
}

}  // namespace conv

// True when the binding has a conversion for a parameter declared P (lua::KindOf would
// not refuse it), so that a table can be made for it.
template <class P>
constexpr bool ConvertibleParam() {
  using D = std::remove_cvref_t<P>;
  constexpr bool mutableRef = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
  if constexpr (std::is_same_v<D, lua_State*>) {
    return true;
  } else if constexpr (mutableRef && lua::kOutCapable<D>) {
    return lua::kHasStack<D> && std::is_default_constructible_v<D>;
  } else if constexpr (mutableRef && lua::HostContainer<D>::value) {
    return true;
  } else if constexpr (std::is_reference_v<P> && std::is_class_v<D> && !lua::kHasStack<D>) {
    return true;
  } else if constexpr (lua::kHasStack<D>) {
    return std::is_default_constructible_v<D> &&
           requires(lua_State* L, const D& v) { lua::Stack<D>::Push(L, v); };
  } else {
    return false;
  }
}

// A parameter type as a check declares it (`const std::string&`, `Vector3&`, `int`).
// Types that a replacement call cannot push are left without a table.
template <class P>
void ProvideParam() {
  ParamConv& c = kParamConv<ParamKey<P>>;
  if (c.kind != ArgKind::None) return;
  if constexpr (ConvertibleParam<P>()) {
    using A = lua::Arg<P>;
    using H = typename A::Holder;
    static_assert(sizeof(H) < 65536 && alignof(H) < 65536);
    c.consumes = A::kConsumes;
    c.optional = A::kOptional;
    if constexpr (A::kConsumes) c.push = &conv::PushArgument<P>;
    if constexpr (lua::KindOf<P>() == lua::ParamKind::Out) {
      c.readOut = &conv::ReadOut<P>;
      c.pushOut = [](lua_State* L, void* h) { lua::Stack<std::remove_cvref_t<P>>::Push(L, *static_cast<H*>(h)); };
    }
    c.holderSize = static_cast<unsigned short>(sizeof(H));
    c.holderAlign = static_cast<unsigned short>(alignof(H));
    c.construct = [](void* h) { ::new (h) H{}; };
    c.destroy = [](void* h) { static_cast<H*>(h)->~H(); };
    c.fetch = [](lua_State* L, int idx, void* h, lua::Failure& f) { return A::Fetch(L, idx, *static_cast<H*>(h), f); };
    c.pass = &conv::Pass<P>;
    c.score = &A::Score;
    c.kind = conv::KindFor(lua::KindOf<P>());  // last: a filled kind means a filled table
  }
}

// A result type (`void`, `int`, `GameObject&`, `const std::string&`). Types that a
// replacement's result cannot become are left without a table.
template <class R>
void ProvideResult() {
  using D = std::remove_cvref_t<R>;
  if constexpr (!std::is_void_v<R>) {
    ResultConv& c = kResultConv<R>;
    if (c.filled) return;
    constexpr bool kClassRef = std::is_reference_v<R> && std::is_class_v<D> && !lua::kHasStack<D>;
    if constexpr (kClassRef) {
      c.get = [](lua_State* L, int idx, void* out, lua::Failure& f) {
        D* p = nullptr;
        if (!lua::GetClassPointer<D>(L, idx, p, f, false)) return false;
        *static_cast<D**>(out) = p;
        return true;
      };
    } else if constexpr (requires(D& d, lua_State* L, lua::Failure& f) { lua::Stack<D>::Get(L, 1, d, f); } &&
                         std::is_default_constructible_v<D> && std::is_move_assignable_v<D>) {
      if constexpr (std::is_reference_v<R>) {
        c.get = [](lua_State* L, int idx, void* out, lua::Failure& f) {
          // A reference to a value: kept until the next replacement call giving this type.
          static thread_local D storage{};
          if (!lua::Stack<D>::Get(L, idx, storage, f)) return false;
          *static_cast<D**>(out) = &storage;
          return true;
        };
      } else {
        c.get = [](lua_State* L, int idx, void* out, lua::Failure& f) {
          D v{};
          if (!lua::Stack<D>::Get(L, idx, v, f)) return false;
          *static_cast<D*>(out) = std::move(v);
          return true;
        };
      }
    } else {
      return;
    }
    c.push = [](lua_State* L, void* v) { lua::PushAs<R>(L, *static_cast<D*>(v)); };
    c.count = lua::ResultCount<R>();
    c.filled = true;
  }
}

// The object of instance methods and constructors of a registered class.
template <class C>
void ProvideSelf() {
  SelfConv& c = kSelfConv<C>;
  if (c.push) return;
  c.get = [](lua_State* L, int idx, void*& self, lua::Failure& f) {
    // As the binding reads the object of a method (a host container from its view).
    using A = lua::Arg<C&>;
    C* p = nullptr;
    if constexpr (std::is_same_v<typename A::Holder, C*>) {
      if (!A::Fetch(L, idx, p, f)) return false;
    } else if (!lua::GetClassPointer<C>(L, idx, p, f, false)) {
      return false;
    }
    self = p;
    return true;
  };
  c.push = [](lua_State* L, void* self) { lua::PushClassPointer<C>(L, static_cast<C*>(self)); };
}

// The forms in which checks take and give a registered class: by value for value records
// and enums; else by reference, by pointer and by the handle its holding gives scripts.
template <class T>
void ProvideClass() {
  if constexpr (std::is_enum_v<T> || reflect::kIsValueType<T>) {
    ProvideParam<T>();
    ProvideParam<const T&>();
    ProvideParam<T&>();
    ProvideResult<T>();
    ProvideResult<const T&>();
    ProvideResult<T&>();
  } else {
    ProvideParam<T&>();
    ProvideParam<const T&>();
    ProvideParam<T*>();
    ProvideParam<const T*>();
    ProvideResult<T&>();
    ProvideResult<const T&>();
    ProvideResult<T*>();
    ProvideResult<const T*>();
    if constexpr (reflect::kIsEngineObject<T>) {
      ProvideParam<Ref<T>>();
      ProvideParam<const Ref<T>&>();
      ProvideResult<Ref<T>>();
    } else if constexpr (reflect::HoldingOf<T>() == reflect::Holding::Shared) {
      ProvideParam<std::shared_ptr<T>>();
      ProvideParam<const std::shared_ptr<T>&>();
      ProvideResult<std::shared_ptr<T>>();
      ProvideResult<const std::shared_ptr<T>&>();
    }
  }
}

template <class... P>
void ProvideParams(lua::TypeList<P...>) {
  (ProvideParam<P>(), ...);
}

// The parameters and result of a function that the binding binds.
template <class Fn>
void ProvideSignature() {
  using Sig = lua::Signature<Fn>;
  ProvideParams(typename Sig::Params{});
  ProvideResult<typename Sig::Result>();
}

// Every type of one check: its parameters (but pass keys), its result and its object.
template <class Self, class R, class Body, class... P>
void ProvideSite(detail::SiteFor<Self, R, Body, P...>*) {
  ([] {
    if constexpr (!PassKey<P>) ProvideParam<P>();
  }(), ...);
  ProvideResult<R>();
  if constexpr (!std::is_same_v<Self, NoSelf>) ProvideSelf<std::remove_const_t<Self>>();
}
template <class S>
void ProvideSiteOf() {
  ProvideSite(static_cast<S*>(nullptr));
}

// A check in a source file that sees this: its site fills its own tables (see
// ProviderFor in Hotfix.h); more specialised than the one there.
template <class S>
constexpr void (*ProviderFor(S*, std::true_type))() {
  return &ProvideSiteOf<S>;
}
template <class S>
constexpr void (*ProviderFor(S*, InPlace))() {
  return &ProvideSiteOf<S>;
}

// The plain types that any check may take or give: numbers, strings, the math values,
// dynamic values. Done once, before the first class registers.
void ProvideCommon();

}  // namespace engine::hotfix
