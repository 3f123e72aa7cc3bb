// The long scribbles a player can throw at the game (bench/strokes: a wide zig-zag over the
// whole field, a dense zig-zag, overlapping loops; 5,000 frames each): the line keeps a
// bounded number of points, falls, and the attempt ends the same way on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/level_session.h"
#include "drawing/line.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

class StressStroke : public ::testing::TestWithParam<std::string> {};

TEST_P(StressStroke, PlaysToTheSameOutcomeEveryTime) {
  const fs::path file = fs::path(QM_SOURCE_DIR) / "bench" / "strokes" / (GetParam() + ".json");
  std::string error;
  std::optional<Stroke> stroke = LoadStroke(file, error);
  ASSERT_TRUE(stroke) << error;
  ASSERT_EQ(stroke->points.size(), 5000u);
  AttemptResult runs[2];
  for (AttemptResult& r : runs) {
    LevelSession session(1);
    r = session.Play(*stroke, 10);
    r.timings.reset();  // wall-clock figures differ from run to run
  }
  EXPECT_NE(runs[0].outcome, "idle") << "the scribble was accepted and the level ran";
  EXPECT_GT(runs[0].points, 500);
  EXPECT_LE(runs[0].points, static_cast<int>(Line::kMaxPoints));
  EXPECT_EQ(runs[0].ToJson(), runs[1].ToJson());
}

INSTANTIATE_TEST_SUITE_P(Strokes, StressStroke,
                         ::testing::Values("wide_zigzag", "dense_zigzag", "loops"));

}  // namespace
}  // namespace qm
