// The cost of a window frame with a popup open over level 1: the shop (both tabs filled,
// the skin tab shown) and the win screen with the needle mid-swing and ten coins flying. One
// iteration draws one frame into a software renderer that keeps its text textures, as the
// render stage does in a window, after one frame of game logic; with `kept` it also keeps
// the level's still layers (and a popup's still parts), as the window does. The win screen's
// swing and flight would end (and close it): its moving parts are moved by hand instead, a
// frame's step each iteration, so every frame has the light, the needle and the coins in new
// places, as in the game.
//
//   build/bench/qm_bench_screens_bench --benchmark_repetitions=20
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "app/level_session.h"
#include "data/user_data.h"
#include "engine/render/layer_cache.h"
#include "engine/render/scene_draw.h"
#include "engine/render/text.h"
#include "platform/log.h"
#include "ui/item_shop.h"
#include "ui/shop_view.h"
#include "ui/ui_manager.h"
#include "ui/win_view.h"

namespace qm {
namespace {

struct Quiet {
  Quiet() { log::SetStderrLevel(log::Level::Error); }
} quiet;

// Opens the popup of `win` over level 2's screen (level 1 won) and leaves it mid-animation;
// with `none`, the bare level for comparison.
bool OpenPopup(benchmark::State& state, LevelSession& session, bool win, bool none = false) {
  session.WaitUntilDrawAllowed();
  UIManager* ui = UIManager::Instance();
  // The shop is made when it is first wanted.
  if (!ui || !ui->Shop() || !ui->_winView) {
    state.SkipWithError("no popups");
    return false;
  }
  if (none) return true;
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
  return true;
}

// The win screen a frame later: the light turns (half a turn in 5 s), the needle swings
// (a second each way over 54 degrees) and every coin moves a few pixels, at 60 frames a
// second.
void MoveWinScreen(int frame) {
  WinView* win = UIManager::Instance()->_winView.get();
  const float t = static_cast<float>(frame) / 60;
  if (GameObject* light = win->_light.get())
    light->transform().SetLocalEulerAngles({0, 0, -36 * t});
  if (GameObject* rotor = win->_rotor.get())
    rotor->transform().SetLocalEulerAngles({0, 0, 27 * std::cos(t * 3.14159265f)});
  if (GameObject* coins = win->_coinParent.get())
    for (Transform* coin : coins->transform().children()) {
      const Vec3 at = coin->localPosition();
      const float step = frame % 120 < 60 ? 1.0f : -1.0f;  // to and fro, never off screen
      coin->SetLocalPosition({at.x + 4 * step, at.y + 3 * step, 0});
    }
}

// Frames into `renderer` as the render stage draws them (text kept; still layers kept with
// `kept`; smooth edges where the renderer is accelerated).
// `step(frame)` moves the game on before each frame. Besides the mean, the counters give each
// frame's own drawing time at the 95th percentile (p95_ms) and, where the whole still frame
// can be kept (the software renderer), the share of frames copied from it (whole), the share
// that made it anew (anew) and what those cost on average (anew_ms).
void DrawFrames(benchmark::State& state, SDL_Renderer* renderer,
                const std::function<void(int)>& step, bool kept, bool smooth) {
  render::TextCache text(renderer);
  render::LayerCache layers(renderer);
  Uint32 pixel = 0;
  int frame = 0;
  std::vector<double> times;
  double anewMs = 0;
  int whole = 0, anew = 0;
  for (auto _ : state) {
    step(frame++);
    const auto start = std::chrono::steady_clock::now();
    render::Canvas canvas(renderer, 1080, 1920, &text);
    if (kept) canvas.SetLayers(&layers);
    canvas.SetSmoothEdges(smooth);
    render::DrawFrame(canvas);
    canvas.Flush();
    SDL_RenderFlush(renderer);
    // Reading a pixel back waits until the GPU (or llvmpipe's threads) has drawn the frame.
    if (smooth) {
      const SDL_Rect one{0, 0, 1, 1};
      SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    }
    text.Sweep();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    times.push_back(ms);
    whole += layers.ui().lastFrameCopied() ? 1 : 0;
    if (layers.ui().lastFrameKept()) ++anew, anewMs += ms;
  }
  benchmark::DoNotOptimize(pixel);
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  const double n = static_cast<double>(times.size());
  state.counters["p95_ms"] = times[std::min(times.size() - 1, static_cast<size_t>(n * 0.95))];
  if (!kept || smooth) return;
  state.counters["whole"] = whole / n;
  state.counters["anew"] = anew / n;
  if (anew > 0) state.counters["anew_ms"] = anewMs / anew;
}

// What happens between two frames: the game's frame for the shop, the win screen moved on.
std::function<void(int)> StepFor(LevelSession& session, bool win) {
  if (win) return MoveWinScreen;
  return [&session](int) { session.runtime().Frame(); };
}

// range(0): 0 the shop, 1 the win screen, 2 the shop with another skin selected every frame
// (its card changes in every frame: the kept card is drawn anew each time); range(1): 1 keeps
// still layers.
void BM_ScreenWindowFrame(benchmark::State& state) {
  LevelSession session(2);
  const bool win = state.range(0) == 1;
  if (!OpenPopup(state, session, win)) return;
  std::function<void(int)> step = StepFor(session, win);
  if (state.range(0) == 2) {
    ShopView* shop = UIManager::Instance()->_shopView.get();
    step = [&session, shop](int frame) {
      // Skins 0 and 1 are owned ("1101000").
      shop->SelectItemShop(*shop->_listItemShop[0][static_cast<size_t>(frame % 2)]);
      session.runtime().Frame();
    };
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    SDL_FreeSurface(surface);
    return;
  }
  DrawFrames(state, renderer, step, state.range(1) == 1, false);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_ScreenWindowFrame)
    ->ArgNames({"popup", "kept"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same frames (and the bare level: popup 2) in a hidden 1080 x 1920 window with SDL's OpenGL
// renderer (Mesa's llvmpipe under Xvfb), layers kept and edges smoothed as the window draws. Needs
// a display.
void BM_ScreenWindowFrameOpenGL(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  LevelSession session(2);
  const bool win = state.range(0) == 1;
  if (!OpenPopup(state, session, win, state.range(0) == 2)) return;
  SDL_Window* window =
      SDL_CreateWindow("bench", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
             : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    return;
  }
  DrawFrames(state, renderer, StepFor(session, win), true, true);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_ScreenWindowFrameOpenGL)
    ->ArgName("popup")  // 2: none, the bare level
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
