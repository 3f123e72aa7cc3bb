#pragma once
// Window frames are drawn and shown only when the picture changes. A level left alone looks
// the same for many frames in a row, and with OpenGL under Mesa's software rasteriser every
// frame shown costs filling and sending the whole window even when nothing moved. Each frame
// the gate first places the whole frame on a probe canvas that draws nothing and only hashes
// what would be drawn: every triangle's colours and where its points land on the target (so
// a moved body, a recoloured image, a camera move or shake all count), every text texture
// and where it goes, and the clear colour. When the colours and textures equal those of the
// frame last shown and no point lies a visible distance from where it was shown, the window
// keeps its picture and nothing is sent; the game itself (physics, timers, tweens) runs on
// as ever. Moves are measured against the frame shown, not the frame before, so a body
// settling by a hundredth of a pixel a frame is drawn again only once it has gone far enough
// to see.
//
// Probing costs a fraction of drawing. While frame after frame changes (cars driving) the
// gate probes less often and simply draws, and while the pointer is held down (the player
// drawing a line) it does not probe at all, so a busy scene pays little for it.
// A window event that may have lost the picture (exposed, resized, the renderer's targets
// reset) and a one-second heartbeat draw regardless.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"

namespace qm::render {
class RenderStage;
}

namespace qm::app {

class RedrawGate final : public FrameStage {
 public:
  /// Draws into `renderer` (not owned) through a render stage of its own.
  explicit RedrawGate(SDL_Renderer* renderer);
  ~RedrawGate() override;

  void Render() override;

  render::RenderStage& stage() { return *stage_; }
  /// The next frame is drawn whatever the probe says.
  void Invalidate() { forced_ = true; }
  /// Off: every frame is drawn (as without the gate).
  void SetEnabled(bool on);
  /// Whether the last frame was drawn and shown.
  bool lastDrawn() const { return lastDrawn_; }
  int framesDrawn() const { return drawn_; }
  /// Milliseconds the last frame's probe took (0 when it was not probed).
  double lastProbeMs() const { return lastProbeMs_; }
  int framesSkipped() const { return skipped_; }

  /// Longest time the window keeps a picture without drawing it again.
  static constexpr double kHeartbeatSeconds = 1.0;
  /// A point (or text rectangle's corner) must be this many canvas pixels or more from where
  /// the frame shown has it before the move counts as a change: the picture shown is never
  /// further off than that, under a pixel.
  static constexpr float kDriftPixels = 0.75f;
  /// Most frames drawn unprobed in a row while every probe finds a change.
  static constexpr int kMaxProbeGap = 8;

 private:
  // What a frame would show: the hash of everything but where it lands, and the points.
  struct Look {
    uint64_t hash = 0;
    std::vector<float> points;
  };
  void Probe(Look& look);
  static bool Alike(const Look& a, const Look& b);
  void Draw(bool known);

  SDL_Renderer* renderer_;
  std::unique_ptr<render::RenderStage> stage_;
  bool enabled_ = true;
  bool forced_ = true;
  bool lastDrawn_ = false;
  bool shownKnown_ = false;  // the picture shown was probed before drawing
  Look shown_, probe_;
  double shownAt_ = 0;
  int changedInARow_ = 0;  // probes that found a change, one after the other
  int unprobed_ = 0;       // frames still to draw before the next probe
  int drawn_ = 0, skipped_ = 0;
  double lastProbeMs_ = 0;
};

}  // namespace qm::app
