#pragma once
// Thread identity: the engine's main thread (the thread that made the current engine) and
// a small process-wide number per thread, handed out in the order threads first ask.

namespace engine {

// 1 for the first thread that asks, 2 for the next, ...; never 0 and never reused.
int ManagedThreadId();

// True on the thread that constructed the current engine, and on every thread while no
// engine exists.
bool IsMainThread();

namespace detail {
// Called by the engine's constructor and destructor.
void SetMainThreadToCurrent();
void ClearMainThread();
}  // namespace detail

}  // namespace engine
