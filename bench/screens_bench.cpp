// The cost of a window frame with a popup open over level 1: the shop (both tabs filled,
// the skin tab shown) and the win screen with the needle mid-swing and ten coins flying. One
// iteration draws one frame into a software renderer that keeps its text textures, as the
// render stage does in a window, after one frame of game logic; with `kept` it also keeps
// the level's still layers, as the window does.
//
//   build/bench/qm_bench_screens_bench --benchmark_repetitions=20
#include <benchmark/benchmark.h>

#include "app/level_session.h"
#include "data/user_data.h"
#include "engine/render/layer_cache.h"
#include "engine/render/scene_draw.h"
#include "engine/render/text.h"
#include "platform/log.h"
#include "ui/ui_manager.h"

namespace qm {
namespace {

struct Quiet {
  Quiet() { log::SetStderrLevel(log::Level::Error); }
} quiet;

// range(0): 0 the shop, 1 the win screen; range(1): 1 keeps still layers.
void BM_ScreenWindowFrame(benchmark::State& state) {
  LevelSession session(2);
  session.WaitUntilDrawAllowed();
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->_shopView || !ui->_winView) {
    state.SkipWithError("no popups");
    return;
  }
  const bool win = state.range(0) == 1;
  if (win) {
    ui->ShowWinView();
    session.Advance(0.4);
    ui->_winView->OnClickAds();  // the stand-in rewards at once: ten coins fly
    session.Advance(0.3);
  } else {
    UserData::_carSkinData("1101000");
    ui->ShowShopView();
    session.Advance(0.5);
  }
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
    const bool kept = state.range(1) == 1;
    for (auto _ : state) {
      // The win screen's swing and flight would end: its state is held, only drawn.
      if (!win) session.runtime().Frame();
      render::Canvas canvas(renderer, 1080, 1920, &text);
      if (kept) canvas.SetLayers(&layers);
      render::DrawFrame(canvas);
      canvas.Flush();
      SDL_RenderFlush(renderer);
      text.Sweep();
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_ScreenWindowFrame)
    ->ArgNames({"popup", "kept"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
