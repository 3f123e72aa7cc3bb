/*
 * Reads the two recorded event files, one JSON object per line, and prints them as a table. Each
 * file has a Source that remembers how far it was read; ReadNew hands the complete new lines to
 * ReadRecordedEvents, which turns them into events and collects a message for each line it cannot
 * use. The first pass merges both files and sorts them by their time text. With --follow the same
 * sources are then polled, and new rows are printed in the order they are read. Problems go to
 * stderr, apart from the table.
 */
#include "app/events_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/store/key_value_store.h"
#include "services/desktop_services.h"

namespace qm::app {
namespace {

// Shows control characters as \n, \t or \xNN so one event stays on one row.
std::string Printable(const std::string& text) {
  // Bytes are taken as unsigned so that those from 0x80 up, as in UTF-8 letters, pass through
  // unchanged; as negative values they would fall under the 0x20 test. An escape byte, 0x1b,
  // becomes \x1b.
  std::string out;
  for (unsigned char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else
      out += static_cast<char>(c);
  }
  return out;
}

std::string ValueText(const nlohmann::ordered_json& v) {
  // Strings appear without JSON quotes, other values as compact JSON. The replace handler matters
  // for text nested in arrays or objects: invalid UTF-8 there is substituted instead of throwing.
  return v.is_string() ? v.get<std::string>()
                       : v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Longer text is not cut, it pushes the later columns right; the extra space keeps columns apart
// even then. Width is counted in bytes.
std::string Pad(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + " ";
}

// One recorded file, read on from where the last read stopped (for --follow).
struct Source {
  std::filesystem::path file;
  std::string service;
  std::streamoff offset = 0;
  int lineNumber = 0;
  std::string partial;  // a last line still being written

  // Returns the events completed since the last call and moves the source's state on, so each call
  // must use the same Source object. A file that cannot be opened yields nothing and leaves the
  // state alone, so it may appear later while following.
  std::vector<RecordedEvent> ReadNew(std::vector<std::string>& problems) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < offset) {  // the file was emptied or replaced: start again
      offset = 0;
      lineNumber = 0;
      partial.clear();
    }
    in.seekg(offset);
    std::string chunk(static_cast<size_t>(size - offset), '\0');
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    offset = size;
    // Joins the held-back piece to the new bytes. With `{"na` held and `me":"x"}`, a newline and
    // `{"n` read, the first line is parsed whole and `{"n` is held for the next call.
    std::string text = partial + chunk;
    const size_t lastNewline = text.rfind('\n');
    partial = lastNewline == std::string::npos ? text : text.substr(lastNewline + 1);
    if (lastNewline == std::string::npos) return {};
    std::istringstream whole(text.substr(0, lastNewline + 1));
    return ReadRecordedEvents(whole, service, file.string(), lineNumber, problems);
  }
};

void PrintProblems(std::vector<std::string>& problems) {
  for (const std::string& p : problems) std::cerr << "quillmarsh: events: " << p << "\n";
  // Cleared so that the next round of --follow does not report the same problems again.
  problems.clear();
}

}  // namespace

std::vector<RecordedEvent> ReadRecordedEvents(std::istream& in, const std::string& service,
                                              const std::string& source, int& lineNumber,
                                              std::vector<std::string>& problems) {
  std::vector<RecordedEvent> events;
  std::string line;
  while (std::getline(in, line)) {
    // Counted before any line is skipped, blank ones included, so the numbers in messages match
    // the file.
    ++lineNumber;
    if (line.empty()) continue;
    const std::string where = source + ":" + std::to_string(lineNumber) + ": ";
    // With exceptions turned off, bad JSON comes back as a discarded value, and one broken line
    // does not end the reading.
    auto j = nlohmann::ordered_json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      problems.push_back(where + "not a JSON object; skipped");
      continue;
    }
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
      problems.push_back(where + "no \"name\" text; skipped");
      continue;
    }
    RecordedEvent e;
    e.service = service;
    e.name = name->get<std::string>();
    // A missing or non-text time is no error: the field stays empty, and such events sort before
    // all dated ones.
    if (auto t = j.find("time"); t != j.end() && t->is_string()) e.time = t->get<std::string>();
    if (auto p = j.find("parameters"); p != j.end() && p->is_object()) {
      for (auto it = p->begin(); it != p->end(); ++it) {
        if (!e.parameters.empty()) e.parameters += ", ";
        // For example, {"level":3,"ok":true} becomes "level=3, ok=true"; the ordered JSON type
        // keeps the recorded order.
        e.parameters += it.key() + "=" + ValueText(it.value());
      }
    }
    events.push_back(std::move(e));
  }
  return events;
}

std::string EventTableHeading() {
  return Pad("TIME", 24) + Pad("SERVICE", 11) + Pad("EVENT", 30) + "PARAMETERS";
}

std::string EventTableRow(const RecordedEvent& e) {
  std::string row = Pad(Printable(e.time), 24) + Pad(Printable(e.service), 11) +
                    Pad(Printable(e.name), 30) + Printable(e.parameters);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

void AddEventsCommand(CLI::App& app, const GlobalOptions& global, CommandRun& run) {
  auto follow = std::make_shared<bool>(false);
  CLI::App* cmd = app.add_subcommand(
      "events", "Print the analytics and attribution events recorded in the data folder");
  cmd->add_flag("--follow", *follow, "Keep printing events as they are recorded (Ctrl-C stops)");
  cmd->callback([&global, &run, follow] {
    // `global` is held by reference and read only when the command runs, so it must outlive `run`.
    run = [&global, follow]() -> int {
      const std::filesystem::path dir = DataDirOrDefault(global.dataDir);
      std::vector<Source> sources = {{dir / services::kAnalyticsFile, "analytics"},
                                     {dir / services::kAttributionFile, "attribution"}};
      std::vector<std::string> problems;
      std::vector<RecordedEvent> events;
      for (Source& s : sources) {
        std::vector<RecordedEvent> got = s.ReadNew(problems);
        events.insert(events.end(), got.begin(), got.end());
      }
      // Both files in one timeline; events of the same moment keep their files' order.
      std::stable_sort(events.begin(), events.end(),
                       [](const auto& a, const auto& b) { return a.time < b.time; });
      PrintProblems(problems);
      std::cout << EventTableHeading() << "\n";
      for (const RecordedEvent& e : events) std::cout << EventTableRow(e) << "\n";
      if (events.empty() && !*follow)
        std::cout << "(no events recorded in " << dir.string() << ")\n";
      std::cout.flush();
      // Runs until the process is stopped. Rows are not sorted here: in each round new analytics
      // events come before new attribution events, whatever their times.
      while (*follow) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        for (Source& s : sources)
          for (const RecordedEvent& e : s.ReadNew(problems)) std::cout << EventTableRow(e) << "\n";
        PrintProblems(problems);
        std::cout.flush();
      }
      return kExitOk;
    };
  });
}

}  // namespace qm::app
