#pragma once
// One hotfix slot: the replacement of one method (all its overloads) or constructor of
// one class. Slots are static, constant-initialised objects (see Hotfix.h), so an empty
// slot costs its method one load and one predictable branch. Light on purpose: every
// header with a checked inline method includes this, so it includes nothing.

#include "engine/reflect/TypeId.h"

namespace engine::hotfix {

struct Replacement;  // a Lua function of a machine (Replacement.h)

// A slot is main-thread state: only the main thread (the Lua machine's) fills, clears or
// runs it. A method may still be reached on another thread: there its check reads the
// slot with one relaxed atomic load (a plain load on every target, so an empty slot still
// costs one load and one branch) and, finding a replacement, runs the method's own body,
// never the replacement (see RunReplacement in Replacement.h). Nothing else of the slot
// is read off the main thread.
struct Slot {
  // What a method checks on entry: the replacement, or null while the slot is empty or
  // while its replacement runs (so a replacement that calls its own method again reaches
  // the original body instead of itself). Read and written only through Active and
  // SetActive, as a relaxed atomic.
  Replacement* active = nullptr;
  // The replacement that scripts set (main thread only); it holds one of its references.
  Replacement* installed = nullptr;
  int depth = 0;  // calls of this slot's replacement (or of its original body) running
  const char* method;

  constexpr explicit Slot(const char* name) : method(name) {}
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  Replacement* Active() const { return __atomic_load_n(&active, __ATOMIC_RELAXED); }
  // Main thread only.
  void SetActive(Replacement* r) { __atomic_store_n(&active, r, __ATOMIC_RELAXED); }
};

}  // namespace engine::hotfix
