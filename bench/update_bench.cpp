// The resource updater's download phase against libcurl fetching the same files, in the
// same run, from the same loopback server:
//
//   BM_CurlFiveAtATime   40 bundle files of 1 MB fetched into memory by one curl multi
//                        handle, five transfers at a time
//   BM_UpdateDownload    a launch whose server has those 40 bundles changed: from
//                        "Updating..." to "Preparing resources..." (downloads, hash
//                        checks, the fail key saved, the files written through the
//                        atomic writer, each on the disk before it counts as finished),
//                        with the engine stepped back to back; the launch before and the
//                        resource re-initialisation after are outside the timing
//   BM_UpdateDownloadInMemory  the same with the persistent folder in /dev/shm, where the
//                        flush costs nothing: the host's own overhead
//
// Both report bytes per second over the bundle files; the run ends with their ratio
// (aim: at least 0.8).

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "app/ScriptClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Widgets.h"
#include "launch/AssetBundleUpdater.h"
#include "launch/LaunchScene.h"
#include "launch/UINoticeTip.h"
#include "packer/Packer.h"
#include "services/ThreadUtil.h"
#include "support/LoopbackServer.h"
#include "support/StaticFiles.h"

using launch::AssetBundleUpdater;
using launch::UINoticeTip;
using services::ThreadUtil;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Both packs, the URL list and the byte total follow from this count, and 40 bundles are enough to
// refill the five transfer slots 35 times.
constexpr int kBundles = 40;
// The size of the raw data put into one bundle. Throughput uses the packed files' measured sizes
// instead, since packing may change the length.
constexpr size_t kBundleBytes = 1024 * 1024;
// Used twice: the packer gets it when the content is built, and the launched engine gets it as its
// lua_key setting. The two must agree.
constexpr const char* kKey = "Ir0nVale#Tank";

// The temporary stream is destroyed at the end of its statement, so the file is closed before the
// function returns and the packer can read it at once.
void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A package with 40 data bundles, and a served version in which all 40 changed.
struct Setup {
  // A unique scratch folder holding the raw content, both packs and, in the disk form, the
  // persistent folders. It is deleted as a whole at the end.
  fs::path root;
  testsupport::LoopbackServer server;
  std::vector<std::string> urls;
  // The size on disk of the served bundles, which is what one iteration of either kind of
  // benchmark is credited with.
  uint64_t bytes = 0;

  // Packing comes first because the served folder and the file sizes read below depend on its
  // output. The seeds 1 and 2 give every bundle different bytes in the two packs.
  Setup() {
    std::string pattern = (fs::temp_directory_path() / "ironvale-bench-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer,
    // and the pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    Pack("package", 1, "1.0.0");
    Pack("served", 2, "1.0.1");
    testsupport::ServeFolder(server, "/res/AssetBundles/", root / "served/AssetBundles");
    // NeedVersion equals the app version written into both packs, so only the resource version
    // differs, 1.0.0 against 1.0.1.
    server.Route("/release/res_version.txt",
                 testsupport::Reply{.body = R"({"NeedVersion":"1.0.0","Url":")" + server.Url("/res/") +
                                            R"(","NetCheckSwitch":"1,1,1"})"});
    for (int b = 0; b < kBundles; ++b) {
      std::string name = "data/b" + std::to_string(b) + ".assetbundle";
      urls.push_back(server.Url("/res/AssetBundles/" + name));
      // This form of file_size throws if the file is missing, so a bundle name that doesn't match
      // the packer's output stops the run here rather than skewing the total.
      bytes += fs::file_size(root / "served/AssetBundles" / name);
    }
  }
  // The server stops before the folder it serves is removed. The error_code form reports a failed
  // removal without throwing from the destructor.
  ~Setup() {
    server.Stop();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void Pack(const std::string& out, int seed, const std::string& resVersion) {
    fs::path content = root / ("content-" + out);
    const std::string demo = IRONVALE_DEMO_CONTENT;
    for (const char* prefab : {"UI/Prefabs/View/UILaunch.prefab", "UI/Prefabs/Common/UINoticeTip.prefab"}) {
      fs::create_directories((content / "AssetsPackage" / prefab).parent_path());
      fs::copy_file(fs::path(demo) / "AssetsPackage" / prefab, content / "AssetsPackage" / prefab);
    }
    Write(content / "AssetsPackage/Lua/Common/Main.lua", "function Update() end\n");
    Write(content / "AssetsPackage/Lua/Hotfix/HotfixMain.lua",
          "HotfixMain = {}\nfunction HotfixMain.Start() end\nfunction HotfixMain.Stop() end\n");
    Write(content / "AssetsPackage/Lua/GameMain.lua", "GameMain = {}\nfunction GameMain.Start() end\n");
    // The generator's state must not be zero, or it would stay zero for ever; the seeds 1 and 2
    // both give a non-zero start. It is declared outside the loop so that it runs on from bundle
    // to bundle, making their contents differ, while a given seed repeats the same bytes in every
    // run.
    uint64_t x = 0x9E3779B97F4A7C15ull * uint64_t(seed);
    for (int b = 0; b < kBundles; ++b) {
      std::string data(kBundleBytes, '\0');
      for (char& c : data) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        c = char(x);
      }
      Write(content / "AssetsPackage/Data" / ("B" + std::to_string(b)) / "blob.bytes", data);
    }
    Write(content / "app_version.bytes", "1.0.0");
    Write(content / "res_version.bytes", resVersion);
    Write(content / "channel_name.bytes", "Test");
    packer::PackResult r = packer::Pack({content, root / out, kKey});
    if (!r.Ok()) {
      std::fprintf(stderr, "bench: %s\n", r.error.c_str());
      std::abort();
    }
  }
};

// Built on the first call and shared by all the benchmarks, so packing happens once. It falls
// outside the figures because only times set by hand are counted.
Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// libcurl treats any return value other than the number of bytes it passed as a write error and
// fails the transfer.
size_t Collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

void BM_CurlFiveAtATime(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    auto start = Clock::now();
    CURLM* multi = curl_multi_init();
    // Sized in full before any transfer starts, because each handle keeps a pointer to its own
    // element and growing the vector would move them.
    std::vector<std::string> bodies(s.urls.size());
    size_t next = 0, done = 0;
    int running = 0;
    // Callers must check that next is below the number of URLs, since it indexes both vectors
    // unchecked.
    auto add = [&] {
      CURL* h = curl_easy_init();
      curl_easy_setopt(h, CURLOPT_URL, s.urls[next].c_str());
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
      curl_easy_setopt(h, CURLOPT_WRITEDATA, &bodies[next]);
      // A larger receive buffer can take fewer socket reads per file. The value is a long because
      // this option is read as one from variadic arguments.
      curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 256L * 1024L);
      curl_multi_add_handle(multi, h);
      ++next;
    };
    while (next < s.urls.size() && next < 5) add();
    while (done < s.urls.size()) {
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        if (msg->data.result != CURLE_OK) state.SkipWithError("a transfer failed");
        curl_multi_remove_handle(multi, msg->easy_handle);
        curl_easy_cleanup(msg->easy_handle);
        ++done;
        // Each finished transfer is replaced at once: the first 35 completions start a new one,
        // and the last five only drain.
        if (next < s.urls.size()) add();
      }
      // Waits for socket activity for at most 10 ms instead of spinning, and is skipped after the
      // last file so that no idle wait enters the time.
      if (done < s.urls.size()) curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    }
    curl_multi_cleanup(multi);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    benchmark::DoNotOptimize(bodies);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * s.bytes));
}

// Gives an empty string while the updater, its status node or the text is absent, so polling can
// begin before the scene has built them.
std::string Status() {
  AssetBundleUpdater* u = engine::Engine::Current().FindObjectOfType<AssetBundleUpdater>(true);
  engine::Transform* t = u ? u->GetTransform().Find(AssetBundleUpdater::kStatusPath) : nullptr;
  engine::Text* text = t ? t->GetGameObject().GetComponent<engine::Text>() : nullptr;
  return text ? text->PlainText() : std::string();
}

// Presses the dialog's second button when one is showing, so that a launch waiting for an answer
// can go on unattended.
void AnswerDialog(engine::Engine& e) {
  UINoticeTip* tip = e.FindObjectOfType<UINoticeTip>(true);
  if (!tip || !tip->IsShowing() || !tip->ViewObject()) return;
  if (engine::Transform* b = tip->ViewObject()->GetTransform().Find("ContentRoot/ButtonTwo/Button")) {
    b->GetGameObject().GetComponent<engine::Button>()->Press();
  }
}

// Steps until the status reads `status`; false after 60 s.
bool StepUntilStatus(engine::Engine& e, const std::string& status) {
  // The deadline is checked between frames, so one long step can overrun it. A status that already
  // matches returns true without stepping.
  auto deadline = Clock::now() + std::chrono::seconds(60);
  while (Status() != status) {
    if (Clock::now() > deadline) return false;
    AnswerDialog(e);
    e.Step();
  }
  return true;
}

// The persistent folder on the temporary folder's disk, or (second form) in memory, where
// flushing the written bundles costs nothing and the host's own overhead shows.
void UpdateDownload(benchmark::State& state, const fs::path& persistentRoot) {
  Setup& s = TheSetup();
  app::UseScriptClasses();
  engine::Log::SetConsoleEcho(false);
  int run = 0;
  double frames = 0;
  for (auto _ : state) {
    // A fresh folder for each launch, so files downloaded by an earlier iteration can't spare this
    // one the work.
    fs::path persistent = persistentRoot / ("ironvale-bench-persistent" + std::to_string(run++));
    nlohmann::json doc = {{"package_dir", (s.root / "package").string()},
                          {"persistent_dir", persistent.string()},
                          {"lua_key", kKey},
                          {"startup_url_release", s.server.Url("/release")}};
    engine::EngineConfig config;
    config.settings = engine::Settings::FromJson(doc, s.root / "ironvale.json");
    auto e = std::make_unique<engine::Engine>(std::move(config));
    ThreadUtil::InitMainThread();
    launch::RegisterLaunchScene(*e);
    e->LoadScene(launch::kFirstSceneName);
    if (!StepUntilStatus(*e, "Updating...")) {
      state.SkipWithError("the update did not start");
      break;
    }
    // The clock starts once the status has been seen, leaving engine creation and scene loading
    // out. The status look-ups and dialog checks between frames are inside the timing.
    auto start = Clock::now();
    int64_t frame0 = e->Clock().frameCount;
    if (!StepUntilStatus(*e, "Preparing resources...")) {
      state.SkipWithError("the download phase did not end");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    frames += double(e->Clock().frameCount - frame0);
    for (int i = 0; i < 5; ++i) e->Step();
    // The engine goes before its persistent folder is deleted, so nothing it owns is still using
    // the files.
    e.reset();
    std::error_code ec;
    fs::remove_all(persistent, ec);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * s.bytes));
  state.counters["frames"] = frames / double(state.iterations());
}

void BM_UpdateDownload(benchmark::State& state) { UpdateDownload(state, TheSetup().root); }
void BM_UpdateDownloadInMemory(benchmark::State& state) {
  std::error_code ec;
  // The error_code form returns false where the folder can't be examined, so the benchmark is
  // skipped instead of throwing.
  if (!fs::is_directory("/dev/shm", ec)) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  UpdateDownload(state, "/dev/shm");
}

// Manual time makes the reported figures come from SetIterationTime alone. Five iterations fetch
// 200 files per repetition.
BENCHMARK(BM_CurlFiveAtATime)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);
BENCHMARK(BM_UpdateDownload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);
BENCHMARK(BM_UpdateDownloadInMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchsupport::RatioReporter reporter;
  // Both update benchmarks are compared with the same curl baseline. The pairs are matched by
  // name, so renaming a benchmark function means changing its string here.
  reporter.AddPair("BM_UpdateDownload", "BM_CurlFiveAtATime");
  reporter.AddPair("BM_UpdateDownloadInMemory", "BM_CurlFiveAtATime");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
