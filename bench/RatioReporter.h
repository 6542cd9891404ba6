#pragma once
// Console output plus, at the end, each measured benchmark's rate as a ratio to its
// baseline run in the same process: "BM_Tcp/1024" against "BM_Plain/1024" when the pair
// ("BM_Tcp", "BM_Plain") was registered. Ratios above 1 mean faster than the baseline.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void AddPair(std::string measured, std::string baseline) { pairs_.emplace_back(std::move(measured), std::move(baseline)); }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Single runs, and the medians of repeated ones.
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median") runs_[r.benchmark_name()] = r;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios to the baseline in this run (above 1 = faster):\n");
    for (auto& [name, run] : runs_) {
      for (auto& [measured, baseline] : pairs_) {
        // The measured name, then nothing, its arguments ("/...") or its aggregate ("_..."):
        // "BM_SphereCastAll" is not a run of "BM_SphereCast".
        if (name.rfind(measured, 0) != 0) continue;
        const std::string rest = name.substr(measured.size());
        if (!rest.empty() && rest[0] != '/' && rest[0] != '_') continue;
        std::string other = baseline + rest;
        auto it = runs_.find(other);
        if (it == runs_.end()) continue;
        PrintRatio(name, other, run, it->second);
      }
    }
  }

 private:
  static double Rate(const Run& r, const char* counter) {
    auto it = r.counters.find(counter);
    return it == r.counters.end() ? 0 : double(it->second);
  }
  static void PrintRatio(const std::string& name, const std::string& other, const Run& a, const Run& b) {
    double items = Rate(b, "items_per_second") > 0 ? Rate(a, "items_per_second") / Rate(b, "items_per_second") : 0;
    double bytes = Rate(b, "bytes_per_second") > 0 ? Rate(a, "bytes_per_second") / Rate(b, "bytes_per_second") : 0;
    if (items == 0 && bytes == 0) {
      // No rates: compare the time per iteration.
      items = b.GetAdjustedRealTime() / a.GetAdjustedRealTime();
    }
    std::printf("  %-40s / %-40s items %.2f", name.c_str(), other.c_str(), items);
    if (bytes > 0) std::printf("  bytes %.2f", bytes);
    std::printf("\n");
  }

  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, Run> runs_;
};

}  // namespace benchsupport
