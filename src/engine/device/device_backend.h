#pragma once
// The device service behind platform/device.h. The desktop stand-in serves desktop and
// headless runs; a phone port registers its own backend under the same interface.
#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"

namespace qm {
class Runtime;
}

namespace qm::device {

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;

  virtual void Vibrate(int milliseconds) = 0;
  virtual bool IsNetworkReachable() const = 0;
  virtual void SetTargetFrameRate(int framesPerSecond) = 0;
  virtual int TargetFrameRate() const = 0;
  virtual void SetVSync(bool on) = 0;
  virtual void SetMultiTouch(bool on) = 0;
  virtual bool MultiTouch() const = 0;
  virtual float ScreenDpi() const = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual void OpenSystemSettings(const std::string& intentAction) = 0;
  virtual int TouchCount() const = 0;

  // Focus notices are the same on every platform: the backend reports changes with
  // NotifyFocus and the listeners hear them in the order they were added.
  FocusListenerId AddFocusListener(FocusHandler handler);
  void RemoveFocusListener(FocusListenerId id);
  bool HasFocus() const { return hasFocus_; }

 protected:
  /// Tells the listeners about a focus change; a repeat of the current state is dropped.
  /// A handler may add or remove listeners; one added during the notice hears the next one.
  void NotifyFocus(bool hasFocus);

 private:
  std::vector<std::pair<FocusListenerId, FocusHandler>> listeners_;
  FocusListenerId nextListener_ = 1;
  bool hasFocus_ = true;
};

class DesktopDevice;

/// The current runtime's backend; installs the desktop stand-in when there is none yet.
/// Without a runtime, a process-wide desktop stand-in answers.
DeviceBackend& CurrentDevice();
/// The current runtime's desktop stand-in, or nullptr when another backend is installed.
DesktopDevice* Desktop();

}  // namespace qm::device

namespace qm {
/// Registers the desktop stand-in with the runtime (replacing any device backend).
device::DesktopDevice& InstallDesktopDevice(Runtime& runtime);
}  // namespace qm
