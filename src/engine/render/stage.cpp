#include "engine/render/stage.h"

#include "engine/render/scene_draw.h"

namespace qm::render {

RenderStage::RenderStage(SDL_Renderer* renderer, bool present)
    : renderer_(renderer), present_(present), text_(renderer) {}

void RenderStage::Render() {
  // A logical size (the 1080 x 1920 portrait canvas scaled to the window) wins over the
  // window's own pixel size.
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) return;
  Canvas canvas(renderer_, w, h, &text_);
  DrawFrame(canvas);
  for (const Overlay& overlay : overlays_) {
    canvas.SetView(Affine{});
    overlay(canvas);
  }
  canvas.Flush();
  lastTriangles_ = canvas.trianglesDrawn();
  text_.Sweep();
  if (present_) SDL_RenderPresent(renderer_);
}

RenderStage& InstallRenderer(Runtime& runtime, SDL_Renderer* renderer, bool present) {
  return runtime.AddService(std::make_unique<RenderStage>(renderer, present));
}

}  // namespace qm::render
