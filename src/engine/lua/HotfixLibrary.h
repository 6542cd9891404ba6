#pragma once
// The `hotfix` table that scripts use to fill and clear hotfix slots (see hotfix/Hotfix.h).

#include <lua.hpp>

namespace engine::lua {

class Machine;

// Installs the global `hotfix` table.
void OpenHotfixLibrary(lua_State* L, Machine* machine);
// Empties every slot that `machine` filled (done when it closes).
void ClearHotfixes(const Machine* machine);

}  // namespace engine::lua
