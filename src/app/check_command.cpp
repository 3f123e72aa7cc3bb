/*
 * Adds the `check` subcommand and prints what the map checks found. Parsing only fills a shared
 * options object and stores a closure in `run`; the work happens when that closure is called. It
 * turns the options into a list of levels, passes them to CheckMaps, optionally adds the solver's
 * share to each map, then prints the table and a summary line. The exit status tells a bad command
 * line from a failed check, and a table file that cannot be written also counts as failure.
 */
#include "app/check_command.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/attempt_runner.h"
#include "app/map_check.h"
#include "app/maps_table.h"
#include "app/progress_bar.h"
#include "app/solver.h"
#include "core/config.h"
#include "platform/log.h"

namespace qm::app {
namespace {

struct CheckOptions {
  int level = 0;
  bool all = false;
  int jobs = 0;
  std::string markdown;
  bool verbose = false;
  bool solverRatio = false;
};

std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Shortens to exactly `width` bytes, dots included: at width 48 a longer text keeps its first 45
// bytes. `width` must be at least 3, since the subtraction is unsigned and would wrap round.
std::string Clip(const std::string& s, size_t width) {
  if (s.size() <= width) return s;
  return s.substr(0, width - 3) + "...";
}

// Shares are fractions and are scaled here, so 0.034 prints as 3.4%. Failure lines are always
// printed under their map, while the winning lazy strokes need `verbose`.
void PrintTable(const CheckRun& run, bool verbose) {
  std::printf("%-4s %-5s %-48s %-7s %9s %7s %7s  %s\n", "map", "level", "idea", "mech", "lazy-win",
              "sol s", "solver", "result");
  for (const MapCheck& c : run.maps) {
    const std::string share = Fixed(c.lazyShare() * 100, 1) + "%";
    // A dash stands both for a map without a solution and for one whose solution did not win; the
    // failure lines below the row tell more.
    const std::string sol = c.hasSolution && c.solution.won() ? Fixed(c.solution.seconds, 2) : "-";
    const std::string solver = c.solverRatio ? Fixed(*c.solverRatio * 100, 1) + "%" : "-";
    std::printf("%-4s %-5d %-48s %-7s %9s %7s %7s  %s\n", c.probe.mapName.c_str(), c.probe.level,
                Clip(c.probe.idea, 48).c_str(), Clip(c.probe.mechanics, 7).c_str(), share.c_str(),
                sol.c_str(), solver.c_str(), c.passed() ? "ok" : "FAIL");
    for (const std::string& f : c.failures) std::printf("       - %s\n", f.c_str());
    if (verbose)
      for (const std::string& w : c.lazyWins) std::printf("       lazy win: %s\n", w.c_str());
  }
  // The median is optional and its line is left out when the run has none.
  if (run.strictMedian)
    std::printf("median lazy-win share from map 10 on: %s%%\n",
                Fixed(*run.strictMedian * 100, 1).c_str());
  for (const std::string& f : run.failures) std::printf("FAIL: %s\n", f.c_str());
}

}  // namespace

void AddCheckCommand(CLI::App& app, const GlobalOptions& /*global*/, CommandRun& run) {
  // Shared ownership keeps the options alive after this function returns, because the parser
  // writes into them and the stored closure reads them later.
  auto opts = std::make_shared<CheckOptions>();
  CLI::App* check = app.add_subcommand(
      "check",
      "Validate maps: each builds without a warning, its solution wins the same way twice, "
      "no token stroke wins and lazy strokes rarely win; exits 1 on any failure");
  auto* level = check->add_option("--level", opts->level, "Check the map of this level")
                    ->check(CLI::Range(1, 2147483647));
  auto* all = check->add_flag("--all", opts->all, "Check every map (00 to 129) that exists");
  // The two options shut each other out during parsing; giving neither is caught only when the
  // command runs.
  level->excludes(all);
  all->excludes(level);
  check->add_option("--jobs,-j", opts->jobs, "Worker processes (default: every processor)")
      ->check(CLI::Range(1, 256));
  check->add_option("--markdown", opts->markdown,
                    "Also write the table of maps into this Markdown file, between its "
                    "map-table marker lines (a new file gets the table alone)");
  check->add_flag("--verbose,-v", opts->verbose, "List every lazy stroke that won");
  check->add_flag("--solver-ratio", opts->solverRatio,
                  "Also play the solver's coarse grid on each map and report the share that "
                  "wins (a difficulty figure; slow)");
  check->callback([opts, &run, level, all] {
    // `level` and `all` are plain pointers to options that belong to `app`, so `app` must still
    // exist when `run` is called.
    run = [opts, level, all] {
      if (level->count() == 0 && all->count() == 0) {
        std::cerr << "quillmarsh check: give --level N or --all\n";
        return kExitUsage;
      }
      std::vector<int> levels;
      if (opts->all) {
        // Maps count from 0 and levels from 1, so map 0 is checked as level 1. Numbers without a
        // map file are passed over, which allows gaps.
        for (int m = 0; m < Config::MAX_MAP_INDEX; ++m)
          if (std::filesystem::exists(MapFile(m))) levels.push_back(m + 1);
        if (levels.empty()) {
          std::cerr << "quillmarsh check: no maps found under " << MapFile(0).parent_path() << "\n";
          return kExitFailed;
        }
      } else {
        levels.push_back(opts->level);
      }
      // The game's own start-up notices are not about the maps; the check collects what
      // each map logs itself.
      log::SetStderrLevel(log::Level::Error);
      const auto started = std::chrono::steady_clock::now();
      CheckRun result;
      {
        ProgressBar bar("checking " + std::to_string(levels.size()) + " map(s)");
        // Zero can only mean that --jobs was not given, as the option's range starts at 1.
        const int jobs = opts->jobs > 0 ? opts->jobs : DefaultJobs();
        // Empties the output buffer before worker processes may start, so that no child inherits
        // pending text.
        std::fflush(stdout);
        result = CheckMaps(levels, jobs, {},
                           [&bar](size_t done, size_t total) { bar.Update(done, total); });
      }
      if (opts->solverRatio) {
        const int jobs = opts->jobs > 0 ? opts->jobs : DefaultJobs();
        ProgressBar bar("solver's grid");
        std::vector<MapProbe> probes;
        for (const MapCheck& c : result.maps) probes.push_back(c.probe);
        const std::vector<double> ratios = CoarseRatios(
            probes, jobs, [&bar](size_t done, size_t total) { bar.Update(done, total); });
        // Ratios are matched by position: the probes were copied in the order of `result.maps`, so
        // neither list may be reordered in between.
        for (size_t i = 0; i < result.maps.size(); ++i) result.maps[i].solverRatio = ratios[i];
      }
      PrintTable(result, opts->verbose);
      const double secs =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      // Counts failed maps for the summary line only. The exit status comes from
      // `result.passed()`, and the run's own failures are not part of this number.
      int failed = 0;
      for (const MapCheck& c : result.maps) failed += c.passed() ? 0 : 1;
      std::printf("%zu map(s) checked in %.1f s: %d failed\n", result.maps.size(), secs, failed);
      if (!opts->markdown.empty()) {
        std::string error;
        if (!WriteMapsTable(opts->markdown, MapsTableMarkdown(result), error)) {
          std::cerr << "quillmarsh check: " << error << "\n";
          // An unwritten table fails the command even when every map passed.
          return kExitFailed;
        }
        std::printf("wrote the table of maps into %s\n", opts->markdown.c_str());
      }
      return result.passed() ? kExitOk : kExitFailed;
    };
  });
}

}  // namespace qm::app
