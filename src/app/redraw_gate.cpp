#include "app/redraw_gate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/render/canvas.h"
#include "engine/render/scene_draw.h"
#include "engine/render/stage.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/time.h"

namespace qm::app {
namespace {

uint64_t Mixed(uint64_t h, const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

}  // namespace

RedrawGate::RedrawGate(SDL_Renderer* renderer)
    : renderer_(renderer), stage_(std::make_unique<render::RenderStage>(renderer, true)) {}

RedrawGate::~RedrawGate() = default;

void RedrawGate::SetEnabled(bool on) {
  enabled_ = on;
  forced_ = true;
}

void RedrawGate::Probe(Look& look) {
  // The same size, shake and drawing as the render stage's frame, on a canvas that draws
  // nothing and only hashes what it is given.
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
  look.points.clear();
  render::Canvas probe(nullptr, w, h, &stage_->text());
  probe.RecordContent(true, &look.points);
  probe.SetWorldShift(stage_->ShakeOffset());
  render::DrawFrame(probe);
  for (const render::RenderStage::Overlay& overlay : stage_->overlays()) {
    probe.SetView(render::Affine{});
    overlay(probe);
  }
  probe.Flush();
  const render::Canvas::Content& content = probe.content();
  uint64_t hash = Mixed(0xcbf29ce484222325ull, &content.hash, sizeof content.hash);
  hash = Mixed(hash, &content.triangles, sizeof content.triangles);
  const int size[2] = {w, h};
  hash = Mixed(hash, size, sizeof size);
  // The clear colour is set on the renderer, not given to the canvas.
  const Camera* camera = Camera::Main();
  const SDL_Color clear = render::ToSdl(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
  look.hash = Mixed(hash, &clear, sizeof clear);
}

bool RedrawGate::Alike(const Look& a, const Look& b) {
  if (a.hash != b.hash || a.points.size() != b.points.size()) return false;
  for (size_t i = 0; i < a.points.size(); ++i)
    if (!(std::fabs(a.points[i] - b.points[i]) < kDriftPixels)) return false;
  return true;
}

void RedrawGate::Draw(bool known) {
  stage_->Render();
  forced_ = false;
  lastDrawn_ = true;
  ++drawn_;
  if (known) std::swap(shown_, probe_);
  shownKnown_ = known;
  shownAt_ = time::RealNow();
}

void RedrawGate::Render() {
  lastProbeMs_ = 0;
  if (!enabled_) {
    Draw(false);
    return;
  }
  // A finger or the mouse held down is the player drawing: the line grows frame after frame.
  if ((unprobed_ > 0 || input::TouchCount() > 0) && !forced_) {
    if (unprobed_ > 0) --unprobed_;
    Draw(false);
    return;
  }
  const auto probeStart = std::chrono::steady_clock::now();
  Probe(probe_);
  lastProbeMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - probeStart)
          .count();
  const bool alike = shownKnown_ && Alike(probe_, shown_);
  const bool due = forced_ || time::RealNow() - shownAt_ >= kHeartbeatSeconds;
  if (!due && alike) {
    ++skipped_;
    lastDrawn_ = false;
    changedInARow_ = 0;
    return;
  }
  if (shownKnown_ && !alike) {
    // A busy scene changes every frame: after a few changes in a row, draw a growing number
    // of frames without probing them (up to kMaxProbeGap), then look again.
    ++changedInARow_;
    if (changedInARow_ >= 3)
      unprobed_ = std::min(1 << std::min(changedInARow_ - 3, 8), kMaxProbeGap);
  }
  Draw(true);
}

}  // namespace qm::app
