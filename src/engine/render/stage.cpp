#include "engine/render/stage.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/render/scene_draw.h"
#include "platform/time.h"

namespace qm::render {

RenderStage::RenderStage(SDL_Renderer* renderer, bool present)
    : renderer_(renderer), present_(present), text_(renderer), layers_(renderer) {
  SDL_RendererInfo info{};
  smoothEdges_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                 (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

void RenderStage::SetLayersKept(bool on) {
  keepLayers_ = on;
  if (!on) layers_.Clear();
}

void RenderStage::DropTextures(bool allTextures) {
  layers_.Clear();
  if (allTextures) text_.Clear();
}

void RenderStage::Render() {
  // A logical size (the 1080 x 1920 portrait canvas scaled to the window) wins over the
  // window's own pixel size.
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Canvas canvas(renderer_, w, h, &text_);
  // Smooth edges where blending is free (OpenGL). SDL's software renderer keeps its still
  // layers opaque only, and blending every outline would cost it most of a frame.
  if (smoothEdges_) {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    canvas.SetSmoothEdges(true, sy > 0 ? 1.0f / sy : 1.0f);
  }
  canvas.SetWorldShift(ShakeOffset());
  if (keepLayers_) canvas.SetLayers(&layers_);
  DrawFrame(canvas);
  for (const Overlay& overlay : overlays_) {
    canvas.SetView(Affine{});
    overlay(canvas);
  }
  canvas.Flush();
  lastTriangles_ = canvas.trianglesDrawn();
  text_.Sweep();
  if (beforePresent_) std::exchange(beforePresent_, nullptr)();
  const Clock::time_point drawn = Clock::now();
  if (present_) SDL_RenderPresent(renderer_);
  lastDrawMs_ = std::chrono::duration<double, std::milli>(drawn - start).count();
  lastPresentMs_ = std::chrono::duration<double, std::milli>(Clock::now() - drawn).count();
}

void RenderStage::Shake(int milliseconds) {
  if (milliseconds <= 0) return;
  shakeStart_ = time::RealNow();
  shakeEnd_ = std::max(shakeEnd_, shakeStart_ + milliseconds / 1000.0);
}

Vec2 RenderStage::ShakeOffset() const {
  const double now = time::RealNow();
  if (now >= shakeEnd_) return {};
  // About 1.2 % of the picture's height at the start, fading out linearly; two frequencies
  // so it reads as a buzz rather than a slide.
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(renderer_, &w, &h);
  if (h <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
  const double left = (shakeEnd_ - now) / std::max(shakeEnd_ - shakeStart_, 1e-3);
  const float amp = static_cast<float>(0.012 * h * left);
  const double t = now - shakeStart_;
  return {amp * static_cast<float>(std::sin(t * 2 * M_PI * 37)),
          amp * static_cast<float>(std::sin(t * 2 * M_PI * 29 + 1.3))};
}

RenderStage& InstallRenderer(Runtime& runtime, SDL_Renderer* renderer, bool present) {
  return runtime.AddService(std::make_unique<RenderStage>(renderer, present));
}

}  // namespace qm::render
