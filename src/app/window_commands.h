#pragma once
// Commands that open the game window: `timedemo` (plays a level with a recorded stroke fed as
// pointer events in real time and prints frame figures) and `demo` (the headless tour of the
// opening levels).
#include "app/command.h"

namespace CLI {
class App;
}

namespace qm::app {

void AddTimedemoCommand(CLI::App& app, GlobalOptions& global, CommandRun& run);
void AddDemoCommand(CLI::App& app, CommandRun& run);

}  // namespace qm::app
