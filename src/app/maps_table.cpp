/*
 * Turns the results of a check run into a Markdown table and puts that table into a guide file.
 * The table is built as plain text first; writing it replaces only what lies between two marker
 * lines, so the text around them survives repeated runs.
 */
#include "app/maps_table.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qm {
namespace {

// A table cell: no line breaks, and a `|` would end the cell.
std::string Cell(const std::string& s) {
  // For example "a|b" becomes "a\|b", which Markdown shows as a plain bar inside the cell.
  std::string out;
  for (char ch : s) {
    if (ch == '|')
      out += "\\|";
    else if (ch == '\n')
      out += ' ';
    else
      out += ch;
  }
  return out;
}

std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

std::string MapsTableMarkdown(const CheckRun& run) {
  std::ostringstream out;
  // One map with a solver ratio is enough to add the column. Header, separator line and rows all
  // follow this flag, so that their cell counts agree.
  bool solver = false;
  for (const MapCheck& c : run.maps) solver |= c.solverRatio.has_value();
  out << "| map | level | idea | mechanics | flag passes | lazy-win share | solution s |"
      << (solver ? " solver's win ratio |" : "") << " check |\n"
      << "|---|---|---|---|---|---|---|" << (solver ? "---|" : "") << "---|\n";
  for (const MapCheck& c : run.maps) {
    out << "| " << c.probe.mapName << " | " << c.probe.level << " | " << Cell(c.probe.idea) << " | "
        << Cell(c.probe.mechanics) << " | " << c.probe.finishRequire << " | "
        << Fixed(c.lazyShare() * 100, 1) << " % (" << c.lazyWon << "/" << c.lazyTried << ") | "
        << (c.hasSolution && c.solution.won() ? Fixed(c.solution.seconds, 2) : "-") << " | ";
    // Maps without a ratio still need a cell here, or their check verdict would slide into the
    // solver column.
    if (solver)
      out << (c.solverRatio ? Fixed(*c.solverRatio * 100, 1) + " %" : std::string("-")) << " | ";
    out << (c.passed() ? "ok" : "fails") << " |\n";
  }
  if (run.strictMedian)
    out << "\nMedian lazy-win share from map 10 on: " << Fixed(*run.strictMedian * 100, 1)
        << " %.\n";
  return out.str();
}

// Returns false with the reason in error. A missing or empty file is filled with the markers and
// the table; one with other text must already hold both markers.
bool WriteMapsTable(const std::filesystem::path& file, const std::string& table,
                    std::string& error) {
  std::string text;
  if (std::filesystem::exists(file)) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = file.string() + ": cannot read it";
      return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string begin = kMapsTableBegin, end = kMapsTableEnd;
  std::string result;
  if (text.empty()) {
    result = begin + "\n\n" + table + "\n" + end + "\n";
  } else {
    const size_t b = text.find(begin);
    // Searched from the begin marker on, so an end marker standing earlier in the text does not
    // count.
    const size_t e = b == std::string::npos ? b : text.find(end, b);
    if (b == std::string::npos || e == std::string::npos) {
      error = file.string() + ": no marker lines for the map table (put \"" + begin + "\" and \"" +
              end + "\" where it belongs)";
      return false;
    }
    // The tail starts at the end marker itself, which keeps it in place for the next run.
    result = text.substr(0, b) + begin + "\n\n" + table + "\n" + text.substr(e);
  }
  // Written beside the file first, so a failed write never leaves a half guide behind.
  const std::filesystem::path tmp = file.string() + ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << result;
    if (!out) {
      error = tmp.string() + ": cannot write it";
      return false;
    }
  }
  std::error_code ec;
  // With an error code passed in, a failed rename is reported through error instead of throwing.
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    error = file.string() + ": cannot replace it: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace qm
