#pragma once
// Sets the UI drag threshold from the screen's pixel density, so a drag starts after the
// same physical distance on every screen.
#include "platform/scene.h"
#include "platform/ui.h"

namespace qm {

class PhysicalDragThreshold : public Component {
 public:
  std::string TypeName() const override { return "PhysicalDragThreshold"; }
  float inchesDragThreshold = 0.05f;
  float defaultDPI = 100;
  float touchThreshMultiplier = 4;
  EventSystem* evSys = nullptr;

  void Start() override;
  void Update() override;
  void SetDragThreshold();

  /// The threshold in pixels for a screen density and touch state.
  static int ThresholdPixels(float dpi, bool touching, float inches, float defaultDpi,
                             float touchMultiplier);
};

}  // namespace qm
