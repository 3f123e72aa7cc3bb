#pragma once
// The designer's validator: for each map, it builds with no warning, its shipped solution
// wins the same way twice, no token stroke wins, and the lazy strokes win at most a set share.
#include <optional>
#include <string>
#include <vector>

#include "app/attempt_runner.h"
#include "app/map_probe.h"

namespace qm {

/// How easy a map may be. The opening maps teach and may fall to lazy strokes more often.
struct LazyLimits {
  int firstStrictMap = 10;     // maps from this index on are held to the strict limits
  double openingShare = 0.25;  // most lazy wins allowed on an opening map
  double strictShare = 0.08;   // most lazy wins allowed on any later map
  double strictMedian = 0.03;  // most the median over the later maps may be
};

struct MapCheck {
  MapProbe probe;
  bool hasSolution = false;
  std::string solutionError;
  AttemptSummary solution, solutionAgain;
  std::vector<std::string> tokenWins;  // names of token strokes that won
  int lazyTried = 0, lazyWon = 0;
  std::vector<std::string> lazyWins;  // names of the lazy strokes that won
  std::vector<std::string> failures;  // why the map fails; empty: it passes
  std::optional<double> solverRatio;  // share of the solver's coarse grid that wins

  double lazyShare() const { return lazyTried ? static_cast<double>(lazyWon) / lazyTried : 0; }
  bool passed() const { return failures.empty(); }
};

struct CheckRun {
  std::vector<MapCheck> maps;
  std::optional<double> strictMedian;  // median lazy share of the checked later maps
  std::vector<std::string> failures;   // failures of the whole set (the median)
  bool passed() const;
};

/// Checks the maps of these levels, playing the attempts on `jobs` processes.
CheckRun CheckMaps(const std::vector<int>& levels, int jobs, const LazyLimits& limits = {},
                   const ProgressFn& progress = {});

/// Adds the verdict of one map's results to `check.failures`.
void JudgeMap(MapCheck& check, const LazyLimits& limits);

}  // namespace qm
