#pragma once
// The device stand-in of desktop and headless runs. It records what the game asks for and
// lets the host (window loop, tests) set what the game reads.
#include <functional>
#include <string>
#include <vector>

#include "engine/device/device_backend.h"

namespace qm::device {

class DesktopDevice final : public DeviceBackend {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;

  void Vibrate(int milliseconds) override;
  bool IsNetworkReachable() const override {
    return reachabilityProbe_ ? reachabilityProbe_() : networkReachable_;
  }
  void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
  int TargetFrameRate() const override { return targetFrameRate_; }
  void SetVSync(bool on) override { vsync_ = on; }
  void SetMultiTouch(bool on) override { multiTouch_ = on; }
  bool MultiTouch() const override { return multiTouch_; }
  float ScreenDpi() const override { return dpi_; }
  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  void OpenSystemSettings(const std::string& intentAction) override;
  int TouchCount() const override { return touchCount_; }

  // What the game asked for.
  /// Lengths of every vibration, oldest first.
  const std::vector<int>& vibrations() const { return vibrations_; }
  void ClearVibrations() { vibrations_.clear(); }
  /// Intent actions of every settings screen opened, oldest first.
  const std::vector<std::string>& openedSettings() const { return openedSettings_; }
  bool vsync() const { return vsync_; }
  bool multiTouch() const { return multiTouch_; }

  // What the game reads.
  void SetNetworkReachable(bool reachable) { networkReachable_ = reachable; }
  /// Asks `probe` instead of the stored value whether the network is reachable (window mode
  /// checks the machine's interfaces); an empty probe goes back to the stored value.
  void SetReachabilityProbe(std::function<bool()> probe) { reachabilityProbe_ = std::move(probe); }
  /// Also runs `handler` for each vibration (window mode shakes the view).
  void SetVibrationHandler(std::function<void(int)> handler) {
    vibrationHandler_ = std::move(handler);
  }
  /// Lets OpenSystemSettings start the desktop's own settings program where one is known
  /// and installed (window mode); otherwise it only records and logs.
  void SetLaunchesSettings(bool launches) { launchesSettings_ = launches; }
  /// Screen size in pixels and its density (0: the screen reports none).
  void SetScreen(int width, int height, float dpi);
  void SetTouchCount(int count) { touchCount_ = count < 0 ? 0 : count; }
  /// The window gained or lost focus: the focus listeners hear of it.
  void SetFocus(bool hasFocus) { NotifyFocus(hasFocus); }

 private:
  std::vector<int> vibrations_;
  std::function<bool()> reachabilityProbe_;
  std::function<void(int)> vibrationHandler_;
  bool launchesSettings_ = false;
  std::vector<std::string> openedSettings_;
  bool networkReachable_ = true;
  int targetFrameRate_ = -1;
  bool vsync_ = true;
  bool multiTouch_ = true;
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float dpi_ = 0;
  int touchCount_ = 0;
};

}  // namespace qm::device
