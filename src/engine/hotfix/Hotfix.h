#pragma once
// Hotfix slots: every method of a host class can be replaced from Lua, one by one.
//
// ---- How a class author declares slots and binds a class (in one place) ----
//
//   // BulletScript.h
//   #include "engine/reflect/Script.h"
//   class BulletScript : public engine::Component {
//     SCRIPT_CLASS(BulletScript)      // first line of the class body: names the class for
//                                     // its slots and declares its Bind function
//    public:
//     BulletScript();
//     void Init(const BulletScriptParam& param);
//     void Stop();
//     static BulletScript* Find(int id);
//     bool GetHit(Vector3 from, Vector3& point);   // `point` is an out parameter
//     engine::Event<BulletHitInfo&> onHit;
//   };
//
//   // BulletScript.cpp
//   #include "engine/hotfix/Hotfix.h"
//   #include "engine/reflect/ClassBuilder.h"
//   BulletScript::BulletScript() { HOTFIX_CTOR(); ... }
//   void BulletScript::Init(const BulletScriptParam& param) { HOTFIX(Init, param); ... }
//   void BulletScript::Stop() { HOTFIX(Stop); ... }
//   BulletScript* BulletScript::Find(int id) { HOTFIX_STATIC(Find, id); ... }
//   bool BulletScript::GetHit(Vector3 from, Vector3& point) { HOTFIX(GetHit, from, point); ... }
//
//   void BulletScript::Bind(engine::reflect::ClassBuilder<BulletScript>& c) {
//     c.Base<engine::Component>();
//     c.Method("Init", &BulletScript::Init);
//     ...                              // see engine/reflect/ClassBuilder.h
//   }
//
// and once per library, a registration function that app::RegisterScriptClasses() calls
// (src/app/ScriptClasses.cpp), before any Lua machine starts:
//
//   void weapons::RegisterScriptClasses() { engine::reflect::Register<BulletScript>(); ... }
//
// A header that checks slots in inline methods includes engine/hotfix/Hotfix.h itself:
// it is light (no Lua, no binding), so declaring a hotfixed class costs its includers
// nothing. The conversions a replacement needs are the binding's: every type that a
// bound member takes or gives is made convertible when its class registers, together
// with the plain types (numbers, strings, the math values). A check in a member that is
// not bound, with a parameter of another type, names it in Bind with
// `c.HotfixTypes<std::exception_ptr>()`; MissingSlots() lists the checks that lack one.
//
// Rules:
// - The check is the method's first statement and names every parameter, in order (a
//   parameter needs a name to be passed on); a list that is not the parameters of one
//   overload of the method, by count and type, does not compile (for a constructor: of
//   one of the class's constructors, as C++ cannot name the one being run). Overloads of
//   one name share one slot; the replacement receives the arguments of whichever
//   overload was called.
// - The check's use of a parameter is not a use by the body: the build compiles every
//   source with checks once more, syntax only, with checks that name no argument
//   (IRONVALE_HOTFIX_PARAMETER_CHECK; ironvale_parameter_check in CMakeLists.txt), so
//   -Wunused-parameter reports a body that ignores a parameter. Mark a parameter that is
//   meant to be ignored [[maybe_unused]].
// - Private methods get slots the same way, bound to Lua or not, and hotfix.original
//   reaches them too.
// - HOTFIX for instance methods (const ones too), HOTFIX_STATIC for static ones,
//   HOTFIX_CTOR for constructors: a replacement runs on the constructed object in place
//   of the constructor's body, so keep what the object needs to be valid in member
//   initialisers (and copy, do not move, the parameters the body passes on). Not in
//   coroutine bodies (a `return` cannot leave them): check in the function that starts
//   the sequence.
// - A slot is named after the C++ method. Bind methods under the same name so that the
//   Lua name and the slot agree. Properties are replaced through their getter and setter
//   methods (hotfix.set("Engine.Transform", "SetPosition", fn)).
// - A member bound from a lambda (a wrapper for scripts) gets a slot of its Lua name,
//   checked by the binding: it replaces calls from Lua only.
// - Value records (plain data copied into Lua) use SCRIPT_VALUE(Name) instead and get no
//   slots; so do the generic singleton bases.
// - A library's tests can assert EXPECT_EQ(engine::hotfix::MissingSlots(), {}) after
//   registering its classes: it lists every bound member function without a check, and
//   every check whose replacement could not be called for want of a conversion.

// ---- What scripts do ----
//
//   hotfix.set("BulletScript", "Stop", function(self) ... end)    -- fills the slot
//   hotfix.clear("BulletScript", "Stop")                           -- empties it
//   hotfix.original("BulletScript", "Stop", self, ...)             -- the original body
//   hotfix.set("BulletScript", "ctor", function(self, ...) end)    -- the constructor
//
// Classes by their full script name ("AssetBundles.AssetBundleManager") or a short name
// that only one class has. The replacement gets the object first for instance methods;
// its result is converted to the method's result type and its further results fill the
// out parameters, in order. A replacement that fails is logged like a failing chunk and
// the method returns its result type's empty value. A result returned by reference to a
// value (const std::string&) is kept, per thread, until the next replacement call that
// gives that type. While a replacement runs, calls of
// the same method (by it or anything it calls) run the original body, so a replacement
// that calls its own method again does not recurse forever.
//
// Threads: a slot is main-thread state (see Slot.h). The checks are safe to reach on any
// thread; off the main thread the method's own body runs even when its slot is filled.
// HOTFIX_ANY_THREAD (AnyThread.h) is the same check for methods that run on other threads
// as a rule, and skips the slot there without reading it.
//
// Cost: an empty slot is one load and one predictable branch; nothing else runs. The
// filled slot's path is out of line and cold: the check passes its arguments' addresses
// to RunReplacement (Replacement.h), which converts them with the binding's conversions.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/hotfix/Slot.h"
#include "engine/reflect/Script.h"
#include "engine/reflect/TypeId.h"

struct lua_State;

namespace engine::lua {
struct Failure;
}  // namespace engine::lua

namespace engine::hotfix {

template <size_t N>
struct FixedName {
  char text[N];
  constexpr FixedName(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// The slot of method `N` of class `C`: one per class and name for the whole program.
template <class C, FixedName N>
inline constinit Slot kSlot{N.text};

// ---- how values cross to a replacement and back ----
//
// One table of conversions per C++ type, constant-initialised empty and filled by the
// binding (Conversions.h) when a class that uses the type registers: the checks name
// the tables, never the conversions, so a check compiles without the binding.

// How a parameter reaches Lua (the binding's kinds, lua/Invoke.h). None: not filled.
// PassKey: never (see PassKey below).
enum class ArgKind : unsigned char { None, State, Out, ClassRef, ContainerRef, Plain, PassKey };

struct Loans;  // host containers lent to Lua for one call (Replacement.h)

struct ParamConv {
  ArgKind kind = ArgKind::None;
  bool consumes = false;  // takes a Lua argument
  bool optional = false;  // may be left out
  // A call of the replacement: pushes the argument at `arg`; reads an out parameter back.
  void (*push)(lua_State* L, void* arg, Loans& loans) = nullptr;
  bool (*readOut)(lua_State* L, int idx, void* arg, lua::Failure& f) = nullptr;
  // A call of the original body from Lua: the argument's holder, read from `idx`, and
  // the object it passes on.
  unsigned short holderSize = 0;
  unsigned short holderAlign = 1;
  void (*construct)(void* holder) = nullptr;
  void (*destroy)(void* holder) = nullptr;
  bool (*fetch)(lua_State* L, int idx, void* holder, lua::Failure& f) = nullptr;
  void* (*pass)(void* holder) = nullptr;
  int (*score)(lua_State* L, int idx) = nullptr;
  void (*pushOut)(lua_State* L, void* holder) = nullptr;
};

struct ResultConv {
  bool filled = false;
  int count = 0;  // Lua results
  // A replacement's result at `idx` into `out`: a D for results by value, a D* for
  // results by reference. False with `f` set when it does not convert.
  bool (*get)(lua_State* L, int idx, void* out, lua::Failure& f) = nullptr;
  // Pushes the original body's result at `value`.
  void (*push)(lua_State* L, void* value) = nullptr;
};

struct SelfConv {
  void (*push)(lua_State* L, void* self) = nullptr;
  bool (*get)(lua_State* L, int idx, void*& self, lua::Failure& f) = nullptr;
};

template <class P>
inline constinit ParamConv kParamConv{};
template <class R>
inline constinit ResultConv kResultConv{};
template <>
inline constinit ResultConv kResultConv<void>{true, 0, nullptr, nullptr};
template <class C>
inline constinit SelfConv kSelfConv{};

// A parameter's table: by-value parameters without their top-level const.
template <class P>
using ParamKey = std::conditional_t<std::is_reference_v<P>, P, std::remove_cv_t<P>>;

// An access key that only lets one class make the object (`class Key { ...; public: using
// HotfixPassKey = void; };`): the check names it like any other parameter, and the
// replacement does not receive it. A body with one has no original for scripts to call.
template <class P>
concept PassKey = requires { typename std::remove_cvref_t<P>::HotfixPassKey; };
inline constinit ParamConv kPassKeyConv{ArgKind::PassKey};

template <class P>
constexpr const ParamConv* ParamConvOf() {
  if constexpr (PassKey<P>) {
    return &kPassKeyConv;
  } else {
    return &kParamConv<ParamKey<P>>;
  }
}

// One checked method (an overload) or constructor: what its replacement call converts.
struct Site {
  const ParamConv* const* params;
  int count;
  const ResultConv* result;
  const SelfConv* self;  // null for statics
  bool resultByReference;
  // Runs the original body with the objects at `args` (null for constructors: their
  // replacement runs instead of the body, which has no original to call).
  void (*call)(void* self, void* const* args, lua_State* L, const ResultConv& result);
  // The types as the compiler spells them (a signature holding "T = <type>"): the
  // parameters, then the result; for messages about a missing conversion.
  const char* const* typeNames;
};

template <class T>
constexpr const char* SpelledType() {
  return __PRETTY_FUNCTION__;
}

// Makes `slot` findable as method `name` of the class with id `type`, with the site of
// one of its checks (done by the static registrars below, before main).
void RegisterSite(reflect::TypeId type, const char* name, Slot* slot, const Site* site);

// Runs the replacement in `slot` for a call of `site` with the arguments at `args` (the
// result goes to `result`, see ResultConv::get). False: the method's own body runs (off
// the main thread, a closed machine, a result that a reference cannot show).
bool RunReplacement(Slot& slot, const Site& site, void* self, void* const* args, void* result);

template <class... P>
struct Params {};
struct NoSelf {};

// What a replacement gave: small enough to come back in registers for scalar results.
template <class R>
struct Outcome {
  using D = std::remove_cvref_t<R>;
  D value{};
  bool handled = true;
  R Take() { return std::move(value); }
};
template <class R>
  requires std::is_reference_v<R>
struct Outcome<R> {
  using D = std::remove_cvref_t<R>;
  D* ptr = nullptr;
  // False: the replacement could not give a value of R; the original body runs.
  bool handled = true;
  R Take() { return static_cast<R>(*ptr); }
};
template <>
struct Outcome<void> {
  bool handled = true;
  void Take() {}
};

// How a method's parameter reaches the replacement call: as declared when that costs
// nothing (references, small trivially copyable values), else by const reference.
template <class P>
using PassAs = std::conditional_t<std::is_reference_v<P> || (std::is_trivially_copyable_v<P> && sizeof(P) <= 16), P,
                                  const std::remove_cvref_t<P>&>;

namespace detail {

// The result type of a check whose arguments are not the parameters of the method.
struct Mismatch {};

template <class T>
void* Erase(T& v) {
  return const_cast<void*>(static_cast<const volatile void*>(__builtin_addressof(v)));
}
template <class P>
P&& Restore(void* p) {
  return static_cast<P&&>(*static_cast<std::remove_reference_t<P>*>(p));
}

// The member pointer type of an overload taking exactly P... (a const one for a const
// object): the check casts `&C::Method` to it, which picks that overload (deducing a
// template's arguments) or fails.
template <class Object, class R, class... P>
struct MemberPointer {
  using type = R (Object::*)(P...);
};
template <class C, class R, class... P>
struct MemberPointer<const C, R, P...> {
  using type = R (C::*)(P...) const;
};
template <class R, class... P>
using StaticPointer = R (*)(P...);

// Converts only to a parameter declared exactly P (for the constructors' check).
template <class P>
struct Exactly {
  template <class U>
    requires(!std::is_reference_v<P> && std::is_same_v<U, std::remove_cv_t<P>>)
  operator U() const;
  template <class U>
    requires std::is_same_v<U&, P>
  operator U&() const;
};

// One check: `Self` the class (const for const methods) or NoSelf, `Body` the generic
// lambda that calls the method with its arguments.
template <class Self, class R, class Body, class... P>
struct SiteFor {
  static void Call(void* self, void* const* args, lua_State* L, const ResultConv& result) {
    CallWith(self, args, L, result, std::index_sequence_for<P...>{});
  }
  template <size_t... I>
  static void CallWith([[maybe_unused]] void* self, [[maybe_unused]] void* const* args, [[maybe_unused]] lua_State* L,
                       [[maybe_unused]] const ResultConv& result, std::index_sequence<I...>) {
    if constexpr (std::is_same_v<R, Mismatch>) {
      // Reported by the check's static_assert.
    } else if constexpr (std::is_same_v<Self, NoSelf>) {
      if constexpr (std::is_void_v<R>) {
        Body{}(Restore<P>(args[I])...);
      } else {
        decltype(auto) r = Body{}(Restore<P>(args[I])...);
        result.push(L, Erase(r));
      }
    } else {
      Self& object = *static_cast<Self*>(self);
      if constexpr (std::is_void_v<R>) {
        Body{}(object, Restore<P>(args[I])...);
      } else {
        decltype(auto) r = Body{}(object, Restore<P>(args[I])...);
        result.push(L, Erase(r));
      }
    }
  }

  static constexpr void (*CallOf())(void*, void* const*, lua_State*, const ResultConv&) {
    if constexpr (std::is_void_v<Body>) {
      return nullptr;
    } else {
      return &Call;
    }
  }

  static_assert(sizeof...(P) <= 32, "a hotfix check passes at most 32 parameters");
  static constexpr const ParamConv* kParams[sizeof...(P) + 1] = {ParamConvOf<P>()..., nullptr};
  static constexpr const char* kTypeNames[sizeof...(P) + 1] = {SpelledType<P>()..., SpelledType<R>()};
  static constexpr Site kSite{kParams,
                              int(sizeof...(P)),
                              &kResultConv<std::conditional_t<std::is_same_v<R, Mismatch>, void, R>>,
                              std::is_same_v<Self, NoSelf> ? nullptr : &kSelfConv<std::remove_const_t<Self>>,
                              std::is_reference_v<R>,
                              CallOf(),
                              kTypeNames};

  // A filled slot's path: out of line and cold, so that a method's own code pays
  // nothing for it (no saved registers, no spilled arguments, just the test of its slot).
  [[gnu::noinline, gnu::cold]] static Outcome<R> Replace(Slot& slot, Self* self, PassAs<P>... args) {
    Outcome<R> out;
    void* argv[sizeof...(P) + 1] = {Erase(args)..., nullptr};
    void* object = nullptr;
    if constexpr (!std::is_same_v<Self, NoSelf>) object = Erase(*self);
    if constexpr (std::is_void_v<R>) {
      out.handled = RunReplacement(slot, kSite, object, argv, nullptr);
    } else if constexpr (std::is_reference_v<R>) {
      out.handled = RunReplacement(slot, kSite, object, argv, &out.ptr);
    } else {
      out.handled = RunReplacement(slot, kSite, object, argv, &out.value);
    }
    return out;
  }
};

// `Provide` fills the conversion tables of the site's types, or is null (see ProviderFor).
template <class C, FixedName N, class S, void (*Provide)()>
struct Registrar {
  static inline const bool done =
      ((Provide ? Provide() : void()), RegisterSite(reflect::TypeIdOf<C>(), N.text, &kSlot<C, N>, &S::kSite), true);
};

}  // namespace detail

// What fills the conversion tables of a check's types: a check in a source file whose
// binding is in view (Conversions.h, included by ClassBuilder.h, declares the function
// that does) fills them itself; any other check (in a header, or in a source file
// without the binding) relies on the binding having filled them for the class's bound
// members and registered classes, or on HotfixTypes (ClassBuilder.h). A check in a
// header must not vary with what its includer included, so it never fills them.
//
// A class whose checks are templates over any argument type (a listener list, an event
// bus) declares `using HotfixConvertsInPlace = void;` and its header includes
// engine/hotfix/Conversions.h: then every one of its checks fills its own tables, the
// same way in every file.
template <class S, bool kSourceFile>
constexpr void (*ProviderFor(S*, std::bool_constant<kSourceFile>))() {
  return nullptr;
}
struct InPlace {};
template <class S, class Tag>
  requires std::is_same_v<Tag, InPlace>
constexpr void (*ProviderFor(S*, Tag))() {
  static_assert(!sizeof(S), "HotfixConvertsInPlace: the class's header includes engine/hotfix/Conversions.h");
  return nullptr;
}
template <class C, bool kSourceFile>
constexpr auto ProviderTag() {
  if constexpr (requires { typename C::HotfixConvertsInPlace; }) {
    return InPlace{};
  } else {
    return std::bool_constant<kSourceFile>{};
  }
}

template <class C, FixedName N, class S, void (*Provide)()>
inline Slot& SlotOf() {
  (void)&detail::Registrar<C, N, S, Provide>::done;
  return kSlot<C, N>;
}

}  // namespace engine::hotfix

// ---- the checks ----
//
// Each expands to: the checks that the arguments are the method's parameters, the test
// of the slot, and on a filled slot the call of SiteFor::Replace. In the build's second,
// syntax-only compile they name no argument (IRONVALE_HOTFIX_PARAMETER_CHECK, at the end).

#define HOTFIX_PARENS_ ()
#define HOTFIX_EXPAND_(...) HOTFIX_EXPAND3_(HOTFIX_EXPAND3_(HOTFIX_EXPAND3_(HOTFIX_EXPAND3_(__VA_ARGS__))))
#define HOTFIX_EXPAND3_(...) HOTFIX_EXPAND2_(HOTFIX_EXPAND2_(HOTFIX_EXPAND2_(HOTFIX_EXPAND2_(__VA_ARGS__))))
#define HOTFIX_EXPAND2_(...) HOTFIX_EXPAND1_(HOTFIX_EXPAND1_(HOTFIX_EXPAND1_(HOTFIX_EXPAND1_(__VA_ARGS__))))
#define HOTFIX_EXPAND1_(...) __VA_ARGS__
#define HOTFIX_FOR_EACH_(m, ...) __VA_OPT__(HOTFIX_EXPAND_(HOTFIX_FOR_EACH_HELPER_(m, __VA_ARGS__)))
#define HOTFIX_FOR_EACH_HELPER_(m, a1, ...) m(a1) __VA_OPT__(, HOTFIX_FOR_EACH_AGAIN_ HOTFIX_PARENS_(m, __VA_ARGS__))
#define HOTFIX_FOR_EACH_AGAIN_() HOTFIX_FOR_EACH_HELPER_
#define HOTFIX_DECLTYPE_(a) decltype(a)
#define HOTFIX_EXACTLY_(a) ::engine::hotfix::detail::Exactly<decltype(a)>{}
// The parameters' declared types, and the arguments passed on, after a leading comma.
#define HOTFIX_TYPES_(...) __VA_OPT__(, HOTFIX_FOR_EACH_(HOTFIX_DECLTYPE_, __VA_ARGS__))
#define HOTFIX_ARGS_(...) __VA_OPT__(, __VA_ARGS__)
#define HOTFIX_EXACT_ARGS_(...) HOTFIX_FOR_EACH_(HOTFIX_EXACTLY_, __VA_ARGS__)

// The result type of the call of `Method` with the arguments, when an overload of it
// takes exactly their declared types; detail::Mismatch otherwise. Dependent tests in a
// generic lambda, so that a mismatch is the static_assert's clear message rather than an
// error inside the test. Instance methods: `HotfixO_` is the class, const in const methods.
#define HOTFIX_RESULT_(...)                                                                                   \
  typename decltype([]<class HotfixO_>(HotfixO_*) {                                                          \
    using HotfixC_ = std::remove_const_t<HotfixO_>;                                                          \
    if constexpr (requires { std::declval<HotfixO_&>().HOTFIX_CALL_(__VA_ARGS__); }) {                       \
      using HotfixR_ = decltype(std::declval<HotfixO_&>().HOTFIX_CALL_(__VA_ARGS__));                        \
      if constexpr (requires {                                                                               \
                      static_cast<typename ::engine::hotfix::detail::MemberPointer<                          \
                          HotfixO_, HotfixR_ HOTFIX_TYPES_REST_(__VA_ARGS__)>::type>(&HOTFIX_MEMBER_(__VA_ARGS__)); \
                    }) {                                                                                     \
        return std::type_identity<HotfixR_>{};                                                               \
      } else {                                                                                               \
        return std::type_identity<::engine::hotfix::detail::Mismatch>{};                                     \
      }                                                                                                      \
    } else {                                                                                                 \
      return std::type_identity<::engine::hotfix::detail::Mismatch>{};                                       \
    }                                                                                                        \
  }(static_cast<HotfixThis_*>(nullptr)))::type

#define HOTFIX_STATIC_RESULT_(...)                                                                            \
  typename decltype([]<class HotfixC_>(HotfixC_*) {                                                          \
    if constexpr (requires { HotfixC_::HOTFIX_CALL_(__VA_ARGS__); }) {                                       \
      using HotfixR_ = decltype(HotfixC_::HOTFIX_CALL_(__VA_ARGS__));                                        \
      if constexpr (requires {                                                                               \
                      static_cast<::engine::hotfix::detail::StaticPointer<HotfixR_ HOTFIX_TYPES_REST_(__VA_ARGS__)>>( \
                          &HOTFIX_MEMBER_(__VA_ARGS__));                                                     \
                    }) {                                                                                     \
        return std::type_identity<HotfixR_>{};                                                               \
      } else {                                                                                               \
        return std::type_identity<::engine::hotfix::detail::Mismatch>{};                                     \
      }                                                                                                      \
    } else {                                                                                                 \
      return std::type_identity<::engine::hotfix::detail::Mismatch>{};                                       \
    }                                                                                                        \
  }(static_cast<HotfixSelf*>(nullptr)))::type

// Pieces of the above from (Method, arguments...): `Method(std::declval<P>()...)`,
// `HotfixC_::Method` and `, P...`.
#define HOTFIX_DECLVAL_(a) std::declval<decltype(a)>()
#define HOTFIX_CALL_(Method, ...) Method(HOTFIX_FOR_EACH_(HOTFIX_DECLVAL_, __VA_ARGS__))
#define HOTFIX_MEMBER_(Method, ...) HotfixC_::Method
#define HOTFIX_TYPES_REST_(Method, ...) HOTFIX_TYPES_(__VA_ARGS__)

// __INCLUDE_LEVEL__ is 0 in the source file itself (see ProviderFor), or 1 when the
// build compiles a folder's sources together: its combined file defines
// IRONVALE_SOURCE_INCLUDE_LEVEL before it includes each source (CMakeLists.txt).
#ifndef IRONVALE_SOURCE_INCLUDE_LEVEL
#define IRONVALE_SOURCE_INCLUDE_LEVEL 0
#endif
#define HOTFIX_PROVIDER_                                                   \
  ::engine::hotfix::ProviderFor(static_cast<HotfixSite_*>(nullptr),        \
                                ::engine::hotfix::ProviderTag<HotfixSelf, (__INCLUDE_LEVEL__ == IRONVALE_SOURCE_INCLUDE_LEVEL)>())

#define HOTFIX_SELF_CHECK_                                                              \
  static_assert(std::is_same_v<HotfixSelf, std::remove_cvref_t<decltype(*this)>>,       \
                "declare SCRIPT_CLASS(...) in this class")

// First statement of an instance method: HOTFIX(Method, every parameter...).
#define HOTFIX(Method, ...)                                                                                      \
  HOTFIX_SELF_CHECK_;                                                                                            \
  using HotfixThis_ = std::remove_reference_t<decltype(*this)>;                                                  \
  using HotfixResult_ = HOTFIX_RESULT_(Method __VA_OPT__(, ) __VA_ARGS__);                                        \
  static_assert(!std::is_same_v<HotfixResult_, ::engine::hotfix::detail::Mismatch>,                              \
                "HOTFIX(" #Method ", ...): the arguments are not the parameters of an overload of " #Method      \
                " of this class (or one of its const overloads in a const method): name every parameter, in order"); \
  using HotfixSite_ = ::engine::hotfix::detail::SiteFor<                                                         \
      HotfixThis_, HotfixResult_,                                                                                \
      decltype([](auto& hotfixObject_, auto&&... hotfixArgs_) -> decltype(auto) {                                \
        return hotfixObject_.Method(std::forward<decltype(hotfixArgs_)>(hotfixArgs_)...);                        \
      }) HOTFIX_TYPES_(__VA_ARGS__)>;                                                                            \
  if (::engine::hotfix::Slot& hotfixSlot_ = ::engine::hotfix::SlotOf<HotfixSelf, #Method, HotfixSite_, HOTFIX_PROVIDER_>();         \
      hotfixSlot_.Active()) [[unlikely]]                                                                           \
    if (auto hotfixRun_ = HotfixSite_::Replace(hotfixSlot_, this HOTFIX_ARGS_(__VA_ARGS__)); hotfixRun_.handled)   \
  return hotfixRun_.Take()

// First statement of a static method: HOTFIX_STATIC(Method, every parameter...).
#define HOTFIX_STATIC(Method, ...)                                                                               \
  using HotfixResult_ = HOTFIX_STATIC_RESULT_(Method __VA_OPT__(, ) __VA_ARGS__);                                 \
  static_assert(!std::is_same_v<HotfixResult_, ::engine::hotfix::detail::Mismatch>,                              \
                "HOTFIX_STATIC(" #Method ", ...): the arguments are not the parameters of a static " #Method     \
                " of this class: name every parameter, in order");                                               \
  using HotfixSite_ = ::engine::hotfix::detail::SiteFor<                                                         \
      ::engine::hotfix::NoSelf, HotfixResult_, decltype([](auto&&... hotfixArgs_) -> decltype(auto) {            \
        return HotfixSelf::Method(std::forward<decltype(hotfixArgs_)>(hotfixArgs_)...);                          \
      }) HOTFIX_TYPES_(__VA_ARGS__)>;                                                                            \
  if (::engine::hotfix::Slot& hotfixSlot_ = ::engine::hotfix::SlotOf<HotfixSelf, #Method, HotfixSite_, HOTFIX_PROVIDER_>();         \
      hotfixSlot_.Active()) [[unlikely]]                                                                           \
    if (auto hotfixRun_ = HotfixSite_::Replace(hotfixSlot_, nullptr HOTFIX_ARGS_(__VA_ARGS__)); hotfixRun_.handled) \
  return hotfixRun_.Take()

// First statement of a constructor body: HOTFIX_CTOR(every parameter...).
#define HOTFIX_CTOR(...)                                                                                         \
  HOTFIX_SELF_CHECK_;                                                                                            \
  static_assert([]<class HotfixC_>(HotfixC_*) {                                                                  \
    return std::is_abstract_v<HotfixC_> || requires { HotfixC_(HOTFIX_EXACT_ARGS_(__VA_ARGS__)); };              \
  }(static_cast<HotfixSelf*>(nullptr)),                                                                          \
                "HOTFIX_CTOR(...): the arguments are not the parameters of a constructor of this class: name "   \
                "every parameter, in order");                                                                    \
  using HotfixSite_ = ::engine::hotfix::detail::SiteFor<HotfixSelf, void, void HOTFIX_TYPES_(__VA_ARGS__)>;       \
  if (::engine::hotfix::Slot& hotfixSlot_ = ::engine::hotfix::SlotOf<HotfixSelf, "ctor", HotfixSite_, HOTFIX_PROVIDER_>();          \
      hotfixSlot_.Active()) [[unlikely]] {                                                                         \
    HotfixSite_::Replace(hotfixSlot_, this HOTFIX_ARGS_(__VA_ARGS__));                                           \
    return;                                                                                                      \
  }                                                                                                              \
  static_assert(true)

#ifdef IRONVALE_HOTFIX_PARAMETER_CHECK
// The second compile of the sources with checks (ironvale_parameter_check, CMakeLists.txt):
// the checks name no argument, so -Wunused-parameter sees only what the bodies use.
#undef HOTFIX
#undef HOTFIX_STATIC
#undef HOTFIX_CTOR
#define HOTFIX(Method, ...) HOTFIX_SELF_CHECK_
#define HOTFIX_STATIC(Method, ...) static_assert(true)
#define HOTFIX_CTOR(...) HOTFIX_SELF_CHECK_
#endif
