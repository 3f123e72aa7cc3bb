#pragma once
// The renderer's part in the frame for window mode: after LateUpdate it draws the scene into
// the window's SDL renderer (the same drawing code as PNG rendering), then any overlays.
#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/canvas.h"
#include "engine/render/layer_cache.h"
#include "engine/render/text.h"

namespace qm::render {

class RenderStage final : public FrameStage {
 public:
  /// Draws into `renderer` (not owned); with `present` it also shows the frame.
  RenderStage(SDL_Renderer* renderer, bool present);
  void Render() override;

  /// Drawn after the scene and the UI, in the order added (full-screen adverts, dialogs).
  using Overlay = std::function<void(Canvas&)>;
  void AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

  /// Runs `action` once, after the next frame is drawn and before it is shown (reading the
  /// picture back); an empty action cancels.
  void BeforeNextPresent(std::function<void()> action) { beforePresent_ = std::move(action); }

  /// Shakes the world's view for `milliseconds` of real time (the desktop's vibration).
  void Shake(int milliseconds);
  /// The shift of the view now: a few pixels that die away over the shake, none after it.
  Vec2 ShakeOffset() const;

  /// Triangles of the last frame drawn (a layer copied from its texture counts none).
  size_t lastTriangles() const { return lastTriangles_; }
  /// Milliseconds the last frame drawn took to hand its drawing to the renderer, and to show
  /// it (with OpenGL most of the rasterising waits in the showing).
  double lastDrawMs() const { return lastDrawMs_; }
  double lastPresentMs() const { return lastPresentMs_; }
  /// The still layers kept between frames.
  const LayerCache& layers() const { return layers_; }
  /// The renderer lost what its target textures held (targets reset) or every texture
  /// (device reset): kept layers and popups are dropped, and with `allTextures` the text
  /// textures too, so the next frame draws everything anew.
  void DropTextures(bool allTextures);
  /// Switches keeping still layers on or off (on by default); off draws every triangle.
  void SetLayersKept(bool on);
  /// Whether outlines are smoothed (on with an accelerated renderer; see Canvas).
  bool smoothEdges() const { return smoothEdges_; }
  void SetSmoothEdges(bool on) { smoothEdges_ = on; }
  /// The text textures the frames draw with (a probe of the frame uses the same ones).
  TextCache& text() { return text_; }
  const std::vector<Overlay>& overlays() const { return overlays_; }

 private:
  SDL_Renderer* renderer_;
  bool present_;
  TextCache text_;
  LayerCache layers_;
  bool keepLayers_ = true;
  bool smoothEdges_ = false;
  std::vector<Overlay> overlays_;
  size_t lastTriangles_ = 0;
  double lastDrawMs_ = 0, lastPresentMs_ = 0;
  double shakeStart_ = 0, shakeEnd_ = 0;
  std::function<void()> beforePresent_;
};

/// Registers the render stage with the runtime (it then draws every frame).
RenderStage& InstallRenderer(Runtime& runtime, SDL_Renderer* renderer, bool present = true);

}  // namespace qm::render
