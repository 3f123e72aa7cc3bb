#pragma once
// `quillmarsh prefs list|get|set`: read and edit the saved values from the command line.
#include "app/command.h"

namespace CLI {
class App;
}

namespace qm::app {

/// Adds the prefs command to app; when it is chosen, parsing sets run to it.
void AddPrefsCommand(CLI::App& app, const GlobalOptions& global, CommandRun& run);

}  // namespace qm::app
