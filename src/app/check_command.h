#pragma once
// `quillmarsh check`: the level designer's validator (see docs/levels.md).
#include "app/command.h"

namespace CLI {
class App;
}

namespace qm::app {

void AddCheckCommand(CLI::App& app, const GlobalOptions& global, CommandRun& run);

}  // namespace qm::app
