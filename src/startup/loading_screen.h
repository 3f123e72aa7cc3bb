#pragma once
// The loading screen: loads the game scene "Main" in the background with its activation held
// back, fills the loading view's bar with a slow fake progress, and releases the switch when
// that progress completes or when the advert start-up flow cuts the wait short.
#include "core/singleton.h"
#include "platform/scene.h"

namespace qm {

class LoadingScreen : public Singleton<LoadingScreen> {
 public:
  std::string TypeName() const override { return "LoadingScreen"; }

  /// The background load of "Main"; its activation stays off until the switch is released.
  SceneLoad ao;
  /// True from the creation of the loading screen until the wait is cut short or completed;
  /// the app-open advert flow reads and clears it.
  static inline bool isLoading = false;
  /// The bar's value, 0 to 1.
  float alpha = 0;

  void Awake() override;
  /// Fills the bar to 0.99 over 0.5 s, then to 1, and releases the scene switch. Only the
  /// first call does so; any later one is logged and ignored.
  void LoadSceneImmediately();
  /// Whether the first LoadSceneImmediately call has begun finishing the bar.
  bool finishing() const { return finishing_; }

  /// Steps of the fake progress and their size: 1000 x 0.001 fills the bar.
  static constexpr int kFakeSteps = 1000;
  static constexpr float kFakeStep = 0.001f;
  /// Scaled seconds each fake step waits (never less than one frame).
  static constexpr double kFakeStepSeconds = 0.01;
  /// Seconds the bar takes from its value to 0.99 once the switch is asked for.
  static constexpr float kFinishSeconds = 0.5f;

 private:
  Sequence StartLoadScene();
  Sequence FakeProgress();
  void SetAlpha(float value);
  bool finishing_ = false;
};

}  // namespace qm
