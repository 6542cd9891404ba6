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
// A header that checks slots in inline methods includes engine/hotfix/Hotfix.h itself.
//
// Rules:
// - The check is the method's first statement and names every parameter, in order (a
//   parameter needs a name to be passed on). Overloads of one name share one slot; the
//   replacement receives the arguments of whichever overload was called. Private methods
//   get slots the same way, bound to Lua or not, and hotfix.original reaches them too.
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
//   registering its classes: it lists every bound member function without a check.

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
// the method returns its result type's empty value. While a replacement runs, calls of
// the same method (by it or anything it calls) run the original body, so a replacement
// that calls its own method again does not recurse forever.
//
// Threads: a slot is main-thread state (see Slot.h). The checks are safe to reach on any
// thread; off the main thread the method's own body runs even when its slot is filled.
// HOTFIX_ANY_THREAD (AnyThread.h) is the same check for methods that run on other threads
// as a rule, and skips the slot there without reading it.
//
// Cost: an empty slot is one load and one predictable branch; nothing else runs.

#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Threads.h"
#include "engine/hotfix/Slot.h"
#include "engine/lua/Containers.h"
#include "engine/lua/Function.h"
#include "engine/lua/Invoke.h"
#include "engine/lua/Stack.h"
#include "engine/reflect/TypeId.h"
#include "engine/reflect/Script.h"
#include "engine/reflect/TypeInfo.h"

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

// A replacement: a Lua function of one machine.
struct Replacement {
  lua::Function fn;
  const void* machine = nullptr;  // the machine that set it
};

template <class... P>
struct Params {};
struct NoSelf {};

// Registers the slot and an overload's original body (callable by hotfix.original).
void RegisterOriginal(reflect::TypeId type, const char* name, Slot* slot, std::unique_ptr<reflect::Overload> original);

namespace detail {

// The original body of one overload, as a function that Lua can call: `Self&` then the
// parameters, or the parameters alone for statics. L is the generic lambda that calls it.
template <class Self, class R, class L, class... P>
struct InstanceOriginal {
  static R Call(Self& self, P... p) { return L{}(self, std::forward<P>(p)...); }
};
template <class R, class L, class... P>
struct StaticOriginal {
  static R Call(P... p) { return L{}(std::forward<P>(p)...); }
};

template <class Fn>
std::unique_ptr<reflect::Overload> MakeOriginal(Fn fn, bool instance) {
  auto ov = std::make_unique<reflect::Overload>();
  ov->run = &lua::Bound<Fn>::Run;
  ov->score = &lua::Bound<Fn>::Score;
  ov->instance = instance;
  std::memcpy(ov->fn, &fn, sizeof fn);
  return ov;
}

template <class Self, class R, class L, class ParamList>
struct Original;
template <class Self, class R, class L, class... P>
struct Original<Self, R, L, Params<P...>> {
  static std::unique_ptr<reflect::Overload> Make() {
    return MakeOriginal(&InstanceOriginal<Self, R, L, P...>::Call, true);
  }
};
template <class R, class L, class... P>
struct Original<NoSelf, R, L, Params<P...>> {
  static std::unique_ptr<reflect::Overload> Make() { return MakeOriginal(&StaticOriginal<R, L, P...>::Call, false); }
};
struct NoOriginal {
  static std::unique_ptr<reflect::Overload> Make() { return nullptr; }
};

template <class C, FixedName N, class Orig>
struct Registrar {
  static inline const bool done = (RegisterOriginal(reflect::TypeIdOf<C>(), N.text, &kSlot<C, N>, Orig::Make()), true);
};

}  // namespace detail

template <class C, FixedName N, class Orig>
inline Slot& SlotOf() {
  (void)&detail::Registrar<C, N, Orig>::done;
  return kSlot<C, N>;
}

// ---- running a replacement from a method's check ----

// Keeps a slot's replacement out of the way while it (or the original) runs.
class Running {
 public:
  explicit Running(Slot& s) : slot_(s), keep_(s.installed) {
    ++s.depth;
    s.SetActive(nullptr);
  }
  ~Running() {
    if (--slot_.depth == 0) slot_.SetActive(slot_.installed.get());
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  const Replacement* Get() const { return keep_.get(); }

 private:
  Slot& slot_;
  std::shared_ptr<Replacement> keep_;
};

// Logs a failed replacement call or an unusable result, like a failing chunk.
void LogFailure(const Slot& slot, const lua::CallError& e);
void LogBadResult(const Slot& slot, const lua::Failure& f);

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

template <class P, class A>
void PushArgument(lua_State* L, A& arg, std::vector<std::shared_ptr<void>>& loans) {
  using D = std::remove_cvref_t<P>;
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
    loans.push_back(std::move(token));
  } else {
    lua::Stack<D>::Push(L, arg);
  }
}

template <class P, class A>
bool ReadOut(lua_State* L, int idx, A& arg, lua::Failure& f) {
  if constexpr (lua::KindOf<P>() == lua::ParamKind::Out) {
    if (lua_type(L, idx) == LUA_TNONE) return true;  // not given: left as it was
    return lua::Stack<std::remove_cvref_t<P>>::Get(L, idx, arg, f);
  } else {
    return true;
  }
}

template <class R, class ParamList, class Self>
struct Invoker;

template <class R, class... P, class Self>
struct Invoker<R, Params<P...>, Self> {
  // Out of line and cold, so that a method's own code pays nothing for it: no saved
  // registers, no spilled arguments, just the test of its slot.
  [[gnu::noinline, gnu::cold]] static Outcome<R> Run(Slot& slot, Self* self, PassAs<P>... args) {
    Outcome<R> out;
    if (!IsMainThread()) {
      // A replacement belongs to the main thread's machine: here the body runs.
      out.handled = false;
      return out;
    }
    Running run(slot);
    const Replacement* rep = run.Get();
    lua_State* L = rep ? rep->fn.State() : nullptr;
    if (!L) {
      out.handled = false;
      return out;
    }
    lua::StackGuard guard(L);
    constexpr int kOuts = ((lua::KindOf<P>() == lua::ParamKind::Out ? 1 : 0) + ... + 0);
    constexpr int kResults = lua::ResultCount<R>() + kOuts;
    if (!lua_checkstack(L, int(sizeof...(P)) + kResults + 4)) {
      out.handled = !std::is_reference_v<R>;
      return out;
    }
    std::vector<std::shared_ptr<void>> loans;
    rep->fn.Push(L);
    int n = 0;
    if constexpr (!std::is_same_v<Self, NoSelf>) {
      lua::PushClassPointer<std::remove_const_t<Self>>(L, self);
      ++n;
    }
    (
        [&] {
          if constexpr (lua::Arg<P>::kConsumes) {
            PushArgument<P>(L, args, loans);
            ++n;
          }
        }(),
        ...);
    lua::CallError e;
    if (lua::ProtectedCall(L, n, kResults, &e) != LUA_OK) {
      LogFailure(slot, e);
      out.handled = !std::is_reference_v<R>;
      return out;
    }
    int at = lua_gettop(L) - kResults + 1;
    lua::Failure f;
    if constexpr (!std::is_void_v<R>) {
      using D = std::remove_cvref_t<R>;
      if constexpr (std::is_reference_v<R> && std::is_class_v<D> && !lua::kHasStack<D>) {
        D* p = nullptr;
        if (!lua::GetClassPointer<D>(L, at, p, f, false)) {
          LogBadResult(slot, f);
          out.handled = false;
          return out;
        }
        out.ptr = p;
      } else if constexpr (std::is_reference_v<R>) {
        // A reference to a value: kept until the next replacement call of this method.
        static thread_local D storage{};
        if (!lua::Stack<D>::Get(L, at, storage, f)) {
          LogBadResult(slot, f);
          out.handled = false;
          return out;
        }
        out.ptr = &storage;
      } else {
        D v{};
        if (!lua::Stack<D>::Get(L, at, v, f)) {
          LogBadResult(slot, f);
          return out;
        }
        out.value = std::move(v);
      }
      ++at;
    }
    bool ok = true;
    (
        [&] {
          if constexpr (lua::KindOf<P>() == lua::ParamKind::Out) {
            if (ok && !ReadOut<P>(L, at++, args, f)) ok = false;
          }
        }(),
        ...);
    if (!ok) LogBadResult(slot, f);
    return out;
  }
};

// Every bound method of the registered host classes whose body has no hotfix check (it
// can then be replaced only where scripts call it), as "Class.Method".
std::vector<std::string> MissingSlots();

}  // namespace engine::hotfix

// ---- the checks ----

#define HOTFIX_PARENS_ ()
#define HOTFIX_EXPAND_(...) HOTFIX_EXPAND3_(HOTFIX_EXPAND3_(HOTFIX_EXPAND3_(HOTFIX_EXPAND3_(__VA_ARGS__))))
#define HOTFIX_EXPAND3_(...) HOTFIX_EXPAND2_(HOTFIX_EXPAND2_(HOTFIX_EXPAND2_(HOTFIX_EXPAND2_(__VA_ARGS__))))
#define HOTFIX_EXPAND2_(...) HOTFIX_EXPAND1_(HOTFIX_EXPAND1_(HOTFIX_EXPAND1_(HOTFIX_EXPAND1_(__VA_ARGS__))))
#define HOTFIX_EXPAND1_(...) __VA_ARGS__
#define HOTFIX_FOR_EACH_(m, ...) __VA_OPT__(HOTFIX_EXPAND_(HOTFIX_FOR_EACH_HELPER_(m, __VA_ARGS__)))
#define HOTFIX_FOR_EACH_HELPER_(m, a1, ...) m(a1) __VA_OPT__(, HOTFIX_FOR_EACH_AGAIN_ HOTFIX_PARENS_(m, __VA_ARGS__))
#define HOTFIX_FOR_EACH_AGAIN_() HOTFIX_FOR_EACH_HELPER_
#define HOTFIX_DECLTYPE_(a) decltype(a)
#define HOTFIX_PARAMS_(...) ::engine::hotfix::Params<HOTFIX_FOR_EACH_(HOTFIX_DECLTYPE_, __VA_ARGS__)>

// First statement of an instance method: HOTFIX(Method, every parameter...).
#define HOTFIX(Method, ...)                                                                                         \
  static_assert(std::is_same_v<HotfixSelf, std::remove_cvref_t<decltype(*this)>>,                                   \
                "declare SCRIPT_CLASS(...) in this class");                                                         \
  if (::engine::hotfix::Slot& hotfixSlot_ = ::engine::hotfix::SlotOf<                                              \
          HotfixSelf, #Method,                                                                                      \
          ::engine::hotfix::detail::Original<std::remove_reference_t<decltype(*this)>, decltype(Method(__VA_ARGS__)), \
                                             decltype([](auto& hotfixObject_, auto&&... hotfixArgs_) -> decltype(auto) { \
                                               return hotfixObject_.Method(std::forward<decltype(hotfixArgs_)>(hotfixArgs_)...); \
                                             }),                                                                    \
                                             HOTFIX_PARAMS_(__VA_ARGS__)>>();                                       \
      hotfixSlot_.Active()) [[unlikely]]                                                                              \
    if (auto hotfixRun_ = ::engine::hotfix::Invoker<decltype(Method(__VA_ARGS__)), HOTFIX_PARAMS_(__VA_ARGS__),       \
                                                    std::remove_reference_t<decltype(*this)>>::Run(                 \
            hotfixSlot_, this __VA_OPT__(, ) __VA_ARGS__);                                                          \
        hotfixRun_.handled)                                                                                         \
  return hotfixRun_.Take()

// First statement of a static method: HOTFIX_STATIC(Method, every parameter...).
#define HOTFIX_STATIC(Method, ...)                                                                              \
  if (::engine::hotfix::Slot& hotfixSlot_ = ::engine::hotfix::SlotOf<                                          \
          HotfixSelf, #Method,                                                                                  \
          ::engine::hotfix::detail::Original<::engine::hotfix::NoSelf, decltype(Method(__VA_ARGS__)),           \
                                             decltype([](auto&&... hotfixArgs_) -> decltype(auto) {             \
                                               return HotfixSelf::Method(std::forward<decltype(hotfixArgs_)>(hotfixArgs_)...); \
                                             }),                                                                \
                                             HOTFIX_PARAMS_(__VA_ARGS__)>>();                                   \
      hotfixSlot_.Active()) [[unlikely]]                                                                          \
    if (auto hotfixRun_ = ::engine::hotfix::Invoker<decltype(Method(__VA_ARGS__)), HOTFIX_PARAMS_(__VA_ARGS__),   \
                                                    ::engine::hotfix::NoSelf>::Run(hotfixSlot_,                 \
                                                                                   nullptr __VA_OPT__(, ) __VA_ARGS__); \
        hotfixRun_.handled)                                                                                     \
  return hotfixRun_.Take()

// First statement of a constructor body: HOTFIX_CTOR(every parameter...).
#define HOTFIX_CTOR(...)                                                                                       \
  static_assert(std::is_same_v<HotfixSelf, std::remove_cvref_t<decltype(*this)>>,                              \
                "declare SCRIPT_CLASS(...) in this class");                                                    \
  if (::engine::hotfix::Slot& hotfixSlot_ =                                                                    \
          ::engine::hotfix::SlotOf<HotfixSelf, "ctor", ::engine::hotfix::detail::NoOriginal>();                \
      hotfixSlot_.Active()) [[unlikely]] {                                                                       \
    ::engine::hotfix::Invoker<void, HOTFIX_PARAMS_(__VA_ARGS__), HotfixSelf>::Run(hotfixSlot_,                 \
                                                                                this __VA_OPT__(, ) __VA_ARGS__); \
    return;                                                                                                    \
  }                                                                                                            \
  static_assert(true)
