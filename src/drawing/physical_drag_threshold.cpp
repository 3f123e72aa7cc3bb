/*
 * Keeps the EventSystem's drag threshold in step with screen density and touch state. It is set at
 * start, then again each frame while the touch multiplier differs from 1, as only then does
 * touching change the result.
 */
#include "drawing/physical_drag_threshold.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"

namespace qm {

void PhysicalDragThreshold::Start() {
  evSys = gameObject().GetComponent<EventSystem>();
  SetDragThreshold();
}

void PhysicalDragThreshold::Update() {
  float m = touchThreshMultiplier;
  float tolerance = std::max(1e-6f * std::max(std::fabs(m), 1.0f), FLT_MIN * 8);
  if (std::fabs(1 - m) >= tolerance) SetDragThreshold();
}

int PhysicalDragThreshold::ThresholdPixels(float dpi, bool touching, float inches, float defaultDpi,
                                           float touchMultiplier) {
  // A density below 10 is replaced by the default. With the default settings 160 dpi gives 8
  // pixels, or 32 while touching; a reported 0 gives 5, or 20 while touching.
  if (dpi < 10) dpi = defaultDpi;
  if (touching) dpi *= touchMultiplier;
  return static_cast<int>(std::nearbyint(dpi * inches));  // ties to even
}

void PhysicalDragThreshold::SetDragThreshold() {
  if (!evSys) {
    log::Warning("PhysicalDragThreshold component should be on an object with EventSystem (on \"" +
                 gameObject().name() + "\")");
    return;
  }
  evSys->pixelDragThreshold =
      ThresholdPixels(device::ScreenDpi(), input::TouchCount() > 0, inchesDragThreshold, defaultDPI,
                      touchThreshMultiplier);
}

}  // namespace qm
