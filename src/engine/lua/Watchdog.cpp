#include "engine/lua/Watchdog.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace engine::lua {

namespace {

// Once a call overran, the hook raises at every instruction: a script that catches the
// error with pcall meets it again at the next instruction outside the pcall, so the
// error climbs every level of catching to the host.
constexpr int kHookCount = 1;

struct Watcher {
  std::mutex mutex;
  std::condition_variable wake;
  bool started = false;
  double limit = 0;  // seconds; 0: not watching
  pthread_t target{};
  CallWatch* watch = nullptr;
  int signal = 0;
};

// Never destroyed: the thread may still be waiting when the process ends.
Watcher& TheWatcher() {
  static Watcher* w = new Watcher;
  return *w;
}

std::atomic<double> limitForMessage{0};

// Why the call in progress is being stopped, when not for its time (StopCurrentCall).
thread_local std::string stopReason;

void Hook(lua_State* L, lua_Debug*) {
  CallWatch& w = t_callWatch;
  const uint64_t c = w.current.load(std::memory_order_relaxed);
  if (c == 0 || c != w.expired.load(std::memory_order_relaxed)) {
    lua_sethook(L, nullptr, 0, 0);  // left from a call that ended
    return;
  }
  if (!stopReason.empty()) {
    lua_pushlstring(L, stopReason.data(), stopReason.size());
  } else {
    lua_pushfstring(L, "the script ran for more than %f s without returning to the host",
                    lua_Number(limitForMessage.load(std::memory_order_relaxed)));
  }
  lua_error(L);
}

void Arm(CallWatch& w) {
  if (lua_State* s = w.state) lua_sethook(s, Hook, LUA_MASKCOUNT, kHookCount);
  if (lua_State* r = w.running) lua_sethook(r, Hook, LUA_MASKCOUNT, kHookCount);
  w.armed.store(true, std::memory_order_relaxed);
}

// On the watched thread, between any two of its instructions.
void OnSignal(int) {
  CallWatch& w = t_callWatch;
  const uint64_t c = w.current.load(std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_acquire);
  if (c == 0 || c != w.expired.load(std::memory_order_relaxed)) return;
  Arm(w);
}

void Loop(Watcher& w) {
  using Clock = std::chrono::steady_clock;
  uint64_t seen = 0;
  Clock::time_point since{};
  std::unique_lock lock(w.mutex);
  for (;;) {
    const double period = std::clamp(w.limit / 10, 0.005, 0.1);
    w.wake.wait_for(lock, std::chrono::duration<double>(period));
    if (w.limit <= 0) continue;
    CallWatch& watch = *w.watch;
    const uint64_t c = watch.current.load(std::memory_order_relaxed);
    if (c == 0) {
      seen = 0;
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (c != seen) {
      seen = c;
      since = now;
      continue;
    }
    if (std::chrono::duration<double>(now - since).count() < w.limit) continue;
    // Signalled again while the handler has not run (a signal can wait for the thread).
    if (watch.expired.load(std::memory_order_relaxed) != c || !watch.armed.load(std::memory_order_relaxed)) {
      watch.expired.store(c, std::memory_order_relaxed);
      pthread_kill(w.target, w.signal);
    }
  }
}

int AuxResume(lua_State* L, lua_State* co, int narg) {
  if (!lua_checkstack(co, narg)) {
    lua_pushliteral(L, "too many arguments to resume");
    return -1;
  }
  lua_xmove(L, co, narg);
  int nres = 0;
  const int status = WatchedResume(co, L, narg, &nres);
  if (status == LUA_OK || status == LUA_YIELD) {
    if (!lua_checkstack(L, nres + 1)) {
      lua_pop(co, nres);
      lua_pushliteral(L, "too many results to resume");
      return -1;
    }
    lua_xmove(co, L, nres);
    return nres;
  }
  lua_xmove(co, L, 1);  // the error object
  return -1;
}

// coroutine.resume(co, ...): true and what it yielded or returned, or false and the error.
int Resume(lua_State* L) {
  lua_State* co = lua_tothread(L, 1);
  luaL_argexpected(L, co, 1, "coroutine");
  const int r = AuxResume(L, co, lua_gettop(L) - 1);
  if (r < 0) {
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
  }
  lua_pushboolean(L, 1);
  lua_insert(L, -(r + 1));
  return r + 1;
}

// The function coroutine.wrap makes: errors propagate (with where they were raised from)
// and close the coroutine.
int AuxWrap(lua_State* L) {
  lua_State* co = lua_tothread(L, lua_upvalueindex(1));
  const int r = AuxResume(L, co, lua_gettop(L));
  if (r >= 0) return r;
  int status = lua_status(co);
  if (status != LUA_OK && status != LUA_YIELD) {
    status = lua_resetthread(co);  // closes its to-be-closed variables
    lua_xmove(co, L, 1);
  }
  if (status != LUA_ERRMEM && lua_type(L, -1) == LUA_TSTRING) {
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
  }
  return lua_error(L);
}

int Wrap(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_State* co = lua_newthread(L);
  lua_pushvalue(L, 1);
  lua_xmove(L, co, 1);
  lua_pushcclosure(L, AuxWrap, 1);
  return 1;
}

}  // namespace

void EndOverrunCall(CallWatch& w) {
  if (lua_State* s = w.state) lua_sethook(s, nullptr, 0, 0);
  w.armed.store(false, std::memory_order_relaxed);
  stopReason.clear();
}

void StopCurrentCall(const std::string& why) {
  CallWatch& w = t_callWatch;
  const uint64_t c = w.current.load(std::memory_order_relaxed);
  if (c == 0) return;
  stopReason = why;
  w.expired.store(c, std::memory_order_relaxed);
  Arm(w);
}

int WatchedResume(lua_State* co, lua_State* from, int nargs, int* nresults) {
  CallWatch& w = t_callWatch;
  lua_State* previous = w.running;
  w.running = co;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (w.armed.load(std::memory_order_relaxed)) lua_sethook(co, Hook, LUA_MASKCOUNT, kHookCount);
  const int status = lua_resume(co, from, nargs, nresults);
  w.running = previous;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return status;
}

void WatchLuaCalls(double seconds) {
  Watcher& w = TheWatcher();
  std::lock_guard lock(w.mutex);
  limitForMessage.store(std::max(0.0, seconds), std::memory_order_relaxed);
  w.limit = std::max(0.0, seconds);
  if (w.limit <= 0) return;
  w.target = pthread_self();
  w.watch = &t_callWatch;
  if (w.signal == 0) {
    w.signal = SIGRTMIN + 2;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(w.signal, &sa, nullptr);
  }
  if (!w.started) {
    w.started = true;
    std::thread([&w] { Loop(w); }).detach();  // it lives as long as the process
  }
  w.wake.notify_all();
}

double WatchedCallLimit() { return limitForMessage.load(std::memory_order_relaxed); }

void OpenWatchedCoroutines(lua_State* L) {
  lua_getglobal(L, "coroutine");
  lua_pushcfunction(L, Resume);
  lua_setfield(L, -2, "resume");
  lua_pushcfunction(L, Wrap);
  lua_setfield(L, -2, "wrap");
  lua_pop(L, 1);
}

}  // namespace engine::lua
