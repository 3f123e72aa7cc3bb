// platform/device.h: each call goes to the current runtime's device backend.
#include <algorithm>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/device/desktop_device.h"
#include "engine/device/desktop_settings.h"
#include "platform/log.h"

namespace qm::device {

FocusListenerId DeviceBackend::AddFocusListener(FocusHandler handler) {
  if (!handler) {
    log::Warning("device: AddFocusListener without a handler; nothing added");
    // Ids start at 1, so 0 never names a listener and passing it to RemoveFocusListener changes
    // nothing.
    return 0;
  }
  FocusListenerId id = nextListener_++;
  listeners_.emplace_back(id, std::move(handler));
  return id;
}

void DeviceBackend::RemoveFocusListener(FocusListenerId id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void DeviceBackend::NotifyFocus(bool hasFocus) {
  if (hasFocus == hasFocus_) return;
  // Stored before the handlers run, so a handler that asks HasFocus sees the new state. The state
  // starts as focused, so a first notice of focus gained is dropped as a repeat.
  hasFocus_ = hasFocus;
  // Handlers may add or remove listeners: walk the ids present now and skip removed ones.
  std::vector<FocusListenerId> ids;
  for (const auto& l : listeners_) ids.push_back(l.first);
  for (FocusListenerId id : ids) {
    // Looked up again for each id, because an earlier handler may have grown or shrunk the vector
    // and left an older iterator invalid.
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const auto& l) { return l.first == id; });
    if (it == listeners_.end()) continue;
    FocusHandler handler = it->second;  // a copy: the handler may remove itself
    handler(hasFocus);
  }
}

void DesktopDevice::Vibrate(int milliseconds) {
  vibrations_.push_back(milliseconds);
  log::Debug("device: vibrate " + std::to_string(milliseconds) + " ms");
  if (vibrationHandler_) vibrationHandler_(milliseconds);
}

void DesktopDevice::OpenSystemSettings(const std::string& intentAction) {
  openedSettings_.push_back(intentAction);
  if (!launchesSettings_) {
    log::Info("device: open system settings '" + intentAction + "' (not launched in this run)");
    return;
  }
  LaunchDesktopSettings(intentAction);
}

void DesktopDevice::SetScreen(int width, int height, float dpi) {
  // Width and height are kept at 1 or more and the density at 0 or more: SetScreen(0, 720, -1)
  // stores 1 by 720 with density 0.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  dpi_ = std::max(dpi, 0.0f);
}

DeviceBackend& CurrentDevice() {
  if (!Runtime::Exists()) {
    // Built on the first call made without a runtime, then kept until the process ends. Once a
    // runtime exists its own backend answers instead, and nothing here copies over what was set on
    // this one.
    static DesktopDevice processWide;
    return processWide;
  }
  Runtime& runtime = Runtime::Get();
  if (auto* backend = runtime.Service<DeviceBackend>()) return *backend;
  return InstallDesktopDevice(runtime);
}

DesktopDevice* Desktop() {
  if (!Runtime::Exists()) return nullptr;
  // Gives nullptr also when no backend has been installed yet: unlike CurrentDevice, this lookup
  // does not install one.
  return dynamic_cast<DesktopDevice*>(Runtime::Get().Service<DeviceBackend>());
}

void Vibrate(int milliseconds) {
  // Lengths of zero or less stop here, so they reach neither the backend's record of vibrations
  // nor its handler.
  if (milliseconds <= 0) {
    log::Debug("device: vibration of " + std::to_string(milliseconds) + " ms ignored");
    return;
  }
  CurrentDevice().Vibrate(milliseconds);
}

bool IsNetworkReachable() { return CurrentDevice().IsNetworkReachable(); }
void SetTargetFrameRate(int framesPerSecond) {
  CurrentDevice().SetTargetFrameRate(framesPerSecond);
}
int TargetFrameRate() { return CurrentDevice().TargetFrameRate(); }
void SetVSync(bool on) { CurrentDevice().SetVSync(on); }
void SetMultiTouch(bool on) { CurrentDevice().SetMultiTouch(on); }
bool MultiTouch() { return CurrentDevice().MultiTouch(); }
float ScreenDpi() { return CurrentDevice().ScreenDpi(); }
int ScreenWidth() { return CurrentDevice().ScreenWidth(); }
int ScreenHeight() { return CurrentDevice().ScreenHeight(); }
void OpenSystemSettings(const std::string& intentAction) {
  CurrentDevice().OpenSystemSettings(intentAction);
}
int TouchCount() { return CurrentDevice().TouchCount(); }
FocusListenerId AddFocusListener(FocusHandler handler) {
  return CurrentDevice().AddFocusListener(std::move(handler));
}
// Each backend counts its own ids, so an id has to be removed while the backend that issued it is
// still the current one.
void RemoveFocusListener(FocusListenerId id) { CurrentDevice().RemoveFocusListener(id); }
bool HasFocus() { return CurrentDevice().HasFocus(); }

}  // namespace qm::device

namespace qm {

device::DesktopDevice& InstallDesktopDevice(Runtime& runtime) {
  // Registered under the DeviceBackend type, since that is the type CurrentDevice and Desktop ask
  // the runtime for.
  return runtime.AddServiceAs<device::DeviceBackend, device::DesktopDevice>();
}

}  // namespace qm
