#pragma once
// Plays many attempts (a level and a stroke each) headless, each in a session of its own: a
// fresh runtime with the default seed, so an attempt's result never depends on what ran
// before it or beside it. With several jobs the attempts run in worker processes (the engine
// keeps one runtime per process); results come back in the order of the attempts.
#include <functional>
#include <string>
#include <vector>

#include "app/level_session.h"

namespace qm {

struct Attempt {
  int level = 1;
  Stroke stroke;
  double maxSeconds = 14;  // past the 10 s limit and its 3 s count-down
  /// End the attempt early, as "still", once no body has moved for kStillSeconds: nothing
  /// can happen any more (every mechanism is set off by something moving). For lazy and
  /// candidate strokes; a map's solution always plays to its end.
  bool stopWhenStill = false;
};

inline constexpr double kStillSeconds = 2.0;

/// What an attempt came to; `outcome` is "win", "lose", "timeout", "idle", "still" (stopped
/// early, see Attempt), or "crash" when the worker playing it died.
struct AttemptSummary {
  std::string outcome;
  double seconds = 0;
  int points = 0;
  Vec2 carPosition;
  bool carAlive = false;
  bool won() const { return outcome == "win"; }
  bool operator==(const AttemptSummary&) const = default;
};

/// Called now and then on the calling thread with how many attempts are finished.
using ProgressFn = std::function<void(size_t done, size_t total)>;

/// Plays one attempt in a session of its own.
AttemptSummary PlayAttempt(const Attempt& attempt);

/// Plays every attempt; jobs <= 1 plays them here, one after another.
std::vector<AttemptSummary> RunAttempts(const std::vector<Attempt>& attempts, int jobs,
                                        const ProgressFn& progress = {});

/// A sensible default for --jobs: the processors this process may use.
int DefaultJobs();

}  // namespace qm
