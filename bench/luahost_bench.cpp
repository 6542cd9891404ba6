// The Lua host's module path, measured in one run:
//
//   BM_XxteaReference   decrypting a 64 KB module with a straightforward transcription of
//                       the published block decryption (words read and written one by one,
//                       the length word checked), compiled here
//   BM_XxteaHost        the same module through engine::Xxtea::Decrypt, the host's one
//                       implementation
//   BM_PlainLuaLoad     the baseline of start-up: a bare Lua state that compiles and runs
//                       the same 300 module sources, held in memory as plain text
//   BM_HostStartup      a new machine on a scripts bundle of 300 modules of 8 KB made by
//                       the packer: the loaded bundle's modules put into the asset cache,
//                       then each module mapped, taken from the cache, decrypted and run
//                       on its first require
//
// The run ends with the ratios to the baselines (the host's decryption throughput to the
// reference's, aim: at least 1.0) and the start-up time per module.

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/crypto/Xxtea.h"
#include "engine/scene/GameObject.h"
#include "app/ScriptClasses.h"
#include "luahost/LuaManager.h"
#include "packer/Packer.h"
#include "resources/AssetBundleManager.h"

using luahost::LuaManager;

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "Ir0nVale#Tank";
constexpr size_t kModuleBytes = 64 * 1024;
constexpr int kModules = 300;
constexpr size_t kSourceBytes = 8 * 1024;

// ---- the reference: the published routine, as it is usually transcribed ----

#define REF_DELTA 0x9e3779b9u
#define REF_MX (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)))

void ReferenceDecode(uint32_t* v, uint32_t n, const uint32_t key[4]) {
  uint32_t y, z, sum, p, rounds, e;
  rounds = 6 + 52 / n;
  sum = rounds * REF_DELTA;
  y = v[0];
  do {
    e = (sum >> 2) & 3;
    for (p = n - 1; p > 0; p--) {
      z = v[p - 1];
      y = v[p] -= REF_MX;
    }
    z = v[n - 1];
    y = v[0] -= REF_MX;
    sum -= REF_DELTA;
  } while (--rounds);
}

std::optional<std::string> ReferenceDecrypt(const std::string& data, const std::string& keyText) {
  if (data.empty()) return std::string();
  uint32_t key[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 16 && i < keyText.size(); ++i) key[i / 4] |= uint32_t(uint8_t(keyText[i])) << (8 * (i % 4));
  std::vector<uint32_t> v((data.size() + 3) / 4, 0);
  for (size_t i = 0; i < data.size(); ++i) v[i / 4] |= uint32_t(uint8_t(data[i])) << (8 * (i % 4));
  if (v.size() > 1) ReferenceDecode(v.data(), uint32_t(v.size()), key);
  const int64_t n = 4 * (int64_t(v.size()) - 1);
  const int64_t m = v.back();
  if (m < n - 3 || m > n) return std::nullopt;
  std::string out(size_t(m), '\0');
  for (size_t i = 0; i < out.size(); ++i) out[i] = char(v[i / 4] >> (8 * (i % 4)));
  return out;
}

const std::string& Module() {
  static const std::string cipher = [] {
    std::string plain(kModuleBytes, '\0');
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (char& c : plain) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      c = char(x);
    }
    std::string c = engine::Xxtea::Encrypt(plain, kKey);
    if (ReferenceDecrypt(c, kKey) != plain || engine::Xxtea::Decrypt(c, kKey) != plain) std::abort();
    return c;
  }();
  return cipher;
}

void BM_XxteaReference(benchmark::State& state) {
  const std::string& cipher = Module();
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceDecrypt(cipher, kKey));
  state.SetBytesProcessed(int64_t(state.iterations() * cipher.size()));
}
BENCHMARK(BM_XxteaReference);

void BM_XxteaHost(benchmark::State& state) {
  const std::string& cipher = Module();
  for (auto _ : state) benchmark::DoNotOptimize(engine::Xxtea::Decrypt(cipher, kKey));
  state.SetBytesProcessed(int64_t(state.iterations() * cipher.size()));
}
BENCHMARK(BM_XxteaHost);

// ---- start-up ----

// 300 modules of about 8 KB of Lua each, packed into the scripts' bundle.
struct Scripts {
  fs::path root;
  std::vector<std::string> sources;
  Scripts() {
    std::string pattern = (fs::temp_directory_path() / "ironvale-luahost-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    const fs::path lua = root / "content/AssetsPackage/Lua";
    fs::create_directories(lua / "Mods");
    for (int i = 1; i <= kModules; ++i) {
      std::string src = "local M = {}\n";
      for (int f = 0; src.size() < kSourceBytes; ++f) {
        src += "function M.f" + std::to_string(f) + "(a, b)\n  local t = { x = a, y = b, name = 'field" + std::to_string(f) +
               "' }\n  return t.x * " + std::to_string(f) + " + t.y\nend\n";
      }
      src += "return M\n";
      std::ofstream(lua / "Mods" / ("M" + std::to_string(i) + ".lua")) << src;
      sources.push_back(std::move(src));
    }
    fs::create_directories(lua / "Common");
    std::ofstream(lua / "Common/Main.lua") << "function Update() end\nHotfixMain = { Stop = function() end }\n";
    for (const char* v : {"app_version.bytes", "res_version.bytes", "channel_name.bytes"}) {
      std::ofstream(root / "content" / v) << "1.0.0";
    }
    packer::PackResult r = packer::Pack({root / "content", root / "package", kKey});
    if (!r.Ok()) {
      std::fprintf(stderr, "bench: %s\n", r.error.c_str());
      std::abort();
    }
  }
  ~Scripts() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Scripts& TheScripts() {
  static Scripts scripts;
  return scripts;
}

void BM_PlainLuaLoad(benchmark::State& state) {
  const Scripts& scripts = TheScripts();
  for (auto _ : state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (const std::string& src : scripts.sources) {
      if (luaL_loadbuffer(L, src.data(), src.size(), "module") != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) std::abort();
      lua_pop(L, 1);
    }
    lua_close(L);
  }
  state.counters["modules"] = kModules;
}
BENCHMARK(BM_PlainLuaLoad)->Unit(benchmark::kMillisecond);

class Host final : public engine::Component {};

void BM_HostStartup(benchmark::State& state) {
  Scripts& scripts = TheScripts();
  engine::Log::SetConsoleEcho(false);
  app::UseScriptClasses();  // the host's machines see the app's classes
  engine::EngineConfig config;
  config.usePrefsFile = false;
  config.settings = engine::Settings::FromJson({{"package_dir", (scripts.root / "package").string()},
                                                {"persistent_dir", (scripts.root / "persistent").string()},
                                                {"lua_key", kKey}},
                                               scripts.root / "x.json");
  engine::Engine e(std::move(config));
  auto& manager = *AssetBundles::AssetBundleManager::Instance();
  Host& host = engine::GameObject::Create("host").AddComponent<Host>();
  engine::SequenceHandle init = host.StartCoroutine(manager.Initialize());
  while (e.Sequences().IsRunning(init)) e.Step();
  LuaManager& lua = *LuaManager::Instance();
  manager.SetAssetBundleResident(lua.AssetBundleName(), true);
  AssetBundles::BaseAssetBundleAsyncLoader* loader = manager.LoadAssetBundleAsync(lua.AssetBundleName());
  while (!loader->IsDone()) e.Step();
  loader->Dispose();
  lua.OnInit();

  const std::string requireAll =
      "for i = 1, " + std::to_string(kModules) + " do if not require('Mods.M' .. i).f1 then error('module ' .. i) end end";
  for (auto _ : state) {
    manager.AddAssetBundleAssetsCache(lua.AssetBundleName(), "");
    lua.Restart();  // a new machine; Common.Main on its first require
    auto r = lua.GetLuaEnv()->DoString(requireAll);
    if (!r.Ok()) {
      std::fprintf(stderr, "bench: %s\n", r.error->message.c_str());
      std::abort();
    }
  }
  state.counters["modules"] = kModules;
}
BENCHMARK(BM_HostStartup)->Unit(benchmark::kMillisecond);

// The ratios to the baselines, and the time per run of start-up.
class Reporter : public benchsupport::RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median") ms[r.benchmark_name()] = r.GetAdjustedRealTime();
      auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
    }
    RatioReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ms, rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  reporter.AddPair("BM_XxteaHost", "BM_XxteaReference");
  reporter.AddPair("BM_HostStartup", "BM_PlainLuaLoad");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (double ref = reporter.rates["BM_XxteaReference"], host = reporter.rates["BM_XxteaHost"]; ref > 0 && host > 0) {
    std::printf("XXTEA decryption of 64 KB modules: host %.0f MB/s, reference %.0f MB/s\n", host / 1e6, ref / 1e6);
  }
  if (double host = reporter.ms["BM_HostStartup"], plain = reporter.ms["BM_PlainLuaLoad"]; host > 0) {
    std::printf("Lua host start-up: %.0f us per module (plain Lua compile and run: %.0f us per module), %d modules of 8 KB\n",
                host * 1000.0 / kModules, plain * 1000.0 / kModules, kModules);
  }
  benchmark::Shutdown();
  return 0;
}
