#pragma once
// The hotfix table: every slot by class and method name, the original bodies that
// hotfix.original calls, and the list of checks that are missing (for the tests).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/hotfix/Slot.h"
#include "engine/reflect/TypeId.h"

namespace engine::reflect {
struct Overload;
}  // namespace engine::reflect

namespace engine::hotfix {

// The slot of a class's method, or null.
Slot* FindSlot(reflect::TypeId type, std::string_view name);
// The slot of a bound member that has none in its body (a wrapper written for scripts):
// created on first use and kept for the process.
Slot& BindingSlot(reflect::TypeId type, const std::string& name);
// Every slot of a class, with its method name.
std::vector<std::pair<std::string, Slot*>> SlotsOf(reflect::TypeId type);
// Every slot of the program.
std::vector<Slot*> AllSlots();

// Adds a bound wrapper of the slot's member as an original (the binding does this).
void AddOriginal(Slot& slot, const reflect::Overload& overload);
// The original bodies of a slot: the overloads whose bodies check it, and the bound
// wrappers of its member. Null for an unknown slot.
const std::vector<const reflect::Overload*>* OriginalsOf(const Slot& slot);
// True when the slot is checked in a method body (not only in the binding).
bool HasBodyCheck(const Slot& slot);

// Every bound method of the registered host classes whose body has no hotfix check (it
// can then be replaced only where scripts call it), as "Class.Method"; and every check of
// theirs whose replacement could not be called for want of a conversion, as
// "Class.Method: no conversion for parameter 2" (name the type in the class's Bind with
// HotfixTypes<...>(), see engine/reflect/ClassBuilder.h).
std::vector<std::string> MissingSlots();

}  // namespace engine::hotfix
