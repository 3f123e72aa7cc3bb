// Level play costs: whole attempts of the shipped maps, map loading, stroke points, turning
// a long line physical, and the worst frame while a long line lands among cars.
//
//   build/bench/qm_bench_level_bench --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_setup.h"
#include "app/level_session.h"
#include "data/user_data.h"
#include "drawing/line.h"
#include "engine/physics/physics_world.h"
#include "level/game_controller.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/time.h"

namespace qm {
namespace {

using Clock = std::chrono::steady_clock;

struct Quiet {
  Quiet() { log::SetStderrLevel(log::Level::Error); }
} quiet;

// One whole attempt of map N with its recorded solution, as `sim` plays it: building the
// session, waiting for drawing, drawing, running to the outcome and tearing the session
// down. times_real_time is game seconds over that wall time; run_times_real_time leaves out
// building and tearing down; build_ms and teardown_ms are those two alone.
void BM_WholeAttempt(benchmark::State& state) {
  const int map = static_cast<int>(state.range(0));
  std::string error;
  auto stroke = LoadStroke(SolutionFile(map), error);
  if (!stroke) {
    state.SkipWithError(error.c_str());
    return;
  }
  double gameSeconds = 0, wallSeconds = 0, runSeconds = 0, buildSeconds = 0, teardownSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto session = std::make_unique<LevelSession>(map + 1);
    const auto t1 = Clock::now();
    const double before = time::Now();
    AttemptResult r = session->Play(*stroke, 20);
    benchmark::DoNotOptimize(r);
    gameSeconds += time::Now() - before;
    const auto t2 = Clock::now();
    session.reset();
    const auto t3 = Clock::now();
    const double wall = std::chrono::duration<double>(t3 - t0).count();
    state.SetIterationTime(wall);
    wallSeconds += wall;
    buildSeconds += std::chrono::duration<double>(t1 - t0).count();
    runSeconds += std::chrono::duration<double>(t2 - t1).count();
    teardownSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["times_real_time"] = gameSeconds / wallSeconds;
  state.counters["run_times_real_time"] = gameSeconds / runSeconds;
  state.counters["build_ms"] = buildSeconds / n * 1e3;
  state.counters["teardown_ms"] = teardownSeconds / n * 1e3;
}
BENCHMARK(BM_WholeAttempt)
    ->DenseRange(0, 9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Share of the frames' cost spent outside Box2D's own step, from the release of the recorded
// solution to the outcome, on every shipped map: share_NN per map (the median over the
// iterations: a busy machine's pauses land in one run, not in all) and the largest of them.
// The goal is a largest share of at most 0.15.
void BM_FrameOverhead(benchmark::State& state) {
  std::vector<Stroke> strokes;
  for (int map = 0;; ++map) {
    if (!std::filesystem::exists(SolutionFile(map))) break;
    std::string error;
    auto stroke = LoadStroke(SolutionFile(map), error);
    if (!stroke) {
      state.SkipWithError(error.c_str());
      return;
    }
    strokes.push_back(*stroke);
  }
  std::vector<std::vector<double>> shares(strokes.size());
  for (auto _ : state) {
    double wall = 0;
    for (size_t map = 0; map < strokes.size(); ++map) {
      LevelSession session(static_cast<int>(map) + 1);
      session.WaitUntilDrawAllowed();
      session.Draw(strokes[map]);
      PhysicsWorld* world = PhysicsWorld::Current();
      const double stepBefore = world->stats().simulateSeconds;
      const auto t0 = Clock::now();
      AttemptResult r = session.RunToOutcome(20);
      benchmark::DoNotOptimize(r);
      const double frames = std::chrono::duration<double>(Clock::now() - t0).count();
      const double step = world->stats().simulateSeconds - stepBefore;
      wall += frames;
      shares[map].push_back((frames - step) / step);
    }
    state.SetIterationTime(wall);
  }
  double largest = 0;
  for (size_t map = 0; map < strokes.size(); ++map) {
    std::vector<double>& v = shares[map];
    std::sort(v.begin(), v.end());
    const double median = v[v.size() / 2];
    char name[16];
    std::snprintf(name, sizeof name, "share_%02zu", map);
    state.counters[name] = median;
    largest = std::max(largest, median);
  }
  state.counters["largest_share"] = largest;
}
BENCHMARK(BM_FrameOverhead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// LoadMap of map 00 (destroying the previous map and building the next), without the
// first physics step. Arg 0: warm, the map and its prefabs come from the cache of checked
// files; arg 1: cold, every file is read and checked again, as the first load of a process.
void BM_LoadMap(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  LevelSession session(1);
  session.WaitUntilDrawAllowed();
  GameController* gc = GameController::Instance();
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      resources::ClearCache();
      state.ResumeTiming();
    }
    gc->LoadMap();
    state.PauseTiming();
    session.runtime().Frame();  // let the map settle into the physics world
    state.ResumeTiming();
  }
  state.SetLabel(cold ? "cold" : "warm");
}
BENCHMARK(BM_LoadMap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A line far from everything, fed straight from a template.
Line& NewLine(Vec2 at) {
  PrefabPtr prefab = resources::LoadPrefab("Prefabs/Line");
  return *prefab->InstantiateAs<Line>({at.x, at.y, 0});
}

// Accepting one point of a long stroke, measured at the stroke's end: flat means the cost
// does not grow with the points already drawn.
void BM_StrokePoint(benchmark::State& state) {
  const int before = static_cast<int>(state.range(0));
  RuntimeOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / "qm-bench-stroke";
  auto runtime = CreateGameRuntime(options);
  for (auto _ : state) {
    state.PauseTiming();
    Line& line = NewLine({0, 50});
    runtime->Frame();
    for (int i = 0; i < before; ++i) line.SetPosition({0.06f * i, 50});
    state.ResumeTiming();
    for (int i = before; i < before + 100; ++i) line.SetPosition({0.06f * i, 50});
    state.PauseTiming();
    DestroyImmediate(line.gameObject());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_StrokePoint)
    ->Arg(0)
    ->Arg(450)
    ->Arg(890)         // the last 100 points before the line's cap of 1,000
    ->Iterations(300)  // each iteration draws the stroke up to its end first
    ->Unit(benchmark::kMicrosecond);

// Turning a 1,000-point line physical: UsePhysics(true) and the physics sync that builds its
// fixtures. The line is wavy with a finger's jitter, as a hand draws it, so that few of its
// segments merge into straight runs.
void BM_TurnPhysical(benchmark::State& state) {
  RuntimeOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / "qm-bench-physical";
  auto runtime = CreateGameRuntime(options);
  std::vector<Vec2> wavy;
  uint32_t seed = 12345;
  for (int i = 0; i < 1000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const float jitter = 0.005f * (static_cast<float>((seed >> 8) % 2001) / 1000.0f - 1);
    const float x = 0.06f * static_cast<float>(i);
    wavy.push_back({x, 50.0f + 0.5f * std::sin(0.9f * x) + jitter});
  }
  int fixtures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Line& line = NewLine({0, 50});
    runtime->Frame();
    for (Vec2 p : wavy) line.SetPosition(p);
    state.ResumeTiming();
    line.UsePhysics(true);
    PhysicsWorld::Current()->Sync();
    state.PauseTiming();
    fixtures = PhysicsWorld::Current()->FixtureCount(*line._ridgidBody.get());
    DestroyImmediate(line.gameObject());
    state.ResumeTiming();
  }
  state.counters["fixtures"] = fixtures;
}
BENCHMARK(BM_TurnPhysical)->Unit(benchmark::kMicrosecond);

// The worst physics step while a 1,000-point line falls onto the ground of map 00 among cars.
void BM_WorstStepLongLine(benchmark::State& state) {
  double worst = 0;
  for (auto _ : state) {
    LevelSession session(1);
    session.WaitUntilDrawAllowed();
    PrefabPtr car = resources::LoadPrefab("Models/Cars/Car1");
    for (int i = 0; i < 4; ++i) {
      GameObject& c = car->Instantiate({-6.0f + 1.6f * i, 0.6f, 0});
      c.transform().SetLocalScale({0.4f, 0.4f, 0.4f});
      c.SetTag("BotCar");
    }
    Line& line = NewLine({-6.5f, 2.0f});
    session.runtime().Frame();  // the line starts (not simulated) as a drawn line does
    // A wavy zig-zag of 1,000 points about 0.06 apart: ten passes of 100 points over the left
    // ground (wavy, so no run of segments is straight enough to be merged).
    for (int i = 0; i < 1000; ++i) {
      int pass = i / 100, k = i % 100;
      float x = pass % 2 == 0 ? -6.5f + 0.06f * k : -0.56f - 0.06f * k;
      line.SetPosition({x, 2.0f + 0.15f * pass + 0.04f * std::sin(1.3f * static_cast<float>(k))});
    }
    if (line._points.size() < 1000) {
      state.SkipWithError("the zig-zag did not get 1,000 points");
      return;
    }
    line.UsePhysics(true);
    PhysicsWorld* world = PhysicsWorld::Current();
    world->MeasureSteps(true);
    double total = 0;
    for (int f = 0; f < 120; ++f) {
      double before = world->stats().stepSeconds;
      session.runtime().Frame();
      double step = world->stats().stepSeconds - before;
      worst = std::max(worst, step);
      total += step;
    }
    state.SetIterationTime(total);
    state.counters["fixtures"] = world->stats().fixtures;
    state.counters["line_y"] =
        line.gameObject().IsDestroyed() ? -99 : line.transform().position().y;
  }
  state.counters["worst_step_ms"] = worst * 1e3;
}
BENCHMARK(BM_WorstStepLongLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The worst physics step while each of the three stress scribbles (bench/strokes, 5,000
// frames each) is drawn on map 00, released and falls to the outcome, as `sim --timings`
// reports it. The goal is under 16.7 ms (one frame at 60 per second).
void BM_WorstStepStressStroke(benchmark::State& state) {
  static const char* const kStrokes[] = {"wide_zigzag", "dense_zigzag", "loops"};
  const char* name = kStrokes[state.range(0)];
  const std::filesystem::path file = std::filesystem::path(QM_DEFAULT_ASSET_DIR).parent_path() /
                                     "bench" / "strokes" / (std::string(name) + ".json");
  std::string error;
  auto stroke = LoadStroke(file, error);
  if (!stroke) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<double> worst;
  SessionTimings last;
  for (auto _ : state) {
    LevelSession session(1);
    session.MeasureTimings();
    const auto t0 = Clock::now();
    AttemptResult r = session.Play(*stroke, 10);
    benchmark::DoNotOptimize(r);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    last = session.timings();
    worst.push_back(last.worstStepSeconds);
  }
  std::sort(worst.begin(), worst.end());
  state.counters["worst_step_ms_median"] = worst[worst.size() / 2] * 1e3;
  state.counters["worst_step_ms_max"] = worst.back() * 1e3;
  state.counters["line_points"] = last.linePoints;
  state.counters["line_fixtures"] = last.lineFixtures;
  state.SetLabel(name);
}
BENCHMARK(BM_WorstStepStressStroke)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace qm
