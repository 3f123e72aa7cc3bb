#pragma once
// `quillmarsh solve`: searches for a winning stroke of a level (see docs/levels.md).
#include "app/command.h"

namespace CLI {
class App;
}

namespace qm::app {

void AddSolveCommand(CLI::App& app, const GlobalOptions& global, CommandRun& run);

}  // namespace qm::app
