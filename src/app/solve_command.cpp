/*
 * Registers the `solve` subcommand and turns its parsed options into a deferred action. Parsing
 * only stores that action in the caller's `run`; the search starts when the caller invokes it. The
 * action runs Solve, sends progress and counts to stderr, and keeps stdout for the stroke's JSON,
 * so the output can be redirected to a file.
 */
#include "app/solve_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

#include "app/progress_bar.h"
#include "app/solver.h"
#include "platform/log.h"

namespace qm::app {
namespace {

struct SolveCommandOptions {
  int level = 1;
  double budget = 60;
  int jobs = 0;
};

}  // namespace

void AddSolveCommand(CLI::App& app, const GlobalOptions& /*global*/, CommandRun& run) {
  // Shared ownership keeps the parsed values alive: CLI11 writes into them after this function has
  // returned, and the stored action reads them later still. `run` is captured by reference, so it
  // must outlive parsing.
  auto opts = std::make_shared<SolveCommandOptions>();
  CLI::App* solve = app.add_subcommand(
      "solve",
      "Search for a winning stroke of a level; prints it as a stroke file on stdout and how "
      "many candidates won on stderr; exits 1 when none won");
  solve->add_option("--level", opts->level, "Level number (1 and up)")
      ->required()
      ->check(CLI::Range(1, 2147483647));
  solve->add_option("--budget", opts->budget, "Seconds of search (wall time)")
      ->check(CLI::Range(1.0, 86400.0));
  solve->add_option("--jobs,-j", opts->jobs, "Worker processes (default: every processor)")
      ->check(CLI::Range(1, 256));
  solve->callback([opts, &run] {
    run = [opts] {
      log::SetStderrLevel(log::Level::Error);
      SolveOptions options;
      options.budgetSeconds = opts->budget;
      // Zero can only mean the option was not given, as the range check refuses it on the command
      // line.
      options.jobs = opts->jobs > 0 ? opts->jobs : DefaultJobs();
      SolveResult result;
      {
        // The stroke goes to stdout, so the bar is drawn on stderr when that is a terminal.
        ProgressBar bar("solving level " + std::to_string(opts->level), stderr,
                        isatty(fileno(stderr)) != 0);
        std::fflush(stdout);
        result = Solve(opts->level, options, [&bar](int tried, int planned, int) {
          bar.Update(static_cast<size_t>(tried), static_cast<size_t>(planned));
        });
      }
      const double ratio = result.coarseRatio() * 100;
      std::fprintf(stderr, "map %s: %d of %d candidates won (coarse grid: %d of %d, %.1f %%)%s\n",
                   result.probe.mapName.c_str(), result.won, result.tried, result.coarseWon,
                   result.coarseTried, ratio,
                   result.budgetRanOut ? "; the budget ran out before the search was done" : "");
      // The won count above may be positive here: Solve sets `best` only when a rounded stroke
      // wins its replay.
      if (!result.best) {
        std::fprintf(stderr, "no winning stroke found\n");
        return kExitFailed;
      }
      std::fprintf(stderr, "best: %s, wins in %.2f s\n", result.best->Describe().c_str(),
                   result.result.seconds);
      std::cout << StrokeToJson(result.stroke) << "\n";
      return kExitOk;
    };
  });
}

}  // namespace qm::app
