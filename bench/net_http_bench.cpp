// Signed game-server calls against baselines measured in the same run.
//
//   BM_HmacOnlyBaseline   HMAC-SHA256 of an already built signed text of 10 pairs
//   BM_SignTenPairs       the whole signature of a 10-pair dictionary: sort with the
//                         collator, format the pairs, HMAC
//   BM_CurlPosts200       200 concurrent POSTs of pre-signed bodies to a loopback server,
//                         driven by a libcurl multi handle directly
//   BM_GamePosts200       the same 200 calls through GameHttpTool.GamePost (signing,
//                         HttpSender, handles, sequences, engine frames back to back)
//
// After the run the ratios are printed: signing cost over HMAC alone, and the rate of
// the engine's posts as a share of libcurl's.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/http/GameHttpTool.h"
#include "net/http/HttpSignature.h"
#include "support/LoopbackServer.h"

using net::http::GameHttpTool;
using net::http::ParamDictionary;
using net::http::ParamText;

namespace {

// Four benchmarks share one key, one builder of request pairs and one loopback server. The first
// two time signing in memory, while the other two time whole rounds of kPosts requests and end an
// iteration once every completion has been counted. Each reports items processed, which the
// reporter stores by benchmark name as the results are printed. After all runs, main looks the
// rates up by name prefix and divides them.
constexpr int kPosts = 200;
constexpr const char* kKey = "abcdefghij0123456789";

// Only uid and ts depend on the seed: seed 3 gives uid 100003 and ts 1700000003, so each post of a
// round has its own text to sign.
ParamDictionary TenPairs(int seed) {
  ParamDictionary d;
  d.Set("uid", 100000 + seed);
  d.Set("token", "5f2b8c0e9a7d4e1b");
  d.Set("level", 12);
  d.Set("chapter_id", 3);
  d.Set("Score", 98765.25);
  d.Set("useItem", true);
  d.Set("item2", "shield");
  d.Set("ts", int64_t(1700000000) + seed);
  d.Set("device", "ironvale-desktop");
  d.Set("ver", "1.0.3");
  return d;
}

// The server starts on the first call and lives until the process exits. The second static runs
// its lambda once, so the route exists before a caller gets the reference.
testsupport::LoopbackServer& Server() {
  static testsupport::LoopbackServer server;
  static bool routed = [] {
    server.Route("/bench", testsupport::Reply{.body = "ok"});
    return true;
  }();
  (void)routed;
  return server;
}

void BM_HmacOnlyBaseline(benchmark::State& state) {
  net::http::KeyCollator order("en-US");
  net::http::HmacSha256 hmac(kKey);
  ParamDictionary d = TenPairs(1);
  d.Set("cmd", "bench");
  // Built before the loop, so sorting and formatting stay out of the measured time.
  const std::string text = net::http::SignedText(d, kKey, order);
  for (auto _ : state) benchmark::DoNotOptimize(hmac.ComputeHex(text));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HmacOnlyBaseline);

void BM_SignTenPairs(benchmark::State& state) {
  net::http::KeyCollator order("en-US");
  net::http::HmacSha256 hmac(kKey);
  ParamDictionary d = TenPairs(1);
  d.Set("cmd", "bench");
  for (auto _ : state) benchmark::DoNotOptimize(net::http::Sign(d, kKey, hmac, order));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignTenPairs);

// The bodies GamePost would send, built once.
std::vector<std::string> SignedBodies() {
  net::http::KeyCollator order("en-US");
  net::http::HmacSha256 hmac(kKey);
  std::vector<std::string> bodies;
  for (int i = 0; i < kPosts; ++i) {
    ParamDictionary d = TenPairs(i);
    d.Set("cmd", "bench");
    // Sign runs before sig is inserted, so the signature covers cmd and the other pairs but not
    // itself.
    d.Set("sig", net::http::Sign(d, kKey, hmac, order));
    std::string body;
    for (const auto& [k, v] : d) body += k + "=" + ParamText(v) + "&";
    // Drops the "&" left after the last pair; the dictionary is never empty here, so there is
    // always one to drop.
    body.pop_back();
    bodies.push_back(std::move(body));
  }
  return bodies;
}

void BM_CurlPosts200(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::string url = Server().Url("/bench");
  const std::vector<std::string> bodies = SignedBodies();
  // One multi handle serves all iterations, so later rounds can reuse connections from its cache.
  CURLM* multi = curl_multi_init();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  headers = curl_slist_append(headers, "Transfer-Encoding: chunked");
  // A header name with no value makes libcurl leave that header out, so no transfer waits for a
  // 100 Continue reply.
  headers = curl_slist_append(headers, "Expect:");
  // The plus turns the lambda into a plain function pointer, which the variadic curl_easy_setopt
  // needs. Returning the full size matters, since a smaller count aborts the transfer.
  auto discard = +[](char*, size_t size, size_t count, void*) { return size * count; };
  for (auto _ : state) {
    std::vector<CURL*> easies;
    for (const std::string& body : bodies) {
      CURL* h = curl_easy_init();
      curl_easy_setopt(h, CURLOPT_URL, url.c_str());
      curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
      // libcurl keeps this pointer without copying the text, so bodies must outlive the transfers.
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
      curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
      curl_easy_setopt(h, CURLOPT_TIMEOUT, 10L);
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
      curl_multi_add_handle(multi, h);
      easies.push_back(h);
    }
    int done = 0;
    while (done < kPosts) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        // A failed or timed-out transfer is also reported as done, so the loop still ends.
        if (msg->msg == CURLMSG_DONE) ++done;
      }
      if (done < kPosts) curl_multi_poll(multi, nullptr, 0, 1, nullptr);
    }
    for (CURL* h : easies) {
      // An easy handle must leave the multi handle before it is cleaned up.
      curl_multi_remove_handle(multi, h);
      curl_easy_cleanup(h);
    }
  }
  // The easy handles refer to this list, so it is freed after the last of them is gone.
  curl_slist_free_all(headers);
  curl_multi_cleanup(multi);
  state.SetItemsProcessed(state.iterations() * kPosts);
}
// Rates use wall-clock time because the thread sleeps in poll, which CPU time would not count.
BENCHMARK(BM_CurlPosts200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GamePosts200(benchmark::State& state) {
  engine::Log::SetConsoleEcho(false);
  engine::EngineConfig config;
  config.usePrefsFile = false;
  config.settings.Set("game_http_base_url", Server().Url());
  config.settings.Set("game_http_key", kKey);
  engine::Engine e(std::move(config));
  // The library may call this function several times while choosing an iteration count, so each
  // call starts and ends with a reset, the last while the engine still exists.
  GameHttpTool::Reset();
  int failures = 0;
  for (auto _ : state) {
    int done = 0;
    for (int i = 0; i < kPosts; ++i) {
      GameHttpTool::GamePost("bench", std::make_shared<ParamDictionary>(TenPairs(i)), [&](int status, const std::string&) {
        ++done;
        failures += status != 0;
      });
    }
    while (done < kPosts) e.Step();
  }
  if (failures) state.SkipWithError("some posts failed");
  GameHttpTool::Reset();
  state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(BM_GamePosts200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the runs as usual and keeps each one's items per second for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto it = run.counters.find("items_per_second");
      // A repeated name overwrites the earlier rate, so the last run counts.
      if (it != run.counters.end()) rates[run.benchmark_name()] = it->second;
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
  // Matches by prefix because UseRealTime adds a suffix to the reported name. Gives 0 when a
  // benchmark was filtered out, and the checks below then skip its ratio.
  auto rate = [&](const char* prefix) {
    for (const auto& [name, value] : reporter.rates) {
      if (name.rfind(prefix, 0) == 0) return value;
    }
    return 0.0;
  };
  double hmac = rate("BM_HmacOnlyBaseline"), sign = rate("BM_SignTenPairs");
  double curl = rate("BM_CurlPosts200"), game = rate("BM_GamePosts200");
  if (hmac > 0 && sign > 0) {
    // With 500000 HMACs and 200000 signatures per second this prints 5.00 us and 2.50x.
    std::printf("signing 10 pairs: %.2f us each, %.2fx the HMAC alone\n", 1e6 / sign, hmac / sign);
  }
  if (curl > 0 && game > 0) {
    std::printf("200 concurrent posts: %.0f/s through GameHttpTool, %.0f/s with libcurl directly, ratio %.2f\n", game,
                curl, game / curl);
  }
  benchmark::Shutdown();
  return 0;
}
