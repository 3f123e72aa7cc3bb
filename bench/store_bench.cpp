// Costs of the save store: reads served from memory and writes committed to the file.
//   qm_bench_store_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The store file goes in a fresh folder under the system temp folder (a real disk here, as
// the player's data folder is), or under $QM_BENCH_DIR when set.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/store/key_value_store.h"
#include "platform/log.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

// A store of a typical size (a few hundred keys, as a finished game has) in its own folder.
class BenchStore {
 public:
  BenchStore() {
    const char* base = std::getenv("QM_BENCH_DIR");
    dir_ = (base ? fs::path(base) : fs::temp_directory_path()) /
           ("qm-bench-store-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(dir_);
    qm::RuntimeOptions options;
    options.dataDir = dir_;
    runtime_ = std::make_unique<qm::Runtime>(options);
    kv_ = &qm::AddStoreService(*runtime_);
    for (int i = 0; i < 300; ++i) kv_->SetInt("level/" + std::to_string(i) + "/stars", i % 4);
    kv_->SetInt("coins", 1250);
    kv_->SetString("skin", "golden-beetle");
  }
  ~BenchStore() {
    runtime_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  qm::KeyValueStore& kv() { return *kv_; }

 private:
  static inline int counter_ = 0;
  fs::path dir_;
  std::unique_ptr<qm::Runtime> runtime_;
  qm::KeyValueStore* kv_ = nullptr;
};

void BM_ReadIntHit(benchmark::State& state) {
  BenchStore s;
  for (auto _ : state) benchmark::DoNotOptimize(s.kv().GetInt("coins"));
}
BENCHMARK(BM_ReadIntHit);

// What the game pays: the qm::store function finds the runtime's store first.
void BM_ReadIntHitThroughRuntime(benchmark::State& state) {
  BenchStore s;
  for (auto _ : state) benchmark::DoNotOptimize(qm::store::GetInt("level/120/stars"));
}
BENCHMARK(BM_ReadIntHitThroughRuntime);

void BM_ReadStringHit(benchmark::State& state) {
  BenchStore s;
  for (auto _ : state) benchmark::DoNotOptimize(qm::store::GetString("skin"));
}
BENCHMARK(BM_ReadStringHit);

void BM_CommittedIntWrite(benchmark::State& state) {
  BenchStore s;
  int coins = 0;
  for (auto _ : state) {
    if (!s.kv().SetInt("coins", ++coins)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_CommittedIntWrite)->Unit(benchmark::kMicrosecond);

void BM_CommittedStringWrite(benchmark::State& state) {
  BenchStore s;
  std::string skin = "skin-00000000";
  int n = 0;
  for (auto _ : state) {
    skin.replace(5, 8, std::to_string(10000000 + (++n % 10000000)));
    if (!s.kv().SetString("skin", skin)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_CommittedStringWrite)->Unit(benchmark::kMicrosecond);

// A tool run's whole use of its store: a new file in a fresh folder, the three writes of one
// attempt (level, first draw, next level), closed. Durable is what the player's folder pays;
// Scratch what sim and shot pay in their private throwaway folder.
void BM_ToolRunStore(benchmark::State& state) {
  const auto access = static_cast<qm::StoreAccess>(state.range(0));
  const char* base = std::getenv("QM_BENCH_DIR");
  const fs::path dir = (base ? fs::path(base) : fs::temp_directory_path()) /
                       ("qm-bench-tool-store-" + std::to_string(getpid()));
  for (auto _ : state) {
    fs::remove_all(dir);
    {
      auto kv = qm::KeyValueStore::Open(qm::StoreFileIn(dir), access);
      if (!kv->SetInt("current_Level", 1) || !kv->SetInt("start_game", 1) ||
          !kv->SetInt("current_Level", 2))
        state.SkipWithError("write failed");
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_ToolRunStore)
    ->Arg(static_cast<int>(qm::StoreAccess::Durable))
    ->Arg(static_cast<int>(qm::StoreAccess::Scratch))
    ->ArgName("scratch")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
