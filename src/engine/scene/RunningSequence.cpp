/*
 * Tells whether a host sequence has finished by asking the current scheduler about the stored
 * handle, and offers the answer to scripts.
 */
#include "engine/scene/RunningSequence.h"

#include "engine/reflect/ClassBuilder.h"

namespace engine {

// Without a current scheduler the sequence counts as done, so a polling script still gets
// released.
bool RunningSequence::IsDone() const {
  const SequenceScheduler* scheduler = SequenceScheduler::Current();
  return !scheduler || !scheduler->IsRunning(handle);
}

void RunningSequence::Bind(reflect::ClassBuilder<RunningSequence>& c) {
  c.Namespace("Engine").Doc(
      "Work of the host that runs over several frames, as a script waits for it: yield it to a CoroutineRunner, "
      "or poll isDone. Done once the work has ended, or was stopped with the object that ran it. A copy.");
  c.Property("isDone", &RunningSequence::IsDone);
}

}  // namespace engine
