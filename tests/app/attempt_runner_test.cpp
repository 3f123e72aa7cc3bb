// Attempts played by the level tools: each in a session of its own, so the result of an
// attempt is the same whatever ran before it, and the same on one process or several.
#include "app/attempt_runner.h"

#include <gtest/gtest.h>

#include "app/stroke_shapes.h"

namespace qm {
namespace {

Attempt Bridge() { return {1, StrokeAlong({{-1.8f, 0.5f}, {1.8f, 0.5f}}), 14}; }
Attempt Token() { return {1, StrokeAlong({{5.5f, 7.5f}, {5.8f, 7.5f}}), 14}; }
Attempt Ramp() { return {4, StrokeAlong({{-3.5f, 0.15f}, {-0.1f, 1.3f}, {0.4f, 1.32f}}), 14}; }

TEST(AttemptRunner, AnAttemptDoesNotDependOnTheOnesBeforeIt) {
  const AttemptSummary alone = PlayAttempt(Bridge());
  ASSERT_EQ(alone.outcome, "win");
  PlayAttempt(Token());
  PlayAttempt(Ramp());
  EXPECT_EQ(PlayAttempt(Bridge()), alone);
}

TEST(AttemptRunner, WorkerProcessesGiveTheSameResultsInTheSameOrder) {
  const std::vector<Attempt> attempts{Bridge(), Token(), Ramp(), Bridge(), Token(), Ramp()};
  size_t lastDone = 0;
  const auto here = RunAttempts(attempts, 1);
  const auto spread = RunAttempts(attempts, 3, [&](size_t done, size_t total) {
    EXPECT_LE(done, total);
    EXPECT_GE(done, lastDone);
    lastDone = done;
  });
  ASSERT_EQ(spread.size(), attempts.size());
  EXPECT_EQ(lastDone, attempts.size());
  for (size_t i = 0; i < attempts.size(); ++i) EXPECT_EQ(spread[i], here[i]) << "attempt " << i;
  EXPECT_EQ(here[0].outcome, "win");
  EXPECT_NE(here[1].outcome, "win");
  EXPECT_EQ(here[0], here[3]);
}

TEST(AttemptRunner, AStrokeTheGameRefusesIsIdle) {
  const AttemptSummary s = PlayAttempt({1, Stroke{{{0, 7}, {0.01f, 7}}}, 14});
  EXPECT_EQ(s.outcome, "idle");
}

}  // namespace
}  // namespace qm
