#pragma once
// A sequence started on a component, as scripts wait for it: yield it to a
// CoroutineRunner or poll isDone. It is done once the sequence has ended or was stopped
// (its owner destroyed or deactivated), so that no script waits for good on work that
// can no longer end. A copy in Lua; it holds the sequence's handle only.

#include "engine/core/Sequence.h"
#include "engine/reflect/Script.h"

namespace engine {

struct RunningSequence {
  SCRIPT_VALUE(RunningSequence)
  SequenceHandle handle;
  bool IsDone() const;
};

}  // namespace engine
