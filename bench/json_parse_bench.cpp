// The cost of reading an ipc call body as it grows: a POST whose JSON body is one object of
// 1,000 or of 100,000 distinct keys, parsed into a call record as the transport does. Prints
// Google Benchmark's table, then the best processor time per key of each size and their ratio;
// reading is linear when the ratio stays near 1 (the goal is below 2). Processor time, not
// wall time, because the machines it runs on are shared.
//
// usage: json_parse_bench [Google Benchmark options]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bridge/ipc_request.h"

namespace {

constexpr int kSmallKeys = 1'000;
constexpr int kLargeKeys = 100'000;

// {"key0":0,"key1":1,...}
std::vector<uint8_t> object_body(int keys) {
  std::string text = "{";
  for (int i = 0; i < keys; ++i) {
    text += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":" + std::to_string(i);
  }
  text += "}";
  return {text.begin(), text.end()};
}

webhost::SchemeRequest call_request(int keys) {
  return {"POST",
          "ipc://localhost/plugin%3Avelmora-test%7Cecho",
          {{"Content-Type", "application/json"},
           {"Corvane-Invoke-Key", "k3y-0f-th1s-run-abcd"},
           {"Origin", "ipc://localhost"},
           {"Corvane-Callback", "1"},
           {"Corvane-Error", "2"}},
          object_body(keys),
          {}};
}

void ParseCallBody(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const webhost::SchemeRequest request = call_request(keys);
  for (auto _ : state) {
    auto call = bridge::parse_ipc_request(request);
    if (!call) state.SkipWithError(call.message().c_str());
    benchmark::DoNotOptimize(call);
  }
  state.SetItemsProcessed(state.iterations() * keys);
  state.counters["keys"] = keys;
}
// Five runs of each size; the summary takes the best, the one least disturbed by the
// machine's other work.
BENCHMARK(ParseCallBody)
    ->Arg(kSmallKeys)
    ->Arg(kLargeKeys)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// The console table, and the seconds per key of each size for the summary line.
class PerKeyReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const double keys = run.counters.at("keys").value;
      const double per_key = run.cpu_accumulated_time / static_cast<double>(run.iterations) / keys;
      const auto [best, first] = per_key_.try_emplace(static_cast<int>(keys), per_key);
      if (!first) best->second = std::min(best->second, per_key);
    }
  }

  void print_summary() const {
    if (!per_key_.contains(kSmallKeys) || !per_key_.contains(kLargeKeys)) return;
    const double small = per_key_.at(kSmallKeys);
    const double large = per_key_.at(kLargeKeys);
    std::printf(
        "ipc call body parse: %d keys %.1f ns per key; %d keys %.1f ns per key; "
        "ratio %.2f (goal: below 2)\n",
        kSmallKeys, small * 1e9, kLargeKeys, large * 1e9, large / small);
  }

 private:
  std::map<int, double> per_key_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PerKeyReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_summary();
  benchmark::Shutdown();
  return 0;
}
