// Loading bundles through the asset bundle manager against plain file reads, in the
// same run.
//
//   BM_PlainReads          reading the 200 bundle files (about 100 KB each) whole
//   BM_ManagerLoads        loading the same 200 bundles from the persistent folder
//                          through AssetBundleManager, every asset cached, loaders
//                          disposed; the asset cache is cleared before each pass
//
// Both report bytes per second over the bundle files; the run ends with their ratio
// (aim: at least 0.5) and the number of operation objects made during steady loading
// (aim: 0).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/AtomicFile.h"
#include "packer/Packer.h"
#include "resources/AssetBundleManager.h"

namespace {

namespace fs = std::filesystem;
using AssetBundles::AssetBundleManager;

constexpr int kBundles = 200;
constexpr int kAssetsPerBundle = 4;
// Four assets of 25 * 1024 bytes give 102,400 bytes of payload a bundle, so 200 bundles carry
// 20,480,000 bytes before whatever packing adds.
constexpr size_t kAssetBytes = 25 * 1024;

// Bundles of incompressible assets, so that each file is about 100 KB.
struct Content {
  fs::path root;
  std::vector<fs::path> files;
  std::vector<std::string> names;
  std::vector<std::string> assetPaths;
  uint64_t bytes = 0;

  // Writes the source assets, packs them, then records the packed files and their total size. Any
  // failure to make the folder or pack it aborts, since neither benchmark has anything to read
  // without the bundles.
  Content() {
    std::string pattern = (fs::temp_directory_path() / "ironvale-bench-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so pattern holds the real path only after
    // this call.
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    // A fixed, nonzero xorshift state: zero would stay zero for ever. It carries on from asset to
    // asset, so their contents differ, yet every run writes the same bytes.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int b = 0; b < kBundles; ++b) {
      fs::path folder = root / "content/AssetsPackage/Bench" / ("B" + std::to_string(b));
      fs::create_directories(folder);
      for (int a = 0; a < kAssetsPerBundle; ++a) {
        std::string data(kAssetBytes, '\0');
        for (char& c : data) {
          x ^= x << 13, x ^= x >> 7, x ^= x << 17;
          c = char(x);
        }
        std::ofstream(folder / ("Asset" + std::to_string(a) + ".bytes"), std::ios::binary) << data;
        // Relative to AssetsPackage, with the case kept: b = 3, a = 1 gives Bench/B3/Asset1.bytes,
        // the key later looked up in the asset cache.
        assetPaths.push_back("Bench/B" + std::to_string(b) + "/Asset" + std::to_string(a) + ".bytes");
      }
      // Lower case, unlike the folder: B3 becomes bench/b3.assetbundle. The name has to match a
      // file Pack wrote, because file_size below throws when there is none.
      names.push_back("bench/b" + std::to_string(b) + ".assetbundle");
    }
    for (const char* v : {"app_version.bytes", "res_version.bytes", "channel_name.bytes"}) {
      std::ofstream(root / "content" / v) << "1.0.0";
    }
    packer::PackResult r = packer::Pack({root / "content", root / "persistent", "Ir0nVale#Tank"});
    if (!r.Ok()) {
      std::fprintf(stderr, "bench: %s\n", r.error.c_str());
      std::abort();
    }
    for (const std::string& n : names) {
      files.push_back(root / "persistent/AssetBundles" / n);
      bytes += fs::file_size(files.back());
    }
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~Content() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// Built on first use, so the benchmarks and main share one set of bundles; its folder is removed
// when the program's statics are destroyed.
Content& TheContent() {
  static Content content;
  return content;
}

void BM_PlainReads(benchmark::State& state) {
  Content& c = TheContent();
  std::string buffer;
  for (auto _ : state) {
    for (const fs::path& f : c.files) {
      buffer = *engine::ReadWholeFile(f);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations() * c.bytes));
}
BENCHMARK(BM_PlainReads)->Unit(benchmark::kMillisecond);

// An empty component, there only to have something to start the manager's coroutine on.
class Host final : public engine::Component {};

// Set by BM_ManagerLoads and printed by main. The library may call a benchmark several times while
// it settles the iteration count; each call overwrites this, so the last one counts.
size_t operationsMadeWhileSteady = 0;

void BM_ManagerLoads(benchmark::State& state) {
  Content& c = TheContent();
  engine::Log::SetConsoleEcho(false);
  engine::EngineConfig config;
  config.usePrefsFile = false;
  config.settings = engine::Settings::FromJson(
      {{"package_dir", (c.root / "package").string()}, {"persistent_dir", (c.root / "persistent").string()}}, c.root / "x.json");
  engine::Engine e(std::move(config));
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  Host& host = engine::GameObject::Create("host").AddComponent<Host>();
  // The coroutine advances only as the engine steps, so the loop below drives it to its end before
  // any bundle is requested.
  engine::SequenceHandle init = host.StartCoroutine(manager.Initialize());
  while (e.Sequences().IsRunning(init)) e.Step();

  std::vector<AssetBundles::BaseAssetBundleAsyncLoader*> loaders;
  auto pass = [&] {
    // Also gives the lookups at the end of the pass their meaning: an asset left from the pass
    // before would satisfy them without being loaded.
    manager.ClearAssetsCache();
    loaders.clear();
    // All 200 requests are made before the first step, so the manager works on them together
    // rather than one by one.
    for (const std::string& n : c.names) loaders.push_back(manager.LoadAssetBundleAsync(n));
    while (manager.IsProcessRunning()) e.Step();
    // Each loader is checked before Dispose and not used after it; the next pass clears the
    // pointers before asking for new ones.
    for (auto* l : loaders) {
      if (!l->IsDone() || !l->assetBundle) std::abort();
      l->Dispose();
    }
    // The assets must outlive their loaders, so the cache is read after the disposals. These 800
    // lookups are part of the timed pass.
    for (const std::string& path : c.assetPaths) {
      if (!manager.GetAssetCache(path)) std::abort();
    }
  };
  pass();  // the pools reach their peak
  // These counts run on from the start, so only a difference between two readings tells what the
  // timed passes made.
  auto made = [] {
    return AssetBundles::ResourceWebRequester::CreatedCount() + AssetBundles::AssetBundleAsyncLoader::CreatedCount() +
           AssetBundles::AssetAsyncLoader::CreatedCount();
  };
  const size_t before = made();
  for (auto _ : state) pass();
  operationsMadeWhileSteady = made() - before;
  state.SetBytesProcessed(int64_t(state.iterations() * c.bytes));
  state.counters["bundles"] = kBundles;
}
BENCHMARK(BM_ManagerLoads)->Unit(benchmark::kMillisecond);

// Keeps the console output and remembers each run's bytes per second.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // SetBytesProcessed is what puts bytes_per_second among the counters. A later run of the same
  // name replaces the earlier rate.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A benchmark left out by a command line filter has no entry, and operator[] then yields 0,
  // which skips the summary instead of dividing by zero.
  double plain = reporter.rates["BM_PlainReads"], manager = reporter.rates["BM_ManagerLoads"];
  if (plain > 0 && manager > 0) {
    std::printf("manager loads / plain reads: %.2f (%d bundles, %.0f KB on average)\n", manager / plain, kBundles,
                double(TheContent().bytes) / kBundles / 1024.0);
    std::printf("operation objects made during steady loading: %zu\n", operationsMadeWhileSteady);
  }
  benchmark::Shutdown();
  return 0;
}
