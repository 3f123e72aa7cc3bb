#include "app/solver.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "app/level_session.h"

namespace qm {
namespace {

using Clock = std::chrono::steady_clock;

struct Hit {
  Candidate candidate;
  AttemptSummary result;
  int winningNeighbours = 0;
};

// Plays candidates in slices so that the budget is looked at between them; returns the
// results of those played (fewer than asked when the budget ran out).
std::vector<AttemptSummary> PlayWithin(const std::vector<Candidate>& candidates, int level,
                                       const SolveOptions& options, Clock::time_point deadline,
                                       int triedBefore, int wonBefore,
                                       const SolveProgress& progress, bool& ranOut) {
  std::vector<AttemptSummary> results;
  const size_t slice = static_cast<size_t>(std::max(1, options.jobs)) * 40;
  int won = wonBefore;
  for (size_t at = 0; at < candidates.size(); at += slice) {
    if (Clock::now() >= deadline) {
      ranOut = true;
      break;
    }
    std::vector<Attempt> attempts;
    for (size_t i = at; i < std::min(candidates.size(), at + slice); ++i)
      attempts.push_back({level, candidates[i].MakeStroke(), 14, true});
    const size_t base = results.size();
    std::vector<AttemptSummary> part =
        RunAttempts(attempts, options.jobs, [&](size_t done, size_t) {
          if (progress)
            progress(triedBefore + static_cast<int>(base + done),
                     triedBefore + static_cast<int>(candidates.size()), won);
        });
    for (const AttemptSummary& r : part) {
      won += r.won() ? 1 : 0;
      results.push_back(r);
    }
  }
  return results;
}

// Rounds a stroke the way its file stores it.
Stroke AsPrinted(const Stroke& s) {
  Stroke out;
  for (Vec2 p : s.points)
    out.points.push_back({static_cast<float>(std::round(p.x * 1000.0) / 1000.0),
                          static_cast<float>(std::round(p.y * 1000.0) / 1000.0)});
  return out;
}

}  // namespace

SolveResult Solve(int level, const SolveOptions& options, const SolveProgress& progress) {
  SolveResult out;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(options.budgetSeconds));
  out.probe = ProbeMap(level);

  const std::vector<Candidate> coarse = CoarseCandidates(out.probe);
  const std::vector<AttemptSummary> coarseResults =
      PlayWithin(coarse, level, options, deadline, 0, 0, progress, out.budgetRanOut);
  out.coarseTried = static_cast<int>(coarseResults.size());
  std::vector<Hit> hits;
  for (size_t i = 0; i < coarseResults.size(); ++i)
    if (coarseResults[i].won()) hits.push_back({coarse[i], coarseResults[i]});
  out.coarseWon = static_cast<int>(hits.size());
  out.tried = out.coarseTried;
  out.won = out.coarseWon;

  // No winner on the grid: bridges laid on the map's own ground, then random candidates,
  // a batch at a time, until one wins.
  if (options.refine && hits.empty() && !out.budgetRanOut) {
    const std::vector<Candidate> anchored = AnchoredCandidates(out.probe);
    const std::vector<AttemptSummary> results = PlayWithin(
        anchored, level, options, deadline, out.tried, out.won, progress, out.budgetRanOut);
    for (size_t i = 0; i < results.size(); ++i)
      if (results[i].won()) hits.push_back({anchored[i], results[i]});
    out.tried += static_cast<int>(results.size());
    out.won += static_cast<int>(hits.size());
  }
  for (uint64_t batch = 0; options.refine && hits.empty() && !out.budgetRanOut; ++batch) {
    const std::vector<Candidate> random = RandomCandidates(out.probe, 400, 0xfeed + batch);
    const std::vector<AttemptSummary> results = PlayWithin(
        random, level, options, deadline, out.tried, out.won, progress, out.budgetRanOut);
    for (size_t i = 0; i < results.size(); ++i)
      if (results[i].won()) hits.push_back({random[i], results[i]});
    out.tried += static_cast<int>(results.size());
    out.won += static_cast<int>(hits.size());
  }

  // Refinement: neighbours of the quickest winners, half a grid step away, then a quarter.
  // A winner whose neighbours win too is a stroke a person can draw again.
  if (options.refine) {
    std::vector<Hit> parents = hits;
    for (float fraction : {0.5f, 0.25f}) {
      if (parents.empty() || out.budgetRanOut) break;
      std::sort(parents.begin(), parents.end(),
                [](const Hit& a, const Hit& b) { return a.result.seconds < b.result.seconds; });
      if (parents.size() > 24) parents.resize(24);
      constexpr int kPerParent = 8;
      std::vector<Candidate> round;
      for (size_t i = 0; i < parents.size(); ++i) {
        std::vector<Candidate> n = Neighbours(parents[i].candidate, fraction, kPerParent,
                                              0x5eed + i + static_cast<uint64_t>(fraction * 100));
        round.insert(round.end(), n.begin(), n.end());
      }
      const std::vector<AttemptSummary> results = PlayWithin(
          round, level, options, deadline, out.tried, out.won, progress, out.budgetRanOut);
      std::vector<Hit> next;
      for (size_t i = 0; i < results.size(); ++i) {
        if (!results[i].won()) continue;
        ++out.won;
        ++parents[i / kPerParent].winningNeighbours;
        next.push_back({round[i], results[i]});
      }
      out.tried += static_cast<int>(results.size());
      // The parents, with their neighbour counts, compete with the new winners.
      for (Hit& p : parents) {
        auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) {
          return h.candidate.family == p.candidate.family && h.candidate.p == p.candidate.p;
        });
        if (it != hits.end()) it->winningNeighbours += p.winningNeighbours;
      }
      hits.insert(hits.end(), next.begin(), next.end());
      parents = next;
    }
  }

  // The best: the quickest of those whose neighbours win most often (6 of 8 is robust
  // enough). It is printed rounded, so the rounded stroke is played again in full (no early
  // stop) and must win.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    const int na = std::min(a.winningNeighbours, 6), nb = std::min(b.winningNeighbours, 6);
    if (na != nb) return na > nb;
    return a.result.seconds < b.result.seconds;
  });
  for (size_t i = 0; i < hits.size() && i < 8; ++i) {
    const Stroke printed = AsPrinted(hits[i].candidate.MakeStroke());
    const AttemptSummary replay = PlayAttempt({level, printed});
    if (!replay.won()) continue;
    out.best = hits[i].candidate;
    out.stroke = printed;
    out.result = replay;
    break;
  }
  return out;
}

std::vector<double> CoarseRatios(const std::vector<MapProbe>& maps, int jobs,
                                 const ProgressFn& progress) {
  // A few maps' grids per run of attempts: one run for every map would hold every stroke
  // of every map in memory at once, one run per slice makes the workers wait at each
  // slice's slowest attempt.
  constexpr size_t kMapsPerRun = 8;
  size_t total = 0;
  std::vector<std::vector<Candidate>> grids;
  for (const MapProbe& m : maps) {
    grids.push_back(CoarseCandidates(m));
    total += grids.back().size();
  }
  std::vector<double> ratios;
  size_t doneBefore = 0;
  for (size_t first = 0; first < maps.size(); first += kMapsPerRun) {
    const size_t last = std::min(maps.size(), first + kMapsPerRun);
    std::vector<Attempt> attempts;
    for (size_t m = first; m < last; ++m)
      for (const Candidate& c : grids[m])
        attempts.push_back({maps[m].level, c.MakeStroke(), 14, true});
    const std::vector<AttemptSummary> results =
        RunAttempts(attempts, jobs, [&](size_t done, size_t) {
          if (progress) progress(doneBefore + done, total);
        });
    size_t at = 0;
    for (size_t m = first; m < last; ++m) {
      int won = 0;
      for (size_t i = 0; i < grids[m].size(); ++i) won += results[at + i].won() ? 1 : 0;
      ratios.push_back(grids[m].empty() ? 0 : double(won) / static_cast<double>(grids[m].size()));
      at += grids[m].size();
    }
    doneBefore += attempts.size();
  }
  return ratios;
}

}  // namespace qm
