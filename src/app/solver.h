#pragma once
// Searches for a winning stroke: the coarse grid of every stroke family first, then rounds
// of neighbours around the winners, finer each round, until the time budget runs out. The
// share of the coarse grid that wins is the map's difficulty figure.
#include <optional>
#include <vector>

#include "app/attempt_runner.h"
#include "app/stroke_search.h"

namespace qm {

struct SolveOptions {
  double budgetSeconds = 60;  // wall time
  int jobs = 1;
  bool refine = true;  // false: the coarse grid only (for the difficulty figure)
};

struct SolveResult {
  MapProbe probe;
  int coarseTried = 0, coarseWon = 0;
  int tried = 0, won = 0;  // every candidate played, coarse and refined
  bool budgetRanOut = false;
  std::optional<Candidate> best;
  Stroke stroke;  // the best winner as printed (rounded), replayed and winning
  AttemptSummary result;
  double coarseRatio() const { return coarseTried ? double(coarseWon) / coarseTried : 0; }
};

/// Called with what has been played so far, of how many are planned in this round.
using SolveProgress = std::function<void(int tried, int planned, int won)>;

SolveResult Solve(int level, const SolveOptions& options, const SolveProgress& progress = {});

/// The share of the coarse grid that wins on each of these maps (the same figure as
/// Solve's coarseRatio without refinement), all maps' grids played together on `jobs`
/// processes.
std::vector<double> CoarseRatios(const std::vector<MapProbe>& maps, int jobs,
                                 const ProgressFn& progress = {});

}  // namespace qm
