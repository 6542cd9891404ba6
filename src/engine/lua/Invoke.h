#pragma once
// Calling C++ functions from Lua: the parameters of a bound function are read from the
// Lua stack, the function runs, its result and out parameters are pushed. One template
// instance per bound function, created at registration; Lua calls reach it through a
// closure made once per machine (see ClassTables.cpp), never built per call.
//
// Parameters, by declared type P (D = P without reference and const):
//   lua_State*                      the raw state; the function reads its own arguments
//   D&, D a number, enum, string,   an out parameter: not read from Lua, answered as an
//     value type or Value            extra result after the function's own, in order
//   T& / const T& (a class)         the object; nil or a destroyed object is an error
//                                    (const T& of a byte-array class: bytes of any form,
//                                    see ByteValues.h)
//   std::vector<X>& (and maps)      a host list passed by reference (Containers.h)
//   anything else with a Stack<D>   read by value (T* of a class: nil gives null)
//
// Failures never unwind C++ frames by longjmp: conversions report through Failure, C++
// exceptions are caught here, and the closure raises the Lua error once every C++ object
// of the call is gone.

#include <lua.hpp>

#include <array>
#include <cstring>
#include <exception>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/hotfix/Slot.h"
#include "engine/lua/Stack.h"
#include "engine/reflect/TypeInfo.h"

namespace engine::lua {

template <class... T>
struct TypeList {
  static constexpr size_t size = sizeof...(T);
};

// ---- signatures ----

template <class F>
struct Signature;

template <class R, class... P>
struct Signature<R (*)(P...)> {
  using Result = R;
  using Class = void;
  using Params = TypeList<P...>;
  static constexpr bool kMember = false;
};
template <class R, class... P>
struct Signature<R (*)(P...) noexcept> : Signature<R (*)(P...)> {};

template <class R, class C, class... P>
struct Signature<R (C::*)(P...)> {
  using Result = R;
  using Class = C;
  using Params = TypeList<P...>;
  static constexpr bool kMember = true;
};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...) const> : Signature<R (C::*)(P...)> {
  using Class = const C;
};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...) noexcept> : Signature<R (C::*)(P...)> {};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...) const noexcept> : Signature<R (C::*)(P...) const> {};

// A member function pointer, a function pointer, or a lambda without captures (as its
// function pointer).
template <class F>
auto ToCallable(F f) {
  if constexpr (std::is_member_function_pointer_v<F> || std::is_pointer_v<F>) {
    return f;
  } else {
    static_assert(requires { +f; }, "bind member functions, functions, or lambdas without captures");
    return +f;
  }
}

// ---- parameters ----

template <class D>
inline constexpr bool kOutCapable = std::is_arithmetic_v<D> || std::is_enum_v<D> || std::is_same_v<D, std::string> ||
                                    reflect::kIsValueType<D> || std::is_same_v<D, reflect::Value>;

enum class ParamKind { State, Out, ClassRef, ContainerRef, Plain };

template <class P>
constexpr ParamKind KindOf() {
  using D = std::remove_cvref_t<P>;
  constexpr bool mutableRef = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
  if constexpr (std::is_same_v<D, lua_State*>) {
    return ParamKind::State;
  } else if constexpr (mutableRef && kOutCapable<D>) {
    return ParamKind::Out;
  } else if constexpr (mutableRef && HostContainer<D>::value) {
    return ParamKind::ContainerRef;
  } else if constexpr (std::is_reference_v<P> && std::is_class_v<D> && !kHasStack<D>) {
    return ParamKind::ClassRef;
  } else {
    static_assert(kHasStack<D>, "no conversion from Lua for this parameter type");
    return ParamKind::Plain;
  }
}

template <class P, ParamKind K = KindOf<P>()>
struct Arg;

template <class P>
struct Arg<P, ParamKind::State> {
  using Holder = lua_State*;
  static constexpr bool kConsumes = false;
  static constexpr bool kOptional = true;
  static bool Fetch(lua_State* L, int, Holder& h, Failure&) {
    h = L;
    return true;
  }
  static lua_State* Pass(Holder& h) { return h; }
  static int Score(lua_State*, int) { return 1; }
  static TypeDesc Describe() { return {TypeDesc::Kind::State, "...", nullptr}; }
};

template <class P>
struct Arg<P, ParamKind::Out> {
  using D = std::remove_cvref_t<P>;
  using Holder = D;
  static constexpr bool kConsumes = false;
  static constexpr bool kOptional = true;
  static bool Fetch(lua_State*, int, Holder&, Failure&) { return true; }
  static D& Pass(Holder& h) { return h; }
  static int Score(lua_State*, int) { return 1; }
  static TypeDesc Describe() { return Stack<D>::Describe(); }
};

// A const reference of a byte-array class takes bytes of another form as a copy, which
// replaces the argument on the stack for the call (ByteValues.h).
template <class P>
struct Arg<P, ParamKind::ClassRef> {
  using D = std::remove_cvref_t<P>;
  using Holder = D*;
  static constexpr bool kConsumes = true;
  static constexpr bool kOptional = false;
  static constexpr bool kCopies =
      std::is_const_v<std::remove_reference_t<P>> && kHolding<D> == reflect::Holding::Shared;
  static bool Fetch(lua_State* L, int idx, Holder& h, Failure& f) {
    if (GetClassPointer<D>(L, idx, h, f, false)) [[likely]] return true;
    if constexpr (kCopies) {
      if (void* copy = ReplaceWithBytesCopy(L, idx, reflect::TypeTag<D>::id, f)) {
        h = static_cast<D*>(copy);
        return true;
      }
    }
    return false;
  }
  static P Pass(Holder& h) { return static_cast<P>(*h); }
  static int Score(lua_State* L, int idx) { return ScoreClass<D>(L, idx, false, kCopies); }
  static TypeDesc Describe() { return {TypeDesc::Kind::Class, {}, &typeid(D)}; }
};

template <class P>
struct Arg<P, ParamKind::ContainerRef> {
  using D = std::remove_cvref_t<P>;
  using Holder = D*;
  static constexpr bool kConsumes = true;
  static constexpr bool kOptional = false;
  static bool Fetch(lua_State* L, int idx, Holder& h, Failure& f) { return HostContainer<D>::GetRef(L, idx, h, f); }
  static D& Pass(Holder& h) { return *h; }
  static int Score(lua_State* L, int idx) { return HostContainer<D>::ScoreRef(L, idx); }
  static TypeDesc Describe() { return Stack<D>::Describe(); }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class P>
struct Arg<P, ParamKind::Plain> {
  using D = std::remove_cvref_t<P>;
  using Holder = D;
  static constexpr bool kConsumes = true;
  static constexpr bool kOptional = IsOptional<D>::value;
  static bool Fetch(lua_State* L, int idx, Holder& h, Failure& f) { return Stack<D>::Get(L, idx, h, f); }
  static decltype(auto) Pass(Holder& h) {
    if constexpr (std::is_rvalue_reference_v<P> || !std::is_reference_v<P>) {
      return std::move(h);
    } else {
      return static_cast<P>(h);
    }
  }
  static int Score(lua_State* L, int idx) { return Stack<D>::Score(L, idx); }
  static TypeDesc Describe() { return Stack<D>::Describe(); }
};

// ---- results ----

template <class R>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

template <class R>
constexpr int ResultCount() {
  if constexpr (std::is_void_v<R>) {
    return 0;
  } else if constexpr (IsTuple<std::remove_cvref_t<R>>::value) {
    return int(std::tuple_size_v<std::remove_cvref_t<R>>);
  } else {
    return 1;
  }
}

// Pushes a value of type R (as a result or as the argument of a call into Lua): class
// references become objects, everything else goes through Stack.
template <class R, class V>
void PushAs(lua_State* L, V&& v) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_reference_v<R> && std::is_class_v<D> && !kHasStack<D>) {
    PushClassPointer<D>(L, &v);
  } else if constexpr (IsTuple<D>::value) {
    std::apply([L](auto&&... e) { (PushAs<decltype(e)>(L, e), ...); }, v);
  } else {
    Stack<D>::Push(L, v);
  }
}

template <class R>
TypeDesc DescribeResult() {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_void_v<R>) {
    return {TypeDesc::Kind::Void, "Void", nullptr};
  } else if constexpr (std::is_reference_v<R> && std::is_class_v<D> && !kHasStack<D>) {
    return {TypeDesc::Kind::Class, {}, &typeid(D)};
  } else if constexpr (IsTuple<D>::value) {
    return {TypeDesc::Kind::Any, "...", nullptr};
  } else {
    return Stack<D>::Describe();
  }
}

// ---- errors (Binding.cpp) ----

// Push "<where>bad argument #n to 'Class.Member' (message)" and return -1.
int ArgumentError(lua_State* L, const reflect::Overload& ov, int luaIndex, const Failure& f);
// Push the message of the exception being handled, with the member's name; return -1.
int ExceptionError(lua_State* L, const reflect::Overload& ov);
// Runs the replacement in a member's binding slot with the call's arguments (from
// `first`, the object included), leaving `results` values: 1. 0: it failed (logged).
// -1: the replacement is not for this call (off the main thread, or set by another
// machine); nothing was pushed and the member's own body should run.
int RunBindingReplacement(lua_State* L, hotfix::Slot& slot, const reflect::Overload& ov, int first, int results);
// Chooses among overloads by the arguments from `first` (the object first for instance
// overloads): the best score, retried without trailing nils; null when none fits.
const reflect::Overload* ChooseOverload(lua_State* L, const std::vector<const reflect::Overload*>& overloads, int first);
// Logs a replacement whose result does not convert to the member's result type.
void BadReplacementResult(const reflect::Overload& ov, const Failure& f);
// The closures that Lua calls: one overload (upvalue 1: the Overload), or a choice
// between overloads by argument count and types (upvalue 1: the Member).
int CallOverloads(lua_State* L);

// ---- the generated part ----

template <class Fn>
struct Bound {
  using Sig = Signature<Fn>;
  using R = typename Sig::Result;
  static constexpr bool kMember = Sig::kMember;

  template <class... P>
  static constexpr std::array<int, sizeof...(P) + 1> Offsets(TypeList<P...>) {
    std::array<int, sizeof...(P) + 1> a{};
    int k = 0;
    size_t i = 0;
    ((a[i++] = k, k += Arg<P>::kConsumes ? 1 : 0), ...);
    a[i] = k;
    return a;
  }
  static constexpr auto kOffsets = Offsets(typename Sig::Params{});

  // Runs the call; see reflect::Overload::run.
  static int Run(lua_State* L, const reflect::Overload& ov, int first) { return RunWith(L, ov, first, typename Sig::Params{}); }
  [[gnu::always_inline]] static inline int RunInline(lua_State* L, const reflect::Overload& ov, int first) {
    return RunWith(L, ov, first, typename Sig::Params{});
  }
  static int Score(lua_State* L, const reflect::Overload& ov, int first, int count) {
    return ScoreWith(L, !kMember && ov.instance, first, count, typename Sig::Params{});
  }

  template <class... P>
  [[gnu::always_inline]] static inline int RunWith(lua_State* L, const reflect::Overload& ov, int first, TypeList<P...>) {
    Fn fn;
    std::memcpy(&fn, ov.fn, sizeof fn);
    // A replacement of this member runs instead, with the call's own arguments.
    if (hotfix::Slot* slot = ov.slot; slot && slot->Active()) [[unlikely]] {
      constexpr int n = ResultCount<R>() + ((KindOf<P>() == ParamKind::Out ? 1 : 0) + ... + 0);
      const int ran = RunBindingReplacement(L, *slot, ov, first, n);
      if (ran > 0) return ConvertResult(L, ov, n);
      if (ran == 0) return PushEmpty(L) + PushOutsEmpty<P...>(L);
      // Not this thread's replacement: the member's own body runs.
    }
    Failure f;
    using Self = std::conditional_t<kMember, typename Sig::Class, void>;
    std::conditional_t<kMember, std::remove_const_t<Self>*, int> self{};
    const int base = kMember ? first + 1 : first;
    if constexpr (kMember) {
      if (!GetClassPointer<std::remove_const_t<Self>>(L, first, self, f, false)) return ArgumentError(L, ov, first, f);
    }
    std::tuple<typename Arg<P>::Holder...> holders;
    int failedAt = 0;
    if (!FetchAll<P...>(L, base, holders, f, failedAt, std::index_sequence_for<P...>{})) {
      return ArgumentError(L, ov, failedAt, f);
    }
    try {
      return Call<P...>(L, fn, self, holders, std::index_sequence_for<P...>{});
    } catch (...) {
      return ExceptionError(L, ov);
    }
  }

  template <class... P, class Tuple, size_t... I>
  static bool FetchAll([[maybe_unused]] lua_State* L, [[maybe_unused]] int base, [[maybe_unused]] Tuple& holders,
                       [[maybe_unused]] Failure& f, [[maybe_unused]] int& failedAt, std::index_sequence<I...>) {
    bool ok = true;
    ((ok = ok && (Arg<P>::Fetch(L, base + kOffsets[I], std::get<I>(holders), f) || ((failedAt = base + kOffsets[I]), false))),
     ...);
    return ok;
  }

  template <class... P, class SelfPtr, class Tuple, size_t... I>
  static int Call(lua_State* L, const Fn& fn, SelfPtr self, Tuple& holders, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      if constexpr (kMember) {
        (self->*fn)(Arg<P>::Pass(std::get<I>(holders))...);
      } else {
        (void)self;
        fn(Arg<P>::Pass(std::get<I>(holders))...);
      }
      return PushOuts<P...>(L, holders, std::index_sequence<I...>{});
    } else {
      if constexpr (kMember) {
        decltype(auto) r = (self->*fn)(Arg<P>::Pass(std::get<I>(holders))...);
        PushAs<R>(L, r);
      } else {
        (void)self;
        decltype(auto) r = fn(Arg<P>::Pass(std::get<I>(holders))...);
        PushAs<R>(L, r);
      }
      return ResultCount<R>() + PushOuts<P...>(L, holders, std::index_sequence<I...>{});
    }
  }

  template <class... P, class Tuple, size_t... I>
  static int PushOuts([[maybe_unused]] lua_State* L, [[maybe_unused]] Tuple& holders, std::index_sequence<I...>) {
    int n = 0;
    (
        [&] {
          if constexpr (KindOf<P>() == ParamKind::Out) {
            Stack<std::remove_cvref_t<P>>::Push(L, std::get<I>(holders));
            ++n;
          }
        }(),
        ...);
    return n;
  }

  // A replacement's result, converted to the result type (its empty value when it does
  // not convert).
  static int ConvertResult([[maybe_unused]] lua_State* L, [[maybe_unused]] const reflect::Overload& ov, int n) {
    if constexpr (!std::is_void_v<R> && !IsTuple<std::remove_cvref_t<R>>::value) {
      using D = std::remove_cvref_t<R>;
      const int at = lua_gettop(L) - n + 1;
      Failure f;
      bool ok = true;
      if constexpr (std::is_reference_v<R> && std::is_class_v<D> && !kHasStack<D>) {
        D* p = nullptr;
        ok = GetClassPointer<D>(L, at, p, f, false);
        if (!ok) lua_pushnil(L);
      } else if constexpr (kHasStack<D> && std::is_default_constructible_v<D>) {
        D v{};
        ok = Stack<D>::Get(L, at, v, f);
        Stack<D>::Push(L, ok ? v : D{});
      } else {
        return n;
      }
      if (!ok) BadReplacementResult(ov, f);
      lua_replace(L, at);
    }
    return n;
  }

  // The empty values of the out parameters, after a failed replacement.
  template <class... P>
  static int PushOutsEmpty([[maybe_unused]] lua_State* L) {
    int n = 0;
    (
        [&] {
          if constexpr (KindOf<P>() == ParamKind::Out) {
            Stack<std::remove_cvref_t<P>>::Push(L, std::remove_cvref_t<P>{});
            ++n;
          }
        }(),
        ...);
    return n;
  }

  // What a failed replacement answers: the result type's empty value.
  static int PushEmpty(lua_State* L) {
    if constexpr (std::is_void_v<R>) {
      return 0;
    } else {
      using D = std::remove_cvref_t<R>;
      if constexpr (std::is_default_constructible_v<D> && kHasStack<D> && !IsTuple<D>::value) {
        Stack<D>::Push(L, D{});
      } else {
        for (int i = 0; i < ResultCount<R>(); ++i) lua_pushnil(L);
      }
      return ResultCount<R>();
    }
  }

  template <class... P>
  static int ScoreWith([[maybe_unused]] lua_State* L, [[maybe_unused]] bool skipSelf, [[maybe_unused]] int first, int count,
                       TypeList<P...>) {
    // Instance wrappers take the object as their first parameter: not scored here.
    int score = 1;
    int index = 0;  // consuming parameters seen
    int required = 0;
    [[maybe_unused]] size_t i = 0;
    bool ok = true;
    bool variadic = false;
    (
        [&] {
          const bool isSelf = skipSelf && i == 0;
          ++i;
          if (!ok || isSelf) return;
          if constexpr (KindOf<P>() == ParamKind::State) {
            variadic = true;
          } else if constexpr (Arg<P>::kConsumes) {
            if (index < count) {
              int s = Arg<P>::Score(L, first + index);
              if (s == 0) ok = false;
              score += s;
            }
            ++index;
            if (!Arg<P>::kOptional) required = index;
          }
        }(),
        ...);
    if (!ok || count < required || (count > index && !variadic)) return 0;
    return score;
  }

  template <class... P>
  static std::vector<TypeDesc> DescribeParams([[maybe_unused]] bool skipSelf, TypeList<P...>) {
    std::vector<TypeDesc> out;
    [[maybe_unused]] size_t i = 0;
    (
        [&] {
          bool self = skipSelf && i++ == 0;
          if (!self && Arg<P>::kConsumes) out.push_back(Arg<P>::Describe());
          if (!self && KindOf<P>() == ParamKind::State) out.push_back(Arg<P>::Describe());
        }(),
        ...);
    return out;
  }
  template <class... P>
  static std::vector<TypeDesc> DescribeOuts(TypeList<P...>) {
    std::vector<TypeDesc> out;
    ((KindOf<P>() == ParamKind::Out ? out.push_back(Arg<P>::Describe()) : void()), ...);
    return out;
  }
};

// The closure for a member with exactly one overload: no choice to make.
template <class Fn>
int DirectThunk(lua_State* L) {
  const auto* ov = static_cast<const reflect::Overload*>(lua_touserdata(L, lua_upvalueindex(1)));
  int n = Bound<Fn>::RunInline(L, *ov, ov->firstArg);
  if (n < 0) return lua_error(L);
  return n;
}

}  // namespace engine::lua
