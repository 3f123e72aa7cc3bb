#pragma once
// `quillmarsh sim` plays a level headless with a recorded stroke and prints the outcome;
// `quillmarsh shot` renders a level (optionally mid-attempt) to a PNG.
#include "app/command.h"

namespace CLI {
class App;
}

namespace qm::app {

void AddSimCommand(CLI::App& app, const GlobalOptions& global, CommandRun& run);
void AddShotCommand(CLI::App& app, const GlobalOptions& global, CommandRun& run);

/// `quillmarsh demo`: plays the opening levels headless with their recorded strokes and
/// prints each outcome.
int RunHeadlessDemo();

}  // namespace qm::app
