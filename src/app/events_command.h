#pragma once
// `quillmarsh events [--follow]`: the analytics and attribution events the desktop services
// recorded in the data folder, as a table (what the services would have received).
#include <istream>
#include <string>
#include <vector>

#include "app/command.h"

namespace CLI {
class App;
}

namespace qm::app {

/// One recorded event.
struct RecordedEvent {
  std::string time;
  std::string service;  // "analytics" or "attribution"
  std::string name;
  std::string parameters;  // "key=value, ..." in recorded order
};

/// Reads whole lines from `in`; a line that is not a recorded event is described in
/// `problems` ("<source>:<line>: ...") and skipped. `lineNumber` counts across calls.
std::vector<RecordedEvent> ReadRecordedEvents(std::istream& in, const std::string& service,
                                              const std::string& source, int& lineNumber,
                                              std::vector<std::string>& problems);
/// The table's heading and one row per event; control characters are shown escaped.
std::string EventTableHeading();
std::string EventTableRow(const RecordedEvent& event);

void AddEventsCommand(CLI::App& app, const GlobalOptions& global, CommandRun& run);

}  // namespace qm::app
