// The solver finds a stroke that wins as printed; its refinement stays near its winners.
#include "app/solver.h"

#include <gtest/gtest.h>

#include "app/stroke_search.h"

namespace qm {
namespace {

TEST(Solver, FindsAStrokeForTheFirstMapThatWinsAsPrinted) {
  SolveOptions options;
  options.budgetSeconds = 120;
  options.jobs = 2;
  const SolveResult r = Solve(1, options);
  ASSERT_TRUE(r.best.has_value());
  EXPECT_GT(r.coarseWon, 0);
  EXPECT_LT(r.coarseWon, r.coarseTried) << "not every candidate bridges a gap";
  EXPECT_GE(r.won, r.coarseWon);
  EXPECT_EQ(r.coarseTried, static_cast<int>(CoarseCandidates(r.probe).size()));
  // What is printed is what was replayed: a fresh full play of it wins.
  EXPECT_TRUE(PlayAttempt({1, r.stroke}).won());
}

TEST(StrokeSearch, NeighboursStayWithinTheirShareOfAGridStep) {
  const Candidate c{StrokeFamily::Segment, {0, 1, 3, 0}};
  const auto near = Neighbours(c, 0.25f, 20, 7);
  ASSERT_EQ(near.size(), 20u);
  for (const Candidate& n : near) {
    EXPECT_LE(std::fabs(n.p[0] - c.p[0]), 1.375f * 0.25f + 1e-4f);
    EXPECT_LE(std::fabs(n.p[3] - c.p[3]), 15.0f * 0.25f + 1e-4f);
  }
  EXPECT_EQ(Neighbours(c, 0.25f, 20, 7)[5].p, near[5].p) << "the same seed, the same set";
}

TEST(StrokeSearch, AStepBridgeIsAFlatASlopeAndAFlat) {
  const Candidate c{StrokeFamily::StepBridge, {0, 0.35f, 10.0f, 1.5f}};
  const Stroke s = c.MakeStroke();
  ASSERT_GT(s.points.size(), 100u);
  EXPECT_NEAR(s.points.front().x, -5.0f, 1e-3f);
  EXPECT_NEAR(s.points.front().y, 0.35f, 1e-3f);
  EXPECT_NEAR(s.points.back().x, 5.0f, 1e-3f);
  EXPECT_NEAR(s.points.back().y, 1.85f, 1e-3f);
  // The first and last fifths of the span are level.
  for (const Vec2 p : s.points) {
    if (p.x <= -3.0f) EXPECT_NEAR(p.y, 0.35f, 1e-3f);
    if (p.x >= 3.0f) EXPECT_NEAR(p.y, 1.85f, 1e-3f);
  }
}

// Two cars on roads of different heights (level 20) want one bridge with a level end on
// each road: no straight segment or arc of the grid wins there, a step bridge does.
TEST(StrokeSearch, AStepBridgeServesTwoRoadsOfDifferentHeights) {
  const Candidate c{StrokeFamily::StepBridge, {-0.2f, 0.35f, 10.4f, 1.3f}};
  EXPECT_TRUE(PlayAttempt({20, c.MakeStroke()}).won());
}

// The grid lays strokes at the start road's heights only; the bridges laid on the ground
// reach the higher road of level 20 with a level end the same height above each road, and
// one of them wins.
TEST(StrokeSearch, BridgesLaidOnTheGroundReachBothRoadsOfLevel20) {
  const MapProbe map = ProbeMap(20);
  std::vector<Attempt> bothRoads;
  for (const Candidate& c : AnchoredCandidates(map)) {
    ASSERT_EQ(c.family, StrokeFamily::StepBridge);
    const float left = c.p[0] - c.p[2] / 2, right = c.p[0] + c.p[2] / 2;
    EXPECT_GE(std::fabs(left - map.car.x), 0.8f) << "no end on the car";
    if (left < -4.6f && right > 4.6f && std::fabs(c.p[3] - 1.3f) < 0.05f)
      bothRoads.push_back({20, c.MakeStroke(), 14, true});
  }
  ASSERT_FALSE(bothRoads.empty());
  int won = 0;
  for (const AttemptSummary& r : RunAttempts(bothRoads, 2)) won += r.won() ? 1 : 0;
  EXPECT_GT(won, 0);
}

}  // namespace
}  // namespace qm
