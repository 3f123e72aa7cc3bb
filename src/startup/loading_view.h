#pragma once
// The loading view: a full-screen panel with the progress bar the loading screen fills, and a
// closing animation in which a small car with spinning tyres and a trail drives across. It
// lives on the start-up object that survives the switch to the game scene, so the closing
// animation plays over the first level; level maps ask it whether loading is done.
#include <vector>

#include "core/singleton.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qm {

/// On the loading view's full-screen panel: while the panel is shown it is the topmost
/// receiver and takes every press, so the first level under the closing animation (its
/// drawing surface, its buttons) gets no pointer input before loading is done. A press made
/// then stays with the panel until it is released, even after the panel has gone.
class LoadingPanelInput : public Component, public PointerHandler {
 public:
  std::string TypeName() const override { return "LoadingPanelInput"; }
  void OnPointerDown(const PointerEvent&) override {}
  void OnPointerUp(const PointerEvent&) override {}
  void OnDrag(const PointerEvent&) override {}
};

class LoadingView : public Singleton<LoadingView> {
 public:
  std::string TypeName() const override { return "LoadingView"; }

  /// True once the closing animation has finished.
  bool _isDoneLoading = false;
  /// The progress bar, filled from 0 to 1.
  Ref<Image> _loadingProcessImg;
  /// The car of the closing animation; its local x and y are canvas pixels from its place
  /// (x to the right, y up).
  Ref<GameObject> _carRecTrans;
  Ref<TrailRenderer> _carTrail;
  std::vector<Ref<GameObject>> _carTires;

  void Start() override;
  void OnDisable() override;
  /// Fills the bar to `percent` (0 to 1).
  void SetPercent(float percent);
  /// Starts the closing animation.
  void OnLoadDone();

  /// Seconds from OnLoadDone to the view hiding itself (0.7 + 0.5 + 0.55).
  static constexpr float kClosingSeconds = 1.75f;

 private:
  Sequence CarRunPassThrough();
  Sequence DoneLoading(float time);
};

}  // namespace qm
