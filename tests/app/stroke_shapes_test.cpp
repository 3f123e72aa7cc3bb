// Strokes built from shapes are drawn as a finger would: evenly spaced points that follow the
// shape and end where it ends.
#include "app/stroke_shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

void ExpectEvenSpacing(const Stroke& s, float spacing) {
  ASSERT_GE(s.points.size(), 3u);
  for (size_t i = 1; i + 1 < s.points.size(); ++i)
    EXPECT_NEAR(Distance(s.points[i - 1], s.points[i]), spacing, spacing * 0.3f) << "point " << i;
}

TEST(StrokeShapes, PolylineKeepsItsSpacingAroundCornersAndEndsOnTheLastCorner) {
  const Stroke s = StrokeAlong({{0, 0}, {1, 0}, {1, 1}}, 0.1f);
  ExpectEvenSpacing(s, 0.1f);
  EXPECT_EQ(s.points.front(), Vec2(0, 0));
  EXPECT_NEAR(s.points.back().x, 1, 1e-4);
  EXPECT_NEAR(s.points.back().y, 1, 1e-4);
  // 2 m of path at 0.1 m: 21 points (both ends included).
  EXPECT_EQ(s.points.size(), 21u);
}

TEST(StrokeShapes, StraightStrokeIsCentredAndTurned) {
  const Stroke s = StraightStroke({2, 1}, 2.0f, 90);
  EXPECT_NEAR(s.points.front().x, 2, 1e-4);
  EXPECT_NEAR(s.points.front().y, 0, 1e-4);
  EXPECT_NEAR(s.points.back().y, 2, 1e-4);
  ExpectEvenSpacing(s, kDrawSpacing);
}

TEST(StrokeShapes, ArcBulgesToTheRequestedSideByItsSag) {
  struct Case {
    float sag;
  };
  for (Case c : {Case{0.8f}, Case{-0.8f}, Case{2.5f}}) {
    SCOPED_TRACE(c.sag);
    const Stroke s = ArcStroke({-2, 1}, {2, 1}, c.sag);
    ExpectEvenSpacing(s, kDrawSpacing);
    EXPECT_NEAR(s.points.front().x, -2, 1e-3);
    EXPECT_NEAR(s.points.back().x, 2, 1e-3);
    // The point farthest from the chord is `sag` away from it, on the sag's side.
    float extreme = 1;
    for (Vec2 p : s.points)
      if (std::fabs(p.y - 1) > std::fabs(extreme - 1)) extreme = p.y;
    EXPECT_NEAR(extreme - 1, c.sag, 0.02f);
  }
}

}  // namespace
}  // namespace qm
