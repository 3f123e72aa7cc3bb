// The least a drawn window frame can cost with this driver: clear, copy whole-target textures
// (as the kept layers are copied) and show, with nothing else drawn. A 1080 x 1920 window with
// SDL's OpenGL renderer, as the game opens it (no depth or stencil buffer, logical size set).
// Needs a display (Xvfb and Mesa's llvmpipe on a build machine); `cpu_ms` adds the rasteriser
// threads' work to the frame's own. `peak_rss_mb` is the process's high-water mark so far: run
// one case alone (--benchmark_filter) to read what that renderer holds before any game memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <SDL2/SDL.h>

namespace qm {
namespace {

double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

// Arguments: how many whole-target copies (0: clear and show only), the first one opaque and
// unblended like the bottom layer, the others blended like a layer above; the sampling
// (0: filtered, 1: nearest texel); and the renderer (0: OpenGL, 1: SDL's software renderer).
void BM_WindowFloorFrame(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const bool software = state.range(2) == 1;
  // As the game's software window: shown through X shared memory, no OpenGL driver loaded.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, software ? "software" : "opengl");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  constexpr int kW = 1080, kH = 1920;
  SDL_Window* window = SDL_CreateWindow("floor", 0, 0, kW, kH, 0);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1,
                                  (software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED) |
                                      SDL_RENDERER_TARGETTEXTURE)
             : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  SDL_RenderSetLogicalSize(renderer, kW, kH);
  const int copies = static_cast<int>(state.range(0));
  const bool nearest = state.range(1) == 1;
  SDL_Texture* layers[2] = {};
  for (int i = 0; i < 2; ++i) {
    layers[i] =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    if (!layers[i]) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    // Something to copy: a sky with ground for the bottom, a band clear elsewhere above.
    SDL_SetRenderTarget(renderer, layers[i]);
    SDL_SetRenderDrawColor(renderer, 90, 160, 220, i == 0 ? 255 : 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 60, 140, 50, 255);
    const SDL_Rect band{0, i == 0 ? 1200 : 80, kW, i == 0 ? 720 : 320};
    SDL_RenderFillRect(renderer, &band);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetTextureBlendMode(layers[i], i == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(layers[i], nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  const auto frame = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < copies; ++i)
      SDL_RenderCopyF(renderer, layers[i == 0 ? 0 : 1], nullptr, nullptr);
    SDL_RenderPresent(renderer);
  };
  for (int i = 0; i < 20; ++i) frame();  // the driver compiles its shaders on first use
  const double cpuFrom = ProcessCpuMs();
  for (auto _ : state) frame();
  state.counters["cpu_ms"] =
      benchmark::Counter((ProcessCpuMs() - cpuFrom) / static_cast<double>(state.iterations()));
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_mb"] = benchmark::Counter(static_cast<double>(u.ru_maxrss) / 1024.0);
  for (SDL_Texture* t : layers)
    if (t) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_WindowFloorFrame)
    ->ArgNames({"copies", "nearest", "software"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({2, 1, 0})
    ->Args({2, 1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
