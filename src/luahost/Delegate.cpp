/*
 * Builds and calls lists of targets, each holding either a host callable or a Lua function.
 * Combine, Remove and WithoutClosed copy pointers to the same Target entries into a new delegate,
 * or hand back an argument when nothing would change, so no existing list is edited. Calls from
 * C++ run through InvokeTyped, which matches host entries by signature address; calls from scripts
 * enter through the __call metamethod and reach DynamicInvoke, which converts arguments from the
 * Lua stack for host entries and copies them for Lua ones.
 */
#include "luahost/Delegate.h"

#include <algorithm>

#include "engine/reflect/ClassBuilder.h"

namespace luahost {

namespace {

// Coroutines of one machine share its registry, so two states belong together exactly when this
// gives the same pointer for both.
lua_State* MainThreadOf(lua_State* L) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
  lua_State* main = lua_tothread(L, -1);
  lua_pop(L, 1);
  return main;
}

}  // namespace

namespace delegate_detail {

void ThrowOtherSignature(const Delegate& d) {
  throw std::invalid_argument(
      fmt::format("a listener of {} was made for other C++ parameter types than this call's", d.ToString()));
}

void ThrowScriptError(engine::lua::CallError e) { throw engine::lua::ScriptError(std::move(e)); }

}  // namespace delegate_detail

Delegate::Delegate(const engine::reflect::TypeInfo* type) : type_(type) { HOTFIX_CTOR(type); }

std::shared_ptr<Delegate> Delegate::FromLua(const engine::reflect::TypeInfo* type, engine::lua::Function fn) {
  HOTFIX_STATIC(FromLua, type, fn);
  // A missing function gives null here, while an empty host callable given to From gives a
  // delegate with no entries.
  if (!fn || !luahost::IsCallableType(type)) return nullptr;
  auto d = std::make_shared<Delegate>(type);
  auto t = std::make_shared<Target>();
  t->lua = std::move(fn);
  d->targets_.push_back(std::move(t));
  return d;
}

std::shared_ptr<Delegate> Delegate::From(Callback<> fn) {
  HOTFIX_STATIC(From, fn);
  return FromHost<>(std::move(fn));
}

std::shared_ptr<Delegate> Delegate::Combine(const std::shared_ptr<Delegate>& a, const std::shared_ptr<Delegate>& b) {
  HOTFIX_STATIC(Combine, a, b);
  if (!a) return b;
  if (!b) return a;
  // Comparing addresses is enough because MakeGenericType keeps one descriptor per composition.
  if (a->type_ != b->type_) {
    throw std::invalid_argument(fmt::format("delegates of {} and {} cannot be combined", a->ToString(), b->ToString()));
  }
  auto d = std::make_shared<Delegate>(a->type_);
  d->targets_ = a->targets_;
  // Duplicates are kept: combining [x] with [x] gives [x, x], and x is then called twice.
  d->targets_.insert(d->targets_.end(), b->targets_.begin(), b->targets_.end());
  return d;
}

std::shared_ptr<Delegate> Delegate::Remove(const std::shared_ptr<Delegate>& source, const std::shared_ptr<Delegate>& value) {
  HOTFIX_STATIC(Remove, source, value);
  if (!source || !value || value->targets_.empty() || source->type_ != value->type_) return source;
  const auto& from = source->targets_;
  const auto& part = value->targets_;
  if (part.size() > from.size()) return source;
  // Tries the last possible start first and counts down to 0; the test happens before the
  // decrement, so the unsigned index is not used after wrapping. With [A, B, A, B] and [A, B],
  // start begins at 3, the first try is at 2, it matches, and [A, B] remains.
  for (size_t start = from.size() - part.size() + 1; start-- > 0;) {
    bool match = true;
    for (size_t i = 0; i < part.size() && match; ++i) match = from[start + i]->SameAs(*part[i]);
    if (!match) continue;
    if (part.size() == from.size()) return nullptr;
    auto d = std::make_shared<Delegate>(source->type_);
    d->targets_.assign(from.begin(), from.begin() + std::ptrdiff_t(start));
    d->targets_.insert(d->targets_.end(), from.begin() + std::ptrdiff_t(start + part.size()), from.end());
    return d;
  }
  return source;
}

std::shared_ptr<Delegate> Delegate::WithoutClosed(const std::shared_ptr<Delegate>& source) {
  HOTFIX_STATIC(WithoutClosed, source);
  if (!source) return nullptr;
  // Only Lua entries can count as closed; the host test comes first because a host entry leaves
  // its lua member empty.
  auto closed = [](const std::shared_ptr<const Target>& t) { return !t->host && !t->lua.Alive(); };
  // An empty source also comes back as itself, since none_of is true for an empty range; null
  // results only from dropping entries.
  if (std::none_of(source->targets_.begin(), source->targets_.end(), closed)) return source;
  auto d = std::make_shared<Delegate>(source->type_);
  for (const auto& t : source->targets_) {
    if (!closed(t)) d->targets_.push_back(t);
  }
  return d->targets_.empty() ? nullptr : d;
}

const engine::reflect::TypeInfo* Delegate::Type() const {
  HOTFIX(Type);
  return type_;
}

int32_t Delegate::Count() const {
  HOTFIX(Count);
  return int32_t(targets_.size());
}

std::string Delegate::ToString() const {
  HOTFIX(ToString);
  return luahost::TypeDisplayName(type_);
}

void Delegate::Invoke() const {
  HOTFIX(Invoke);
  InvokeTyped<>();
}

void Delegate::DynamicInvoke(lua_State* L, int first, int count) const {
  HOTFIX(DynamicInvoke, L, first, count);
  // The pushes below move the top, so a negative index would soon name another slot.
  first = lua_absindex(L, first);
  for (const auto& t : targets_) {
    if (t->host) {
      std::string error;
      if (!t->hostFromLua(L, first, count, t->host.get(), error)) {
        throw std::invalid_argument(fmt::format("calling a listener of {}: {}", ToString(), error));
      }
      continue;
    }
    lua_State* own = t->lua.State();
    if (!own) throw std::runtime_error("the Lua machine that owned this listener was closed");
    // L may be a coroutine, so its main thread is compared and not L itself.
    if (own != MainThreadOf(L)) throw std::runtime_error("this listener belongs to another Lua machine");
    if (!lua_checkstack(L, count + 4)) throw std::runtime_error("Lua stack overflow");
    t->lua.Push(L);
    for (int i = 0; i < count; ++i) lua_pushvalue(L, first + i);
    engine::lua::CallError e;
    if (engine::lua::ProtectedCall(L, count, 0, &e) != LUA_OK) throw engine::lua::ScriptError(std::move(e));
  }
}

void Delegate::Bind(engine::reflect::ClassBuilder<Delegate>& c) {
  c.Doc("A callable of an action or bus callback type: call it like a function.");
  c.Property("Type", &Delegate::Type).Doc("its Action or Callback type descriptor");
  c.Property("Count", &Delegate::Count).Doc("the number of callables in its invocation list");
  // Slot 1 holds the delegate being called. For d(10, 20) the top is 3, so the arguments start at
  // 2 and their count is 2.
  c.Meta("__call", [](const Delegate& self, lua_State* L) { self.DynamicInvoke(L, 2, lua_gettop(L) - 1); });
  c.Meta("__tostring", [](const Delegate& self) { return self.ToString(); });
}

}  // namespace luahost
