#pragma once
// Services of the device the game runs on: vibration, network reachability, frame pacing,
// touch input settings, the screen, the system settings screens and focus notices.
//
// On the desktop (and headless) they are served by an in-process stand-in: vibrations are
// recorded, the network is reachable unless told otherwise, the screen is the logical
// 1080 x 1920 portrait screen.
#include <cstdint>
#include <functional>
#include <string>

namespace qm::device {

/// One vibration of the given length; lengths of 0 or less do nothing.
void Vibrate(int milliseconds);

/// True while the device reports a network connection.
bool IsNetworkReachable();

/// Frames per second the game asks for; 0 or less means the platform's default.
void SetTargetFrameRate(int framesPerSecond);
/// The last value set, -1 before any.
int TargetFrameRate();
/// Waiting for the display's vertical sync before each frame.
void SetVSync(bool on);
/// Whether more than one finger is tracked at a time. With it off, pointer input follows
/// the first finger down until it is lifted and ignores every other finger meanwhile.
void SetMultiTouch(bool on);
bool MultiTouch();

/// Dots per inch the screen reports; 0 when it reports none.
float ScreenDpi();
/// Screen size in pixels.
int ScreenWidth();
int ScreenHeight();

/// Opens a system settings screen by its intent action, e.g. "android.settings.WIFI_SETTINGS".
void OpenSystemSettings(const std::string& intentAction);

/// Number of fingers on the screen now.
int TouchCount();

/// Focus notices: the handler learns when the game loses (false) or regains (true) focus.
using FocusHandler = std::function<void(bool hasFocus)>;
using FocusListenerId = uint64_t;
FocusListenerId AddFocusListener(FocusHandler handler);
/// Returns 0 (and adds nothing) for an empty handler. Removing an unknown or already
/// removed id does nothing.
void RemoveFocusListener(FocusListenerId id);
bool HasFocus();

}  // namespace qm::device
