#pragma once
// The hotfix table's view of the slots' original bodies (for hotfix.original).

#include <vector>

#include "engine/hotfix/Slot.h"
#include "engine/reflect/TypeInfo.h"

namespace engine::hotfix {

// Adds a bound wrapper of the slot's member as an original (the binding does this).
void AddOriginal(Slot& slot, const reflect::Overload& overload);
// The original bodies of a slot: the overloads whose bodies check it, and the bound
// wrappers of its member. Null for an unknown slot.
const std::vector<const reflect::Overload*>* OriginalsOf(const Slot& slot);
// True when the slot is checked in a method body (not only in the binding).
bool HasBodyCheck(const Slot& slot);

}  // namespace engine::hotfix
