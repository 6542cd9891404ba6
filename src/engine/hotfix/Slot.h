#pragma once
// One hotfix slot: the replacement of one method (all its overloads) or constructor of
// one class. Slots are static, constant-initialised objects (see Hotfix.h), so an empty
// slot costs its method one load and one predictable branch.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/reflect/TypeId.h"

namespace engine::hotfix {

struct Replacement;  // a Lua function of a machine (HotfixLibrary.cpp)

// A slot is main-thread state: only the main thread (the Lua machine's) fills, clears or
// runs it. A method may still be reached on another thread: there its check reads the
// slot with one relaxed atomic load (a plain load on every target, so an empty slot still
// costs one load and one branch) and, finding a replacement, runs the method's own body,
// never the replacement (see Invoker::Run in Hotfix.h). Nothing else of the slot is read
// off the main thread.
struct Slot {
  // What a method checks on entry: the replacement, or null while the slot is empty or
  // while its replacement runs (so a replacement that calls its own method again reaches
  // the original body instead of itself).
  std::atomic<Replacement*> active{nullptr};
  std::shared_ptr<Replacement> installed;
  int depth = 0;  // calls of this slot's replacement (or of its original body) running
  const char* method;

  constexpr explicit Slot(const char* name) : method(name) {}
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  Replacement* Active() const { return active.load(std::memory_order_relaxed); }
  // Main thread only.
  void SetActive(Replacement* r) { active.store(r, std::memory_order_relaxed); }
};

// Makes `slot` findable as method `name` of the class with id `type` (done by the static
// registrars of Hotfix.h, before main). Returns true.
bool RegisterSlot(reflect::TypeId type, const char* name, Slot* slot);
// The slot of a class's method, or null.
Slot* FindSlot(reflect::TypeId type, std::string_view name);
// The slot of a bound member that has none in its body (a wrapper written for scripts):
// created on first use and kept for the process.
Slot& BindingSlot(reflect::TypeId type, const std::string& name);
// Every slot of a class, with its method name.
std::vector<std::pair<std::string, Slot*>> SlotsOf(reflect::TypeId type);
// Every slot of the program.
std::vector<Slot*> AllSlots();

}  // namespace engine::hotfix
