#pragma once
// The desktop's side of the device services: whether the machine has a network connection,
// and starting the desktop's settings program for a phone settings screen.
#include <string>

namespace qm::device {

/// True when some interface other than loopback is up and running with an address.
bool HasNetworkInterface();
/// The same, asked of the system at most every quarter second (window mode asks each frame).
bool HasNetworkInterfaceThrottled();

/// Starts the desktop program that shows the settings screen named by a phone intent action
/// (only the Wi-Fi screen has one), found on PATH and run without a shell, with fixed
/// arguments. Logs what it started, or that nothing could be. Returns whether it started one.
bool LaunchDesktopSettings(const std::string& intentAction);

}  // namespace qm::device
