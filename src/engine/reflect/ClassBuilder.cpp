/*
 * Holds the parts of class registration that need no templates: finding or making members, tying
 * them to hotfix slots, running hand-written Lua functions and publishing the finished type. An
 * overload is pushed onto its member before AttachSlot runs, and FinishRegistration comes after
 * the bind function has added the class's own members.
 */
#include "engine/reflect/ClassBuilder.h"

#include "engine/hotfix/Slots.h"

namespace engine::reflect::detail {

// The same name under another kind gives a separate member, so a static and a method can share a
// name without becoming overloads of each other.
Member& AddMember(TypeInfo& t, std::string name, MemberKind kind) {
  for (auto& m : t.members) {
    if (m->name == name && m->kind == kind) return *m;
  }
  auto m = std::make_unique<Member>();
  m->name = std::move(name);
  m->kind = kind;
  m->owner = &t;
  m->ownerId = t.id;
  t.members.push_back(std::move(m));
  return *t.members.back();
}

void AttachSlot(TypeInfo& t, Member& m, bool bindingChecks) {
  // Needs the new overload already in place, since back() of an empty list is undefined.
  Overload& last = *m.overloads.back();
  if (!bindingChecks) {
    // Constructors: the C++ constructor checks its slot on the constructed object.
    m.slot = hotfix::FindSlot(t.id, m.name);
    last.slot = nullptr;
    return;
  }
  // Looked up for the first overload; later ones find m.slot set and share it.
  if (!m.slot) {
    m.slot = hotfix::FindSlot(t.id, m.name);
    if (!m.slot) m.slot = &hotfix::BindingSlot(t.id, m.name);
  }
  last.slot = m.slot;
  // Wrappers are their own original bodies; class methods registered theirs from their bodies.
  if (!last.classMethod) hotfix::AddOriginal(*m.slot, last);
}

void PushLuaError(lua_State* L, const std::string& message) { lua_pushlstring(L, message.data(), message.size()); }

int RawRun(lua_State* L, const Overload& ov, int) {
  lua_CFunction f;
  std::memcpy(&f, ov.fn, sizeof f);
  return f(L);
}

int RawScore(lua_State*, const Overload&, int, int) { return 1; }

int RawDirect(lua_State* L) {
  const auto* ov = static_cast<const Overload*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (hotfix::Slot* slot = ov->slot; slot && slot->Active()) {
    int top = lua_gettop(L);
    const int ran = lua::RunBindingReplacement(L, *slot, *ov, 1, LUA_MULTRET);
    // The replacement left its results above the old top: with 2 values before and 5 after, 3 are
    // returned. A negative answer falls through to the original function.
    if (ran > 0) return lua_gettop(L) - top;
    if (ran == 0) return 0;
  }
  lua_CFunction f;
  std::memcpy(&f, ov->fn, sizeof f);
  return f(L);
}

void FinishRegistration(TypeInfo& t) {
  hotfix::ProvideCommon();
  if (t.name.empty()) t.name = t.cpp ? t.cpp->name() : "Unnamed";
  if (t.outer) t.ns = t.outer->fullName;
  if (t.holding == Holding::Shared || t.holding == Holding::Unowned) {
    // A class without instances of its own: only its static members are visible.
    bool instances = false;
    for (const auto& m : t.members) instances = instances || m->kind == MemberKind::Method || m->kind == MemberKind::Constructor;
    for (const auto& a : t.accessors) instances = instances || !a->isStatic;
    // A base keeps the holding as it was, even with no instance members here.
    if (!instances && !t.base) t.holding = Holding::Static;
  }
  Registry::Get().Publish(t);
}

}  // namespace engine::reflect::detail
