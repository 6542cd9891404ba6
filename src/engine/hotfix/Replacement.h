#pragma once
// A replacement in a hotfix slot, and what runs it: the hotfix table (lua/HotfixLibrary),
// the binding's own slots (lua/Binding) and the checks' out-of-line path (Slots.cpp).

#include <memory>
#include <vector>

#include "engine/hotfix/Slot.h"
#include "engine/lua/Function.h"

namespace engine::hotfix {

// A replacement: a Lua function of one machine. Main-thread state, counted by the slot
// that holds it and by the calls running it, so that clearing a slot while its
// replacement runs frees it only when that call ends.
struct Replacement {
  lua::Function fn;
  const void* machine = nullptr;  // the machine that set it
  int refs = 0;
};

// Puts `r` (a new replacement, or null to empty the slot) in place of the slot's
// replacement and makes it the active one unless a call of the slot is running.
void Install(Slot& slot, std::unique_ptr<Replacement> r);

// Keeps a slot's replacement out of the way while it (or the original) runs.
class Running {
 public:
  explicit Running(Slot& s);
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  const Replacement* Get() const { return keep_; }

 private:
  Slot& slot_;
  Replacement* keep_;
};

// Host containers passed by reference: lent to Lua for one replacement call.
struct Loans {
  std::vector<std::shared_ptr<void>> tokens;
};

// Logs a failed replacement call or an unusable result, like a failing chunk.
void LogFailure(const Slot& slot, const lua::CallError& e);
void LogBadResult(const Slot& slot, const lua::Failure& f);

}  // namespace engine::hotfix
