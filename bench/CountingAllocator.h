#pragma once
// Counts every allocation made through the global operator new, in every thread, so that
// a benchmark can show a steady path allocates nothing. Link CountingAllocator.cpp into
// the benchmark executable.

#include <cstdint>

namespace benchsupport {

int64_t AllocationCount();

}  // namespace benchsupport
