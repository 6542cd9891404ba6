// The Lua binding's costs against two baselines measured in the same run: an empty Lua
// loop and hand-written lua_CFunctions doing the same work. Each Lua case is one
// iteration of a loop of 2 million iterations run through the machine with the object
// in a local; the summary at the end gives each case in nanoseconds per iteration, in
// empty-loop iterations, and as a ratio to its hand-written baseline (medians of five
// repetitions).
//
//   EmptyLoop              for i = 1, N do end
//   HandMethod             obj:m(1, 2): __index table, tag check, handle resolved, two numbers read
//   BoundMethod            the same through the binding, on a component (which has properties,
//                          so its __index is a function)
//   BoundMethodNoFields    the same on a record without fields (its __index is a table)
//   HandFieldRead/Write    obj.value / obj.value = 1.5 by hand-written __index/__newindex
//   BoundFieldRead/Write   the same on a bound float field
//   HandCall               host -> Lua global with two floats, by hand (cached reference)
//   BoundCall              the same through a cached Callable<void(float, float)>
//   PlainMethod            a trivial C++ method without a hotfix check
//   CheckedMethod          the same method with its (empty) hotfix check

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/lua/Box.h"
#include "engine/lua/Machine.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace {

constexpr int kLoop = 2'000'000;

class BenchTarget : public engine::Component {
  SCRIPT_CLASS(BenchTarget)

 public:
  [[gnu::noinline]] void Method(float a, float b);
  float value = 0;
};

void BenchTarget::Method(float a, float b) {
  HOTFIX(Method, a, b);
  benchmark::DoNotOptimize(a);
  benchmark::DoNotOptimize(b);
}

void BenchTarget::Bind(engine::reflect::ClassBuilder<BenchTarget>& c) {
  c.Base<engine::Component>();
  c.Method("Method", &BenchTarget::Method);
  c.Field("value", &BenchTarget::value);
}

class BenchRecord : public std::enable_shared_from_this<BenchRecord> {
  SCRIPT_CLASS(BenchRecord)

 public:
  [[gnu::noinline]] void Method(float a, float b);
};

void BenchRecord::Method(float a, float b) {
  HOTFIX(Method, a, b);
  benchmark::DoNotOptimize(a);
  benchmark::DoNotOptimize(b);
}

void BenchRecord::Bind(engine::reflect::ClassBuilder<BenchRecord>& c) {
  c.Constructor<>();
  c.Method("Method", &BenchRecord::Method);
}

// A trivial method with and without its hotfix check.
class SlotBench {
  SCRIPT_CLASS(SlotBench)

 public:
  [[gnu::noinline]] int Plain(int x);
  [[gnu::noinline]] int Checked(int x);
};

int SlotBench::Plain(int x) { return x + 1; }
int SlotBench::Checked(int x) {
  HOTFIX(Checked, x);
  return x + 1;
}

// ---- hand-written baselines: what a careful author writes on the C API ----

struct HandBox {
  uint64_t header;
  engine::ObjectId id;
};
constexpr uint64_t kHandHeader = 0x5EED5EED00000001ull;

BenchTarget* HandSelf(lua_State* L) {
  auto* b = static_cast<HandBox*>(lua_touserdata(L, 1));
  if (!b || b->header != kHandHeader) return nullptr;
  return static_cast<BenchTarget*>(engine::Object::Resolve(b->id));
}

int HandMethod(lua_State* L) {
  BenchTarget* t = HandSelf(L);
  if (!t) return luaL_error(L, "bad self");
  int ok1 = 0, ok2 = 0;
  float a = float(lua_tonumberx(L, 2, &ok1));
  float b = float(lua_tonumberx(L, 3, &ok2));
  if (!ok1 || !ok2) return luaL_error(L, "numbers expected");
  t->Method(a, b);
  return 0;
}

int HandIndex(lua_State* L) {
  BenchTarget* t = HandSelf(L);
  if (!t) return luaL_error(L, "bad self");
  const char* k = lua_tostring(L, 2);
  if (k && std::strcmp(k, "value") == 0) {
    lua_pushnumber(L, t->value);
    return 1;
  }
  lua_pushnil(L);
  return 1;
}

int HandNewIndex(lua_State* L) {
  BenchTarget* t = HandSelf(L);
  if (!t) return luaL_error(L, "bad self");
  const char* k = lua_tostring(L, 2);
  int ok = 0;
  float v = float(lua_tonumberx(L, 3, &ok));
  if (!k || std::strcmp(k, "value") != 0 || !ok) return luaL_error(L, "bad field");
  t->value = v;
  return 0;
}

void PushHand(lua_State* L, BenchTarget& t, bool withFields) {
  auto* b = static_cast<HandBox*>(lua_newuserdatauv(L, sizeof(HandBox), 0));
  b->header = kHandHeader;
  b->id = t.Id();
  lua_newtable(L);  // metatable
  if (withFields) {
    lua_pushcfunction(L, HandIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, HandNewIndex);
    lua_setfield(L, -2, "__newindex");
  } else {
    lua_newtable(L);
    lua_pushcfunction(L, HandMethod);
    lua_setfield(L, -2, "m");
    lua_setfield(L, -2, "__index");
  }
  lua_setmetatable(L, -2);
}

// ---- shared set-up ----

struct World {
  World() {
    engine::Log::SetConsoleEcho(false);
    engine::EngineConfig config;
    config.usePrefsFile = false;
    engine = std::make_unique<engine::Engine>(std::move(config));
    engine::reflect::Register<BenchTarget>();
    engine::reflect::Register<BenchRecord>();
    machine = std::make_unique<engine::lua::Machine>();
    target = &engine::GameObject::Create("bench").AddComponent<BenchTarget>();
    lua_State* L = machine->State();
    PushHand(L, *target, false);
    lua_setglobal(L, "handMethods");
    PushHand(L, *target, true);
    lua_setglobal(L, "handFields");
    machine->SetGlobal<BenchTarget*>("bound", target);
    machine->DoString("record = BenchRecord()\nfunction Forward(a, b) end");
  }
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::lua::Machine> machine;
  BenchTarget* target = nullptr;
};

World& TheWorld() {
  static World world;
  return world;
}

// Runs `body` (with `obj` a local) inside a loop of kLoop iterations, once per benchmark
// iteration. The chunk is compiled once.
void RunLoop(benchmark::State& state, const std::string& setup, const std::string& body) {
  lua_State* L = TheWorld().machine->State();
  std::string code = "local obj = " + setup + "\nlocal x\nreturn function() for i = 1, " + std::to_string(kLoop) +
                     " do " + body + " end end";
  if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_pop(L, 1);
    return;
  }
  int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(L, -1));
      lua_pop(L, 1);
      break;
    }
  }
  luaL_unref(L, LUA_REGISTRYINDEX, fn);
  state.SetItemsProcessed(state.iterations() * kLoop);
  state.counters["per_op_divisor"] = kLoop;
}

void EmptyLoop(benchmark::State& s) { RunLoop(s, "nil", ""); }
void HandMethod(benchmark::State& s) { RunLoop(s, "handMethods", "obj:m(1, 2)"); }
void BoundMethod(benchmark::State& s) { RunLoop(s, "bound", "obj:Method(1, 2)"); }
void BoundMethodNoFields(benchmark::State& s) { RunLoop(s, "record", "obj:Method(1, 2)"); }
void HandFieldRead(benchmark::State& s) { RunLoop(s, "handFields", "x = obj.value"); }
void BoundFieldRead(benchmark::State& s) { RunLoop(s, "bound", "x = obj.value"); }
void HandFieldWrite(benchmark::State& s) { RunLoop(s, "handFields", "obj.value = 1.5"); }
void BoundFieldWrite(benchmark::State& s) { RunLoop(s, "bound", "obj.value = 1.5"); }

// Host -> Lua: the per-frame forwarding of two floats into a global function.
void HandCall(benchmark::State& state) {
  lua_State* L = TheWorld().machine->State();
  lua_getglobal(L, "Forward");
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  float a = 0.016f, b = 0.017f;
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushnumber(L, a);
    lua_pushnumber(L, b);
    if (lua_pcall(L, 2, 0, 0) != LUA_OK) lua_pop(L, 1);
  }
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
  state.counters["per_op_divisor"] = 1;
}

void BoundCall(benchmark::State& state) {
  auto forward = TheWorld().machine->Global<void(float, float)>("Forward");
  float a = 0.016f, b = 0.017f;
  for (auto _ : state) {
    auto r = forward.TryCall(a, b);
    benchmark::DoNotOptimize(r);
  }
  state.counters["per_op_divisor"] = 1;
}

void PlainMethod(benchmark::State& state) {
  SlotBench s;
  int x = 0;
  for (auto _ : state) {
    x = s.Plain(x);
    benchmark::DoNotOptimize(x);
  }
  state.counters["per_op_divisor"] = 1;
}

void CheckedMethod(benchmark::State& state) {
  SlotBench s;
  int x = 0;
  for (auto _ : state) {
    x = s.Checked(x);
    benchmark::DoNotOptimize(x);
  }
  state.counters["per_op_divisor"] = 1;
}

BENCHMARK(EmptyLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(HandMethod)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BoundMethod)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BoundMethodNoFields)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(HandFieldRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BoundFieldRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(HandFieldWrite)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BoundFieldWrite)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(HandCall)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BoundCall)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(PlainMethod)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(CheckedMethod)->Repetitions(5)->DisplayAggregatesOnly(true);

// Collects the median nanoseconds per operation by benchmark name for the summary (the
// machine may be shared; the median of five repetitions resists other load).
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      auto it = run.counters.find("per_op_divisor");
      double divisor = it == run.counters.end() ? 1.0 : double(it->second);
      double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                  benchmark::GetTimeUnitMultiplier(run.time_unit) / divisor;
      perOp[run.run_name.function_name] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perOp;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  auto& r = summary.perOp;
  if (!r.count("EmptyLoop")) return 0;
  const double empty = r["EmptyLoop"];
  std::printf("\n%-22s %10s %12s %12s\n", "case", "ns/op", "empty loops", "vs hand");
  auto row = [&](const char* name, const char* hand) {
    if (!r.count(name)) return;
    double ns = r[name];
    if (hand && r.count(hand)) {
      std::printf("%-22s %10.2f %12.1f %12.2f\n", name, ns, ns / empty, ns / r[hand]);
    } else {
      std::printf("%-22s %10.2f %12.1f %12s\n", name, ns, ns / empty, "-");
    }
  };
  row("EmptyLoop", nullptr);
  row("HandMethod", nullptr);
  row("BoundMethod", "HandMethod");
  row("BoundMethodNoFields", "HandMethod");
  row("HandFieldRead", nullptr);
  row("BoundFieldRead", "HandFieldRead");
  row("HandFieldWrite", nullptr);
  row("BoundFieldWrite", "HandFieldWrite");
  row("HandCall", nullptr);
  row("BoundCall", "HandCall");
  if (r.count("PlainMethod") && r.count("CheckedMethod")) {
    std::printf("\nhotfix check on an empty slot: %.3f ns per call (%.2f ns plain, %.2f ns checked)\n",
                r["CheckedMethod"] - r["PlainMethod"], r["PlainMethod"], r["CheckedMethod"]);
  }
  return 0;
}
