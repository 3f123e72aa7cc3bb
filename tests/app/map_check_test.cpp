// The validator's verdict on one map's results, and a real run on a shipped map.
#include "app/map_check.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the rules that pass or fail a map, first on made-up results and then on a real run. Good
// builds a result with nothing wrong in it; each case spoils a fresh copy, hands it to JudgeMap
// and looks for the expected words among the failures. The last test sends a shipped map through
// CheckMaps, which has to fill in the results by itself.
MapCheck Good(int mapIndex) {
  MapCheck c;
  c.probe.mapIndex = mapIndex;
  c.probe.mapName = std::to_string(mapIndex);
  c.probe.built = true;
  c.probe.idea = "an idea";
  c.hasSolution = true;
  c.solution = c.solutionAgain = {"win", 5.0, 60, {9, 0.5f}, true};
  // With 100 tries, lazyWon reads directly as a percentage: 9 wins are 9.0 %.
  c.lazyTried = 100;
  return c;
}

TEST(MapCheckVerdict, WhatFailsAMap) {
  struct Case {
    const char* what;
    void (*spoil)(MapCheck&);
    // Decides how many lazy wins are allowed: index 40 passes with 8 % and fails with 9 %, while
    // index 9 passes with 20 % and fails with 30 %, above its limit of 25 %.
    int mapIndex;
    const char* failure;  // nullptr: the map passes
  };
  const Case cases[] = {
      {"a sound map", [](MapCheck&) {}, 40, nullptr},
      {"a warning while building", [](MapCheck& c) { c.probe.warnings = {"unknown field"}; }, 40,
       "logged while building: unknown field"},
      {"a fallback map", [](MapCheck& c) { c.probe.built = false; }, 40, "did not build"},
      {"no idea", [](MapCheck& c) { c.probe.idea.clear(); }, 40, "_idea"},
      {"no solution", [](MapCheck& c) { c.hasSolution = false; }, 40, "no usable solution"},
      {"a losing solution",
       [](MapCheck& c) { c.solution.outcome = c.solutionAgain.outcome = "lose"; }, 40,
       "does not win"},
      {"a solution that ends elsewhere the second time",
       [](MapCheck& c) { c.solutionAgain.carPosition.x += 0.01f; }, 40, "ended differently"},
      {"a token win", [](MapCheck& c) { c.tokenWins = {"token at (5.8, 7.2)"}; }, 40,
       "a token stroke wins"},
      {"8 % lazy wins on a later map is allowed", [](MapCheck& c) { c.lazyWon = 8; }, 40, nullptr},
      {"9 % lazy wins on a later map is not", [](MapCheck& c) { c.lazyWon = 9; }, 40,
       "lazy strokes win 9.0 %"},
      {"20 % lazy wins on an opening map is allowed", [](MapCheck& c) { c.lazyWon = 20; }, 9,
       nullptr},
      {"30 % lazy wins on an opening map is not", [](MapCheck& c) { c.lazyWon = 30; }, 9,
       "above 25.0 %"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    MapCheck c = Good(k.mapIndex);
    k.spoil(c);
    JudgeMap(c, LazyLimits{});
    if (!k.failure) {
      EXPECT_TRUE(c.passed()) << (c.failures.empty() ? "" : c.failures.front());
      continue;
    }
    ASSERT_FALSE(c.passed());
    bool found = false;
    // The wanted text may be in any of the failures, so one spoiled field may cause others too.
    for (const std::string& f : c.failures) found |= f.find(k.failure) != std::string::npos;
    EXPECT_TRUE(found) << c.failures.front();
  }
}

TEST(MapCheckRun, TheFirstMapPassesAndItsSolutionIsTimed) {
  // Maps are asked for by level, counted from 1, so level 1 gives the map named "00".
  const CheckRun run = CheckMaps({1}, 2);
  ASSERT_EQ(run.maps.size(), 1u);
  const MapCheck& c = run.maps[0];
  EXPECT_TRUE(c.passed()) << (c.failures.empty() ? "" : c.failures.front());
  EXPECT_EQ(c.probe.mapName, "00");
  EXPECT_TRUE(c.probe.warnings.empty());
  EXPECT_EQ(c.solution.outcome, "win");
  EXPECT_GT(c.solution.seconds, 1.0);
  EXPECT_GT(c.lazyTried, 100);
  // The opening map is no strict map: no median is taken.
  EXPECT_FALSE(run.strictMedian.has_value());
}

}  // namespace
}  // namespace qm
