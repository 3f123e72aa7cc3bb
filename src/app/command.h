#pragma once
// What the app's commands share: the global options and how a chosen command runs.
#include <filesystem>
#include <functional>

namespace qm::app {

/// Options given before the subcommand.
struct GlobalOptions {
  std::filesystem::path dataDir;  // --data-dir; empty: the default player data folder
  bool offline = false;           // --offline: the device reports no network
  bool software = false;          // --software: the window draws with the software renderer
};

/// Exit statuses of the app.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the command ran but could not do it (an absent key...)
inline constexpr int kExitUsage = 2;   // a bad command line or value

/// The command chosen on the command line: set while parsing, run after it, returns the exit
/// status.
using CommandRun = std::function<int()>;

}  // namespace qm::app
