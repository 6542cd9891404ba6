#include "engine/lua/Machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/lua/BindingState.h"
#include "engine/lua/HotfixLibrary.h"
#include "engine/lua/Sandbox.h"
#include "engine/lua/Watchdog.h"
#include "engine/reflect/EngineClasses.h"

namespace engine::lua {

namespace {

// print(...): the arguments as tostring gives them, separated by tabs, to the engine log.
int Print(lua_State* L) {
  int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; ++i) {
    if (i > 1) luaL_addchar(&b, '\t');
    luaL_tolstring(L, i, nullptr);
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  size_t len;
  const char* s = lua_tolstring(L, -1, &len);
  Log::Info(std::string_view(s, len));
  return 0;
}

// warn(...): Lua's warnings to the engine log as warnings ("@on"/"@off" control them).
void Warn(void* ud, const char* message, int tocont) {
  auto* pending = static_cast<std::string*>(ud);
  if (!tocont && pending->empty() && message[0] == '@') return;  // control messages
  pending->append(message);
  if (!tocont) {
    Log::Warning(*pending);
    pending->clear();
  }
}

void NewWeakTable(lua_State* L, const char* mode) {
  lua_newtable(L);
  lua_newtable(L);
  lua_pushstring(L, mode);
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
}

// Lua's memory. A Lua memory error is raised by longjmp from inside any allocation,
// and the binding allocates (strings, userdata, tables) while C++ objects of the call are
// alive, so such an error would skip their destructors (a hotfix slot left suspended, a
// loan never ended). Running out of memory is therefore fatal to the process, as it is
// for the host's own allocations on a phone: logged, then abort.
[[noreturn, gnu::cold, gnu::noinline]] void OutOfMemory(size_t size) {
  std::fprintf(stderr, "ironvale: the Lua machine ran out of memory (a request of %zu bytes)\n", size);
  std::fflush(stderr);
  std::abort();
}

// The budget is a soft limit: the first allocation past it ends the call in progress
// with a Lua error and the run after this frame, with a message naming the budget. A
// script that goes on allocating regardless (catching the errors) is stopped at once a
// quarter past the budget, before the system runs out.
[[gnu::cold, gnu::noinline]] void OverBudget(HeapMeter& heap, size_t request) {
  const size_t mb = heap.budget >> 20;
  if (heap.used + request > heap.budget + std::max<size_t>(heap.budget / 4, size_t(16) << 20)) {
    std::fprintf(stderr, "ironvale: the Lua machine went on allocating past its heap budget of %zu MB (setting \"lua_heap_budget_mb\"); stopped\n", mb);
    std::fflush(nullptr);
    std::_Exit(3);
  }
  if (heap.over) return;
  heap.over = true;
  std::string why = fmt::format("the Lua heap passed its budget of {} MB (setting \"lua_heap_budget_mb\")", mb);
  StopCurrentCall(why);
  if (Engine* e = Engine::TryCurrent()) e->RequestQuit(3, std::move(why));
}

void* Allocate(void* ud, void* ptr, size_t osize, size_t size) {
  HeapMeter& heap = *static_cast<HeapMeter*>(ud);
  const size_t old = ptr ? osize : 0;
  if (size == 0) {
    std::free(ptr);
    heap.used -= old;
    return nullptr;
  }
  if (size > old && heap.budget != 0 && heap.used + (size - old) > heap.budget) [[unlikely]] OverBudget(heap, size - old);
  void* p = std::realloc(ptr, size);
  if (!p) [[unlikely]] OutOfMemory(size);
  heap.used += size;
  heap.used -= old;
  return p;
}

// An error outside any protected call: nothing can catch it.
int Panic(lua_State* L) {
  const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error object is not a string)";
  std::fprintf(stderr, "ironvale: unprotected error in a Lua call: %s\n", message);
  std::fflush(stderr);
  std::abort();
}

std::string& WarnBuffer() {
  static thread_local std::string buffer;
  return buffer;
}

}  // namespace

Machine::Machine() : state_(std::make_unique<BindingState>()) {
  reflect::RegisterEngineClasses();
  L_ = lua_newstate(Allocate, &state_->heap);
  if (!L_) OutOfMemory(sizeof(void*));
  lua_atpanic(L_, Panic);
  *static_cast<BindingState**>(lua_getextraspace(L_)) = state_.get();
  state_->L = L_;
  state_->machine = this;
  state_->link = std::make_shared<MachineLink>();
  state_->link->L = L_;
  state_->link->thread = std::this_thread::get_id();

  // Index 1 of the main thread holds the traceback handler for every protected call.
  lua_pushcfunction(L_, TracebackHandler());
  luaL_openlibs(L_);
  OpenSandbox(L_);
  OpenWatchedCoroutines(L_);
  lua_setwarnf(L_, Warn, &WarnBuffer());
  lua_pushcfunction(L_, Print);
  lua_setglobal(L_, "print");

  NewWeakTable(L_, "v");
  state_->cacheRef = luaL_ref(L_, LUA_REGISTRYINDEX);
  NewWeakTable(L_, "k");
  state_->typeTableRef = luaL_ref(L_, LUA_REGISTRYINDEX);

  // The host's loaders go right after package.preload, the only searcher the sandbox left.
  lua_getglobal(L_, "package");
  lua_getfield(L_, -1, "searchers");
  lua_pushlightuserdata(L_, this);
  lua_pushcclosure(L_, Searcher, 1);
  lua_rawseti(L_, -2, 2);
  lua_pop(L_, 2);

  BuildClassTables(L_);
  OpenHotfixLibrary(L_, this);
}

Machine::~Machine() {
  {
    std::lock_guard lock(state_->link->mutex);
    state_->link->L = nullptr;  // every Function of this machine is inert from here on
    state_->link->live.clear();
    state_->link->deferredUnrefs.clear();
  }
  ClearHotfixes(this);
  {
    WatchedCall finalisers(L_);
    lua_close(L_);
  }
  ReleasePending();
}

Machine& Machine::Of(lua_State* L) { return *StateOf(L).machine; }

void Machine::AddLoader(Loader loader) { loaders_.push_back(std::move(loader)); }

void Machine::SetFileRoots(FileRoots roots) { state_->fileRoots = std::move(roots); }

void Machine::SetHeapBudget(size_t bytes) { state_->heap.budget = bytes; }

size_t Machine::HeapUsed() const { return state_->heap.used; }

int Machine::Searcher(lua_State* L) {
  auto* self = static_cast<Machine*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* module = luaL_checkstring(L, 1);
  int status = -1;  // -1: no loader had it
  {
    std::string name(module);
    for (const Loader& loader : self->loaders_) {
      std::string chunkName = name;
      std::optional<std::string> bytes;
      try {
        bytes = loader(name, chunkName);
      } catch (const std::exception& e) {
        Log::Errorf("the loader of module '{}' failed: {}", name, e.what());
      }
      if (!bytes) continue;
      std::string chunk = "@" + chunkName;
      status = luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str());
      lua_pushlstring(L, chunkName.data(), chunkName.size());  // the loader's extra value
      break;
    }
  }
  if (status == LUA_OK) return 2;
  if (status > 0) {
    // Stack: error message, chunk name.
    return luaL_error(L, "error loading module '%s' from host loader:\n\t%s", module, lua_tostring(L, -2));
  }
  lua_pushfstring(L, "no host module '%s'", module);
  return 1;
}

CallResult<void> Machine::DoString(std::string_view code, std::string_view chunkName) {
  CallResult<void> out;
  StackGuard guard(L_);
  std::string name(chunkName);
  if (luaL_loadbuffer(L_, code.data(), code.size(), name.c_str()) != LUA_OK) {
    out.error = CallError{lua_tostring(L_, -1), ""};
    return out;
  }
  CallError e;
  if (ProtectedCall(L_, 0, 0, &e) != LUA_OK) out.error = std::move(e);
  return out;
}

Function Machine::GlobalFunction(std::string_view name) {
  StackGuard guard(L_);
  lua_getglobal(L_, std::string(name).c_str());
  return Function::FromStack(L_, -1);
}

void Machine::ReleasePending() {
  // Releasing may free host objects that release more; run until nothing is left.
  while (!state_->pendingRelease.empty()) {
    std::vector<std::shared_ptr<void>> batch;
    batch.swap(state_->pendingRelease);
    batch.clear();
  }
}

void Machine::Tick() {
  std::vector<int> unrefs;
  {
    std::lock_guard lock(state_->link->mutex);
    unrefs.swap(state_->link->deferredUnrefs);
  }
  for (int ref : unrefs) luaL_unref(L_, LUA_REGISTRYINDEX, ref);
  if (state_->builtVersion != reflect::Registry::Get().Version()) BuildClassTables(L_);
  {
    WatchedCall finalisers(L_);  // the collector runs the scripts' __gc functions
    lua_gc(L_, LUA_GCSTEP, 0);
  }
  ReleasePending();
}

void Machine::FullCollect() {
  {
    WatchedCall finalisers(L_);
    lua_gc(L_, LUA_GCCOLLECT);
  }
  Tick();
}

size_t Machine::PendingReleases() const { return state_->pendingRelease.size(); }

std::vector<std::string> Machine::HeldFunctions() const {
  std::vector<int> refs;
  {
    std::lock_guard lock(state_->link->mutex);
    for (const void* p : state_->link->live) refs.push_back(static_cast<const FunctionRef*>(p)->ref);
  }
  std::vector<std::string> out;
  StackGuard guard(L_);
  for (int ref : refs) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref);
    lua_Debug ar;
    if (lua_getinfo(L_, ">S", &ar)) {
      out.push_back(ar.linedefined > 0 ? fmt::format("{}:{}", ar.short_src, ar.linedefined) : std::string(ar.short_src));
    } else {
      out.push_back("?");
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

size_t Machine::HeldFunctionCount() const {
  std::lock_guard lock(state_->link->mutex);
  return state_->link->live.size();
}

void Machine::LogHeldFunctions() const {
  std::vector<std::string> held = HeldFunctions();
  Log::Infof("the host holds {} Lua function(s)", held.size());
  for (const std::string& where : held) Log::Infof("  defined at {}", where);
}

}  // namespace engine::lua
