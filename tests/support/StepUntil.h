#pragma once
// Steps an engine until a condition holds, for work that finishes outside the engine
// (servers, threads): frames run back to back, with a short sleep between them, and the
// wait is bounded by the wall clock.

#include <functional>

#include "engine/core/Engine.h"
#include "support/WaitUntil.h"

namespace testsupport {

// Success when `done` held within `seconds` of wall-clock time; the failure says how
// long it waited and how many frames ran meanwhile.
::testing::AssertionResult StepUntil(engine::Engine& engine, const std::function<bool()>& done, double seconds = 10);

}  // namespace testsupport
