/*
 * Reads the system's interface list to tell whether the machine is connected, and starts a
 * settings program as a child process when the requested screen has a desktop counterpart. The
 * throttled connectivity check keeps its last answer in function-level statics, shared by its
 * callers. The launcher searches PATH itself and spawns the first candidate that works. It does
 * not wait for the child; each later launch request first collects children that have exited.
 */
#include "engine/device/desktop_settings.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/log.h"

extern char** environ;

namespace qm::device {

bool HasNetworkInterface() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    // An interface can be listed without an address, and then there is no family to read.
    if (!a->ifa_addr) continue;
    const int family = a->ifa_addr->sa_family;
    const unsigned flags = a->ifa_flags;
    found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) &&
            (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return found;
}

bool HasNetworkInterfaceThrottled() {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point nextCheck{};
  static bool last = true;
  const Clock::time_point now = Clock::now();
  // The first call asks the system, as nextCheck starts at the clock's zero. After a check at 1000
  // ms, a call at 1249 ms gets the kept answer and one at 1250 ms asks again.
  if (now >= nextCheck) {
    last = HasNetworkInterface();
    nextCheck = now + std::chrono::milliseconds(250);
  }
  return last;
}

namespace {

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(dir) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

void ReapFinishedChildren() {
  // WNOHANG makes waitpid return 0 while the remaining children still run and -1 when there are
  // none, so the loop ends without blocking either way.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace

bool LaunchDesktopSettings(const std::string& intentAction) {
  ReapFinishedChildren();
  if (intentAction != "android.settings.WIFI_SETTINGS") {
    log::Info("device: no desktop settings screen for '" + intentAction + "'");
    return false;
  }
  // GNOME, then the NetworkManager editor, then KDE.
  const std::vector<std::vector<std::string>> candidates = {
      {"gnome-control-center", "wifi"},
      {"nm-connection-editor"},
      {"systemsettings", "kcm_networkmanagement"}};
  for (const auto& command : candidates) {
    const std::string program = FindOnPath(command[0]);
    if (program.empty()) continue;
    std::vector<char*> argv;
    // argv holds pointers into these strings, so args must stay alive and unchanged until
    // posix_spawn returns.
    std::vector<std::string> args = command;
    args[0] = program;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // A failed spawn is not final: the loop goes on to the next candidate.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
      log::Info("device: opened the network settings with " + program);
      return true;
    }
  }
  log::Info("device: cannot open the network settings: no settings program found on PATH");
  return false;
}

}  // namespace qm::device
