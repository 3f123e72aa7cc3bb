/*
 * Checks a set of levels in two passes. The first probes each map and puts its solution, token and
 * lazy strokes into one flat list of attempts, while a Plan per map remembers which stretch of the
 * list is whose. RunAttempts then plays the whole list at once, and the second pass hands the
 * results back to their maps by those positions. JudgeMap turns each map's numbers into failure
 * texts, and the median lazy share of the later maps is judged last, for the run as a whole.
 */
#include "app/map_check.h"

#include <algorithm>
#include <cstdio>

#include "app/lazy_strokes.h"

namespace qm {
namespace {

// Takes a fraction, not a percentage: 0.125 gives "12.5 %".
std::string Percent(double share) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f %%", share * 100);
  return buf;
}

// Which attempts of the shared list belong to what.
struct Plan {
  // Meaningful only when the map has a solution; otherwise nothing was added here and the index
  // already belongs to the attempts that follow.
  size_t solution = 0;  // two attempts: the solution, twice
  size_t tokens = 0, tokenCount = 0;
  size_t lazy = 0, lazyCount = 0;
  // Name i belongs to the attempt at tokens + i, or lazy + i, so names and attempts must be added
  // together.
  std::vector<std::string> tokenNames, lazyNames;
};

}  // namespace

// A run without maps or failures passes.
bool CheckRun::passed() const {
  if (!failures.empty()) return false;
  for (const MapCheck& m : maps)
    if (!m.passed()) return false;
  return true;
}

// Needs the results already filled in. It appends without clearing, so judging the same map twice
// would list its failures twice.
void JudgeMap(MapCheck& c, const LazyLimits& limits) {
  const MapProbe& p = c.probe;
  if (!p.built)
    c.failures.push_back("the map \"" + p.mapName + "\" did not build (" +
                         (p.mapPath.empty() ? "nothing was built" : "built " + p.mapPath) + ")");
  for (const std::string& w : p.warnings) c.failures.push_back("logged while building: " + w);
  if (p.idea.empty()) c.failures.push_back("the map does not say its idea (MapInfo._idea)");
  if (!c.hasSolution) {
    c.failures.push_back("no usable solution: " + c.solutionError);
  } else {
    if (!c.solution.won())
      c.failures.push_back("the solution does not win (" + c.solution.outcome + " after " +
                           std::to_string(c.solution.seconds) + " s)");
    // Compared separately from winning: a solution that loses the same way twice gives one
    // failure, not two.
    if (!(c.solution == c.solutionAgain))
      c.failures.push_back("the solution played twice ended differently (" + c.solution.outcome +
                           " " + std::to_string(c.solution.seconds) + " s, then " +
                           c.solutionAgain.outcome + " " + std::to_string(c.solutionAgain.seconds) +
                           " s)");
  }
  for (const std::string& t : c.tokenWins) c.failures.push_back("a token stroke wins: " + t);
  const bool strict = p.mapIndex >= limits.firstStrictMap;
  const double limit = strict ? limits.strictShare : limits.openingShare;
  // A share exactly at the limit passes. With the default strict limit of 0.08, 2 wins of 25 are
  // allowed and 3 of 25 (12.0 %) fail. With no lazy strokes tried the share is 0.
  if (c.lazyShare() > limit) {
    std::string line = "lazy strokes win " + Percent(c.lazyShare()) + " (" +
                       std::to_string(c.lazyWon) + " of " + std::to_string(c.lazyTried) +
                       "), above " + Percent(limit) + "; e.g.";
    for (size_t i = 0; i < c.lazyWins.size() && i < 3; ++i) line += " [" + c.lazyWins[i] + "]";
    c.failures.push_back(line);
  }
}

CheckRun CheckMaps(const std::vector<int>& levels, int jobs, const LazyLimits& limits,
                   const ProgressFn& progress) {
  CheckRun run;
  std::vector<Attempt> attempts;
  std::vector<Plan> plans;
  for (int level : levels) {
    MapCheck c;
    c.probe = ProbeMap(level);
    // Looked up by map index, not by level number. On failure the reason lands in solutionError,
    // which JudgeMap reports.
    std::optional<Stroke> solution = LoadStroke(SolutionFile(c.probe.mapIndex), c.solutionError);
    c.hasSolution = solution.has_value();
    Plan plan;
    plan.solution = attempts.size();
    if (solution) {
      attempts.push_back({level, *solution});
      attempts.push_back({level, *solution});
    }
    plan.tokens = attempts.size();
    // The name is copied before the stroke is moved out into the attempt.
    for (NamedStroke& s : TokenStrokes(c.probe)) {
      plan.tokenNames.push_back(s.name);
      attempts.push_back({level, std::move(s.stroke), 14, true});
    }
    plan.tokenCount = attempts.size() - plan.tokens;
    plan.lazy = attempts.size();
    for (NamedStroke& s : LazyStrokes(c.probe)) {
      plan.lazyNames.push_back(s.name);
      attempts.push_back({level, std::move(s.stroke), 14, true});
    }
    plan.lazyCount = attempts.size() - plan.lazy;
    // The check and its plan are stored in the same pass, so index m below means the same map in
    // both lists.
    run.maps.push_back(std::move(c));
    plans.push_back(std::move(plan));
  }

  // The code below relies on result i belonging to attempt i, whatever the number of jobs.
  const std::vector<AttemptSummary> results = RunAttempts(attempts, jobs, progress);

  std::vector<double> strictShares;
  for (size_t m = 0; m < run.maps.size(); ++m) {
    MapCheck& c = run.maps[m];
    const Plan& plan = plans[m];
    if (c.hasSolution) {
      c.solution = results[plan.solution];
      c.solutionAgain = results[plan.solution + 1];
    }
    for (size_t i = 0; i < plan.tokenCount; ++i)
      if (results[plan.tokens + i].won()) c.tokenWins.push_back(plan.tokenNames[i]);
    c.lazyTried = static_cast<int>(plan.lazyCount);
    for (size_t i = 0; i < plan.lazyCount; ++i)
      if (results[plan.lazy + i].won()) {
        ++c.lazyWon;
        c.lazyWins.push_back(plan.lazyNames[i]);
      }
    JudgeMap(c, limits);
    if (c.probe.mapIndex >= limits.firstStrictMap) strictShares.push_back(c.lazyShare());
  }
  // Without a map from firstStrictMap on, strictMedian stays unset and no median is judged.
  if (!strictShares.empty()) {
    std::sort(strictShares.begin(), strictShares.end());
    const size_t n = strictShares.size();
    // Sorted shares 0, 0.02, 0.06 give the middle one, 0.02; with 0.1 added, the two middle ones
    // average to 0.04.
    const double median =
        n % 2 ? strictShares[n / 2] : (strictShares[n / 2 - 1] + strictShares[n / 2]) / 2;
    run.strictMedian = median;
    if (median > limits.strictMedian)
      run.failures.push_back("the median lazy-win share of maps from " +
                             std::to_string(limits.firstStrictMap) + " on is " + Percent(median) +
                             ", above " + Percent(limits.strictMedian));
  }
  return run;
}

}  // namespace qm
