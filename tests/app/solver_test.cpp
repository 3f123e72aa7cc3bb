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

}  // namespace
}  // namespace qm
