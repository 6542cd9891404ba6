#pragma once
// A callable of an action or bus callback type that may be known only at run time (see
// GenericTypes.h): an invocation list of host callables and Lua functions, all of that
// type. Like the delegates scripts were written against, a delegate never changes:
// Combine and Remove make new ones, so a list being called is not disturbed by listeners
// added or removed meanwhile. The message bus keeps one per event; scripts get them from
// LuaMessenger.CreateDelegate and LuaHelper and may call them like functions.
//
//   auto onScore = Delegate::From<int>([](int points) { ... });
//   Messenger::AddListener("Score", onScore);
//   Messenger::Broadcast<int>("Score", 10);
//   Messenger::RemoveListener("Score", onScore);

#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/hotfix/Conversions.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/lua/Function.h"
#include "engine/reflect/Script.h"
#include "luahost/GenericTypes.h"

namespace luahost {

// The bus's callable types: `Callback<>` takes nothing, `Callback<T>`, `Callback<T, U>`
// and `Callback<T, U, V>` take one to three arguments; none returns a value.
template <class... T>
using Callback = std::function<void(T...)>;

class Delegate final {
  SCRIPT_CLASS(Delegate)

 public:
  using HotfixConvertsInPlace = void;  // From and Invoke take any argument type
  // One entry of the invocation list: a host callable or a Lua function.
  struct Target {
    engine::lua::Function lua;
    std::shared_ptr<const void> host;   // a Callback<T...>
    const void* hostSignature = nullptr;  // which Callback<T...> `host` is
    // Calls `host` with `count` arguments from Lua index `first`, converted as the
    // binding converts arguments; false with `error` set when they do not fit.
    bool (*hostFromLua)(lua_State* L, int first, int count, const void* host, std::string& error) = nullptr;

    // The same host callable, or the same Lua function.
    bool SameAs(const Target& other) const {
      return host ? host == other.host : !other.host && lua.Identity() == other.lua.Identity();
    }
  };

  // An empty delegate of `type` (an Action or Callback type); see From and FromLua.
  explicit Delegate(const engine::reflect::TypeInfo* type);

  // A Lua function as a callable of `type`; nothing for a missing function or a type
  // that is not an Action or Callback type.
  static std::shared_ptr<Delegate> FromLua(const engine::reflect::TypeInfo* type, engine::lua::Function fn);
  // Host callables of the bus's types; name the parameter types (From<int>(fn)).
  static std::shared_ptr<Delegate> From(Callback<> fn);
  template <class T>
  static std::shared_ptr<Delegate> From(Callback<T> fn);
  template <class T, class U>
  static std::shared_ptr<Delegate> From(Callback<T, U> fn);
  template <class T, class U, class V>
  static std::shared_ptr<Delegate> From(Callback<T, U, V> fn);

  // `a`'s list followed by `b`'s; either may be null. Throws std::invalid_argument when
  // the types differ.
  static std::shared_ptr<Delegate> Combine(const std::shared_ptr<Delegate>& a, const std::shared_ptr<Delegate>& b);
  // `source` without the last occurrence of `value`'s list; null when nothing is left.
  // `source` itself when `value` is not in it or has another type.
  static std::shared_ptr<Delegate> Remove(const std::shared_ptr<Delegate>& source, const std::shared_ptr<Delegate>& value);
  // `source` without the Lua functions whose machine closed; null when nothing is left.
  static std::shared_ptr<Delegate> WithoutClosed(const std::shared_ptr<Delegate>& source);

  const engine::reflect::TypeInfo* Type() const;
  int32_t Count() const;
  // The type's name ("Callback<Int32>").
  std::string ToString() const;

  // Calls every entry in order with arguments of exactly the C++ types of the delegate's
  // Callback type. A failing Lua function throws engine::lua::ScriptError; a failing host
  // callable throws what it throws; the entries after it are not called.
  void Invoke() const;
  template <class T>
  void Invoke(const T& arg1) const;
  template <class T, class U>
  void Invoke(const T& arg1, const U& arg2) const;
  template <class T, class U, class V>
  void Invoke(const T& arg1, const U& arg2, const V& arg3) const;

  // Calls every entry with `count` arguments from Lua index `first` of `L` (a state of
  // the Lua functions' machine). Throws on the first failure, like Invoke.
  void DynamicInvoke(lua_State* L, int first, int count) const;

  const std::vector<std::shared_ptr<const Target>>& Targets() const { return targets_; }

 private:
  // The variadic implementations behind the slotted public forms.
  template <class... T>
  static std::shared_ptr<Delegate> FromHost(Callback<T...> fn);
  template <class... T>
  void InvokeTyped(const T&... args) const;

  const engine::reflect::TypeInfo* type_;
  std::vector<std::shared_ptr<const Target>> targets_;
};

namespace delegate_detail {

template <class... T>
inline char kSignature = 0;  // one distinct address per signature

template <class... T, size_t... I>
bool CallWith([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, const void* fn, std::string& error,
              std::index_sequence<I...>) {
  std::tuple<typename engine::lua::Arg<T>::Holder...> holders;
  engine::lua::Failure f;
  bool ok = true;
  int at = 0;
  ((ok = ok && (engine::lua::Arg<T>::Fetch(L, first + int(I), std::get<I>(holders), f) || ((at = int(I) + 1), false))), ...);
  if (!ok) {
    error = fmt::format("argument {}: {}", at, f.message);
    return false;
  }
  (*static_cast<const Callback<T...>*>(fn))(engine::lua::Arg<T>::Pass(std::get<I>(holders))...);
  return true;
}

template <class... T>
bool CallFromLua(lua_State* L, int first, int count, const void* fn, std::string& error) {
  if (count != int(sizeof...(T))) {
    error = fmt::format("{} argument(s) expected, got {}", sizeof...(T), count);
    return false;
  }
  return CallWith<T...>(L, first, fn, error, std::index_sequence_for<T...>{});
}

// The entry's Callback<T...> when it is exactly that type, else null.
template <class... T>
const Callback<T...>* HostAs(const Delegate::Target& t) {
  return t.hostSignature == &kSignature<T...> ? static_cast<const Callback<T...>*>(t.host.get()) : nullptr;
}

[[noreturn]] void ThrowOtherSignature(const Delegate& d);
[[noreturn]] void ThrowScriptError(engine::lua::CallError e);

}  // namespace delegate_detail

template <class... T>
std::shared_ptr<Delegate> Delegate::FromHost(Callback<T...> fn) {
  static_assert((std::is_same_v<T, std::remove_cvref_t<T>> && ...), "name the parameter types without const or &");
  auto d = std::make_shared<Delegate>(&luahost::CallbackTypeOf<T...>());
  if (!fn) return d;
  auto t = std::make_shared<Target>();
  t->host = std::make_shared<const Callback<T...>>(std::move(fn));
  t->hostSignature = &delegate_detail::kSignature<T...>;
  t->hostFromLua = &delegate_detail::CallFromLua<T...>;
  d->targets_.push_back(std::move(t));
  return d;
}

template <class T>
std::shared_ptr<Delegate> Delegate::From(Callback<T> fn) {
  HOTFIX_STATIC(From, fn);
  return FromHost<T>(std::move(fn));
}
template <class T, class U>
std::shared_ptr<Delegate> Delegate::From(Callback<T, U> fn) {
  HOTFIX_STATIC(From, fn);
  return FromHost<T, U>(std::move(fn));
}
template <class T, class U, class V>
std::shared_ptr<Delegate> Delegate::From(Callback<T, U, V> fn) {
  HOTFIX_STATIC(From, fn);
  return FromHost<T, U, V>(std::move(fn));
}

template <class... T>
void Delegate::InvokeTyped(const T&... args) const {
  for (const auto& t : targets_) {
    if (t->host) {
      const Callback<T...>* fn = delegate_detail::HostAs<T...>(*t);
      if (!fn) delegate_detail::ThrowOtherSignature(*this);
      (*fn)(args...);
    } else {
      engine::lua::CallResult<void> r = t->lua.TryCall<void>(args...);
      if (r.error) delegate_detail::ThrowScriptError(std::move(*r.error));
    }
  }
}

template <class T>
void Delegate::Invoke(const T& arg1) const {
  HOTFIX(Invoke, arg1);
  InvokeTyped<T>(arg1);
}
template <class T, class U>
void Delegate::Invoke(const T& arg1, const U& arg2) const {
  HOTFIX(Invoke, arg1, arg2);
  InvokeTyped<T, U>(arg1, arg2);
}
template <class T, class U, class V>
void Delegate::Invoke(const T& arg1, const U& arg2, const V& arg3) const {
  HOTFIX(Invoke, arg1, arg2, arg3);
  InvokeTyped<T, U, V>(arg1, arg2, arg3);
}

}  // namespace luahost
