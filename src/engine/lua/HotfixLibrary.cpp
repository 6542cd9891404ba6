/*
 * Lets scripts swap the body of a host method for a Lua function, drop the swap, or call the
 * original body from Lua. The entry points first resolve a class and method name to a slot, and a
 * failure travels back as -1 with its message on the Lua stack. A filled slot records the machine
 * that filled it, which is how a machine's replacements are later found and removed.
 */
#include "engine/lua/HotfixLibrary.h"

#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/hotfix/Replacement.h"
#include "engine/hotfix/Slots.h"
#include "engine/lua/BindingState.h"
#include "engine/lua/Machine.h"
#include "engine/reflect/Registry.h"

namespace engine::lua {

namespace {

// The slot named by arguments 1 and 2, or -1 with an error pushed.
int FindSlotArgs(lua_State* L, const char* fn, hotfix::Slot*& slot, const reflect::TypeInfo*& type) {
  // The strict type test also refuses numbers, which lua_tostring would otherwise convert in place
  // on the stack.
  if (lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING) {
    return PushError(L, fmt::format("hotfix.{}: a class name and a method name expected", fn));
  }
  std::string cls = lua_tostring(L, 1);
  std::string method = lua_tostring(L, 2);
  type = reflect::Registry::Get().Find(cls);
  if (!type) return PushError(L, fmt::format("hotfix.{}: no class named '{}'", fn, cls));
  slot = hotfix::FindSlot(type->id, method);
  if (!slot) return PushError(L, fmt::format("hotfix.{}: {} has no method '{}' with a hotfix slot", fn, type->fullName, method));
  return 0;
}

int SetImpl(lua_State* L) {
  hotfix::Slot* slot;
  const reflect::TypeInfo* type;
  // Both pointers are uninitialized until this returns 0, so neither may be read on the failure
  // path.
  if (FindSlotArgs(L, "set", slot, type) < 0) return -1;
  if (lua_type(L, 3) != LUA_TFUNCTION) {
    return PushError(L, fmt::format("hotfix.set: a function expected as the replacement, got {}", TypeNameAt(L, 3)));
  }
  auto rep = std::make_unique<hotfix::Replacement>();
  // The registry reference keeps the closure alive after the script drops its own.
  rep->fn = Function::FromStack(L, 3);
  rep->machine = &Machine::Of(L);
  hotfix::Install(*slot, std::move(rep));
  return 0;
}

int ClearImpl(lua_State* L) {
  hotfix::Slot* slot;
  const reflect::TypeInfo* type;
  if (FindSlotArgs(L, "clear", slot, type) < 0) return -1;
  // Whichever machine filled the slot, it is emptied; there is no owner check here.
  hotfix::Install(*slot, nullptr);
  return 0;
}

// hotfix.original(class, method, [self,] ...): the original body, the slot left filled.
int OriginalImpl(lua_State* L) {
  hotfix::Slot* slot;
  const reflect::TypeInfo* type;
  if (FindSlotArgs(L, "original", slot, type) < 0) return -1;
  const auto* originals = hotfix::OriginalsOf(*slot);
  if (!originals || originals->empty()) {
    if (std::string_view(slot->method) == "ctor") {
      return PushError(L, fmt::format("hotfix.original: a constructor of {} has no original to call; its replacement runs "
                                      "in place of the constructor's body",
                                      type->fullName));
    }
    return PushError(L, fmt::format("hotfix.original: {}.{} has no original body to call", type->fullName, slot->method));
  }
  // Indexes 1 and 2 hold the names, so in original("A", "f", obj, 5) obj is at 3 and 5 at 4.
  constexpr int first = 3;
  const reflect::Overload* best = ChooseOverload(L, *originals, first);
  if (!best) {
    return PushError(L, fmt::format("hotfix.original: no overload of {}.{} takes these arguments", type->fullName, slot->method));
  }
  int n;
  {
    // Scoped to the run alone, so the guard is gone before a -1 from run is passed on.
    hotfix::Running suspended(*slot);
    n = best->run(L, *best, first);
  }
  return n;
}

}  // namespace

void OpenHotfixLibrary(lua_State* L, Machine*) {
  const luaL_Reg fns[] = {{"set", Raising<SetImpl>}, {"clear", Raising<ClearImpl>}, {"original", Raising<OriginalImpl>}, {nullptr, nullptr}};
  luaL_newlib(L, fns);
  lua_setglobal(L, "hotfix");
}

void ClearHotfixes(const Machine* machine) {
  for (hotfix::Slot* slot : hotfix::AllSlots()) {
    // Slots filled by other machines stay as they are.
    if (slot && slot->installed && slot->installed->machine == machine) hotfix::Install(*slot, nullptr);
  }
}

}  // namespace engine::lua
