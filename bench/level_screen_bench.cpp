// The cost of drawing the level screen as a player sees it: backdrop and decor, ground with
// its specks and cap, props, the HUD, at 1080 x 1920 in software without edge smoothing, at
// the start of a level and in the middle of its recorded solution. One iteration is one
// whole frame into a fresh surface (text textures are made again each time, as a shot does).
// The window variant draws frame after frame into one software renderer that keeps its text
// textures, as the render stage does in a window. The shot variant is a whole picture as the
// `shot` command makes it: drawn as shot draws (anti-aliased) and encoded to PNG.
//
//   build/bench/qm_bench_level_screen_bench --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/level_session.h"
#include "engine/render/layer_cache.h"
#include "engine/render/scene_draw.h"
#include "engine/render/text.h"
#include "platform/log.h"

namespace qm {
namespace {

struct Quiet {
  Quiet() { log::SetStderrLevel(log::Level::Error); }
} quiet;

// Map index in range(0); range(1) = 1 plays the solution for 1.5 s before measuring.
bool StartLevel(benchmark::State& state, LevelSession& session) {
  const int map = static_cast<int>(state.range(0));
  session.WaitUntilDrawAllowed();
  if (state.range(1)) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.json", map);
    std::string error;
    auto stroke =
        LoadStroke(std::filesystem::path(QM_DEFAULT_ASSET_DIR) / "solutions" / name, error);
    if (!stroke) {
      state.SkipWithError(error.c_str());
      return false;
    }
    session.Draw(*stroke);
    session.Advance(1.5);
  }
  return true;
}

void BM_LevelScreenFrame(benchmark::State& state) {
  LevelSession session(static_cast<int>(state.range(0)) + 1);
  if (!StartLevel(state, session)) return;
  for (auto _ : state) {
    SDL_Surface* s = render::RenderToSurface(1080, 1920, 1);
    benchmark::DoNotOptimize(s);
    SDL_FreeSurface(s);
  }
}
BENCHMARK(BM_LevelScreenFrame)
    ->ArgsProduct({{0, 3, 6, 7, 8, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A picture as `shot` makes it: drawn the way shot draws (anti-aliased) and encoded to PNG.
void BM_LevelScreenShot(benchmark::State& state) {
  LevelSession session(static_cast<int>(state.range(0)) + 1);
  if (!StartLevel(state, session)) return;
  const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                    ("qm-bench-shot-" + std::to_string(::getpid()) + ".png");
  for (auto _ : state)
    if (!RenderToPng(out, 1080, 1920)) {
      state.SkipWithError("the picture was not written");
      break;
    }
  std::error_code ec;
  std::filesystem::remove(out, ec);
}
BENCHMARK(BM_LevelScreenShot)->ArgsProduct({{0, 8}, {0, 1}})->Unit(benchmark::kMillisecond);

// Frames of one still moment drawn into one software renderer that keeps its text, as a
// window does; with K = 1 the window's still layers are kept between frames too (every frame
// after the second copies them, the best case of a level where only small things move).
void BM_LevelScreenWindowFrame(benchmark::State& state) {
  LevelSession session(static_cast<int>(state.range(0)) + 1);
  if (!StartLevel(state, session)) return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    SDL_FreeSurface(surface);
    return;
  }
  {
    render::TextCache text(renderer);
    render::LayerCache layers(renderer);
    const bool keep = state.range(2) != 0;
    for (auto _ : state) {
      render::Canvas canvas(renderer, 1080, 1920, &text);
      if (keep) canvas.SetLayers(&layers);
      render::DrawFrame(canvas);
      canvas.Flush();
      SDL_RenderFlush(renderer);
      text.Sweep();
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_LevelScreenWindowFrame)
    ->ArgsProduct({{0, 3, 6, 7, 8, 9}, {0, 1}, {0, 1}})
    ->ArgNames({"map", "later", "kept"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
