// The resource updater's main-thread work on a resource server of 100,000 bundles, every
// one changed, against reading the same texts line by line, in the same run:
//
//   BM_ReadSizeListLines     the size list (100,000 "name,kilobytes" lines) split into
//                            lines, each size parsed and summed: the least any reading
//                            of it costs
//   BM_SumDownloadSizes      AssetBundleUpdater::SumDownloadSizes of that list for the
//                            100,000 names to download
//   BM_ReadManifestLines     the server manifest's text (its JSON, a field a line) split
//                            into lines
//   BM_LoadManifest          the server manifest from its downloaded bundle bytes, as
//                            the updater loads it (open the bundle, decode, index)
//   BM_CompareTo             the installed manifest against the server's
//   BM_ReadBothTextsLines    both baselines one after the other
//   BM_CheckToPrompt         everything between the server manifest's arrival and the
//                            size prompt: load it, compare, drop empty names, sum the
//                            sizes
//
// Each reports bundles per second; the run ends with each measured one's ratio to its
// baseline. Before the lookups by table, CompareTo and the size sum searched a list per
// name: about two minutes for these lists.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "RatioReporter.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/crypto/Hash128.h"
#include "launch/AssetBundleUpdater.h"
#include "resources/Manifest.h"

using launch::AssetBundleUpdater;

namespace {

using AssetBundles::Manifest;
using engine::AssetBundleManifest;

constexpr int kBundles = 100000;
constexpr int kShared = 100;  // bundles that the others depend on

std::string Name(int i) { return fmt::format("data/d{:03}/b{:06}.assetbundle", i % 997, i); }

std::shared_ptr<const std::string> ManifestBundleBytes(const std::vector<AssetBundleManifest::Entry>& entries) {
  engine::BundleWriter writer;
  writer.Add(std::string(AssetBundleManifest::kAssetName), AssetBundleManifest::Serialize(entries));
  engine::Result<std::string> bytes = writer.Finish();
  if (!bytes) {
    std::fprintf(stderr, "bench: %s\n", bytes.Error().c_str());
    std::abort();
  }
  return std::make_shared<const std::string>(*std::move(bytes));
}

// Two builds of the same 100,000 bundles, every content changed; a tenth of them depend
// on one of the shared bundles.
struct Lists {
  std::unique_ptr<engine::Engine> engine;
  std::string manifestText;                       // the server manifest's JSON
  std::shared_ptr<const std::string> serverBytes;  // its bundle, as downloaded
  Manifest installed;
  std::string sizeList;
  std::vector<std::string> names;  // what the updater downloads: every bundle

  Lists() {
    engine::Log::SetConsoleEcho(false);
    engine::EngineConfig config;
    config.usePrefsFile = false;
    engine = std::make_unique<engine::Engine>(std::move(config));
    std::vector<AssetBundleManifest::Entry> mine, theirs;
    for (int i = 0; i < kBundles; ++i) {
      const std::string name = i < kShared ? fmt::format("shared/s{:03}.assetbundle", i) : Name(i);
      std::vector<std::string> deps;
      if (i >= kShared && i % 10 == 0) deps.push_back(fmt::format("shared/s{:03}.assetbundle", i % kShared));
      mine.push_back({name, "", engine::Hash128::Of(name + "1"), deps});
      theirs.push_back({name, "", engine::Hash128::Of(name + "2"), deps});
      sizeList += fmt::format("{},{}\r\n", name, 1 + i % 4096);
      names.push_back(name);
    }
    manifestText = AssetBundleManifest::Serialize(theirs);
    serverBytes = ManifestBundleBytes(theirs);
    installed.LoadFromAssetBundle(engine::AssetBundle::LoadFromMemory(ManifestBundleBytes(mine), "AssetBundles"));
    if (installed.Length() != kBundles) std::abort();
  }
};

Lists& TheLists() {
  static Lists lists;
  return lists;
}

int64_t ReadLines(std::string_view text, bool parseSizes) {
  int64_t total = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!parseSizes) {
      total += int64_t(line.size());
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t comma = line.find(',');
    int32_t size = 0;
    if (comma != std::string_view::npos) std::from_chars(line.data() + comma + 1, line.data() + line.size(), size);
    total += size;
  }
  return total;
}

std::shared_ptr<Manifest> LoadServerManifest(const Lists& l) {
  auto server = std::make_shared<Manifest>();
  std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromMemory(l.serverBytes, "AssetBundles");
  server->LoadFromAssetBundle(bundle);
  bundle->Unload(false);
  return server;
}

void BM_ReadSizeListLines(benchmark::State& state) {
  Lists& l = TheLists();
  for (auto _ : state) benchmark::DoNotOptimize(ReadLines(l.sizeList, true));
  state.SetItemsProcessed(state.iterations() * kBundles);
}

void BM_SumDownloadSizes(benchmark::State& state) {
  Lists& l = TheLists();
  for (auto _ : state) benchmark::DoNotOptimize(AssetBundleUpdater::SumDownloadSizes(l.sizeList, l.names));
  state.SetItemsProcessed(state.iterations() * kBundles);
}

void BM_ReadManifestLines(benchmark::State& state) {
  Lists& l = TheLists();
  for (auto _ : state) benchmark::DoNotOptimize(ReadLines(l.manifestText, false));
  state.SetItemsProcessed(state.iterations() * kBundles);
}

void BM_LoadManifest(benchmark::State& state) {
  Lists& l = TheLists();
  for (auto _ : state) {
    std::shared_ptr<Manifest> server = LoadServerManifest(l);
    if (server->Length() != kBundles) state.SkipWithError("the server manifest did not load");
  }
  state.SetItemsProcessed(state.iterations() * kBundles);
}

void BM_CompareTo(benchmark::State& state) {
  Lists& l = TheLists();
  std::shared_ptr<Manifest> server = LoadServerManifest(l);
  for (auto _ : state) {
    std::vector<std::string> changed = l.installed.CompareTo(*server);
    if (changed.size() != size_t(kBundles)) state.SkipWithError("not every bundle compared as changed");
  }
  state.SetItemsProcessed(state.iterations() * kBundles);
}

void BM_ReadBothTextsLines(benchmark::State& state) {
  Lists& l = TheLists();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadLines(l.manifestText, false));
    benchmark::DoNotOptimize(ReadLines(l.sizeList, true));
  }
  state.SetItemsProcessed(state.iterations() * kBundles);
}

void BM_CheckToPrompt(benchmark::State& state) {
  Lists& l = TheLists();
  for (auto _ : state) {
    std::shared_ptr<Manifest> server = LoadServerManifest(l);
    std::vector<std::string> needDownloadList = l.installed.CompareTo(*server);
    std::erase_if(needDownloadList, [](const std::string& n) { return n.empty(); });
    const int32_t kb = AssetBundleUpdater::SumDownloadSizes(l.sizeList, needDownloadList);
    if (needDownloadList.size() != size_t(kBundles) || kb <= 0) state.SkipWithError("wrong download list or size");
  }
  state.SetItemsProcessed(state.iterations() * kBundles);
}

BENCHMARK(BM_ReadSizeListLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumDownloadSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadManifestLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadManifest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareTo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBothTextsLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckToPrompt)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::RatioReporter reporter;
  reporter.AddPair("BM_SumDownloadSizes", "BM_ReadSizeListLines");
  reporter.AddPair("BM_LoadManifest", "BM_ReadManifestLines");
  reporter.AddPair("BM_CompareTo", "BM_ReadManifestLines");
  reporter.AddPair("BM_CheckToPrompt", "BM_ReadBothTextsLines");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
