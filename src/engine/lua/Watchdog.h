#pragma once
// The watchdog: a call from the host into Lua that has not returned after a time limit
// is ended with a Lua error ("the script ran for more than N s without returning to the
// host"), which carries its traceback and is logged like any script failure; the frame
// goes on. A script that catches the error meets it again at its next instruction, so
// the error reaches the host however many levels of pcall lie between.
//
// Only the outermost call counts: a script that calls the host which calls Lua again is
// one call. Every way the host enters Lua keeps the count (ProtectedCall, resuming a
// coroutine, the collector's finalisers), through WatchedCall.
//
// How it stops a loop that never calls anything: a thread of the watchdog sees the same
// call in progress for longer than the limit and signals the watched thread, whose
// handler sets a count hook on the Lua threads of the call (the one the call entered and
// the coroutine running in it); the hook raises the error. An empty slot costs nothing
// in the interpreter: the hook exists only while a call overran. Under the thread
// sanitizer, signals wait for the thread's next intercepted call, so an endless loop
// that allocates nothing is stopped only in the other builds.

#include <lua.hpp>

#include <atomic>
#include <cstdint>
#include <string>

namespace engine::lua {

// What the watchdog sees of one thread's calls into Lua.
struct CallWatch {
  int depth = 0;                      // calls from the host into Lua in progress
  lua_State* state = nullptr;         // the Lua thread the outermost one entered
  lua_State* running = nullptr;       // the coroutine resumed last, while it runs
  uint64_t calls = 0;                 // outermost calls so far
  std::atomic<uint64_t> current{0};   // the number of the outermost call in progress; 0: none
  std::atomic<uint64_t> expired{0};   // the call the watchdog found overrunning
  std::atomic<bool> armed{false};     // hooks were set for it
};

constinit inline thread_local CallWatch t_callWatch;

// Disarms the hooks once an overrunning call returned.
void EndOverrunCall(CallWatch& w);

// Ends the call in progress on this thread with the Lua error `why` at its next
// instructions (the heap budget uses it); nothing when no call is in progress.
void StopCurrentCall(const std::string& why);

// The scope of one call from the host into Lua on `L`.
class WatchedCall {
 public:
  explicit WatchedCall(lua_State* L) {
    CallWatch& w = t_callWatch;
    if (w.depth++ == 0) {
      w.state = L;
      // The signal handler, on this thread, reads the state once it sees the call.
      std::atomic_signal_fence(std::memory_order_release);
      w.current.store(++w.calls, std::memory_order_relaxed);
    }
  }
  ~WatchedCall() {
    CallWatch& w = t_callWatch;
    if (--w.depth == 0) {
      w.current.store(0, std::memory_order_relaxed);
      if (w.armed.load(std::memory_order_relaxed)) [[unlikely]] EndOverrunCall(w);
    }
  }
  WatchedCall(const WatchedCall&) = delete;
  WatchedCall& operator=(const WatchedCall&) = delete;
};

// lua_resume of `co` from `from` with the running coroutine recorded for the watchdog
// (an overrunning call is stopped inside it too).
int WatchedResume(lua_State* co, lua_State* from, int nargs, int* nresults);

// Starts watching the calling thread's calls into Lua with this limit in seconds; 0 or
// less stops watching. One thread is watched at a time (the engine's main thread); a
// watched thread stops watching before it ends.
void WatchLuaCalls(double seconds);
double WatchedCallLimit();

// Replaces coroutine.resume and coroutine.wrap with forms that record the running
// coroutine (Machine calls it when it opens the libraries).
void OpenWatchedCoroutines(lua_State* L);

}  // namespace engine::lua
