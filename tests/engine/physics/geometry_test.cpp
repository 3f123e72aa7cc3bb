// Splitting outlines into convex pieces.
#include "engine/physics/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qm::physics_geometry {
namespace {

// Checks the splitting of outlines into convex pieces and the thinning of polylines by properties
// of the result, not by exact coordinates. For outlines, the pieces must be convex, have at most 8
// corners, pass IsUsableConvex and add up to the area of the input. For polylines, the ends must
// survive and no input point may lie further than the tolerance from the result. Area halves the
// doubled area from SignedArea2 and keeps its sign, so a piece with the wrong winding would lower
// the sum.
double Area(const std::vector<Vec2>& p) { return SignedArea2(p) * 0.5; }

// Tests the turn at each run of three corners, wrapping around at the end. A left turn gives a
// positive cross product: (0,0), (1,0), (1,1) gives 1, while the clockwise (0,0), (0,1), (1,1)
// gives -1 and fails. Corners on a straight line give about 0 and pass thanks to the small margin.
bool ConvexCcw(const std::vector<Vec2>& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
    double cross = double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x);
    if (cross < -1e-9) return false;
  }
  return true;
}

struct OutlineCase {
  // Becomes the suffix of the generated test name, so it must be unique in its list and use only
  // letters and digits.
  const char* name;
  std::vector<Vec2> points;
  size_t maxPieces;  // an upper bound: merging should not leave needless slivers
};

class ConvexPiecesTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(ConvexPiecesTest, PiecesAreConvexSmallAndCoverTheOutline) {
  // Runs each outline in both directions, because callers may list the points either way while the
  // pieces must come out counter-clockwise.
  for (bool reversed : {false, true}) {
    std::vector<Vec2> pts = GetParam().points;
    if (reversed) std::reverse(pts.begin(), pts.end());
    std::string error;
    auto pieces = ConvexPieces(pts, 8, 0.005f, &error);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_FALSE(pieces.empty());
    EXPECT_LE(pieces.size(), GetParam().maxPieces);
    double total = 0;
    for (auto& piece : pieces) {
      EXPECT_LE(piece.size(), 8u);
      EXPECT_TRUE(ConvexCcw(piece));
      EXPECT_TRUE(IsUsableConvex(piece, 0.005f));
      total += Area(piece);
    }
    // Missing parts make the sum too small and overlaps make it too large. The absolute value is
    // needed because an outline may itself be listed clockwise.
    EXPECT_NEAR(total, std::fabs(Area(GetParam().points)), 1e-4) << "reversed " << reversed;
  }
}

// Starts at (r, 0) and goes counter-clockwise. The first point is not repeated at the end, as the
// outline closes itself.
std::vector<Vec2> Circle(int n, float r) {
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) {
    float a = 6.2831853f * i / n;
    out.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return out;
}

// Alternates between radius 1 and 0.4, so 5 spikes give 10 points, 36 degrees apart, with an
// inward corner between neighbouring spikes.
std::vector<Vec2> Star(int spikes) {
  std::vector<Vec2> out;
  for (int i = 0; i < 2 * spikes; ++i) {
    float a = 3.14159265f * i / spikes, r = i % 2 ? 0.4f : 1.0f;
    out.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return out;
}

// The bounds follow from the shapes. The car has one inward corner and needs 2 pieces, the cup has
// two and needs 3. The 16-gon is convex, but two pieces share a cut and would need 18 corners
// together, more than 2 x 8, so 3 is the least. The star fits in 6: five tips and the middle.
INSTANTIATE_TEST_SUITE_P(
    Outlines, ConvexPiecesTest,
    ::testing::Values(
        OutlineCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        OutlineCase{
            "Car", {{-1, -0.25f}, {1, -0.25f}, {1, 0.25f}, {0, 0.25f}, {0, 0.75f}, {-1, 0.75f}}, 2},
        OutlineCase{"Cup", {{-2, 0}, {2, 0}, {2, 3}, {1, 3}, {1, 1}, {-1, 1}, {-1, 3}, {-2, 3}}, 3},
        OutlineCase{"SixteenGon", Circle(16, 1), 3}, OutlineCase{"Star", Star(5), 6},
        OutlineCase{"CollinearAndRepeated",
                    {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.0001f}},
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers no points, two points, three points on one line, and a triangle whose sides of 0.001 are
// shorter than the 0.005 passed in.
TEST(ConvexPieces, DegenerateOutlinesGiveNoPieceAndSayWhy) {
  const std::vector<std::vector<Vec2>> bad = {
      {}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {0.001f, 0}, {0, 0.001f}}};
  for (const auto& pts : bad) {
    std::string error;
    auto pieces = ConvexPieces(pts, 8, 0.005f, &error);
    EXPECT_TRUE(pieces.empty());
    EXPECT_FALSE(error.empty());
  }
}

TEST(ConvexPieces, SelfCrossingOutlineIsReported) {
  std::string error;
  // The edge from (0,0) to (2,2) crosses the one from (2,0) to (0,2) at (1,1). The returned pieces
  // are ignored, as only the report matters.
  ConvexPieces({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}}, 8, 0.005f, &error);
  EXPECT_FALSE(error.empty());
}

TEST(IsUsableConvex, RejectsTinyAndWeldedPieces) {
  EXPECT_TRUE(IsUsableConvex({{0, 0}, {0.1f, 0}, {0, 0.1f}}, 0.005f));
  // The second and third corners are about 0.0014 apart, below the 0.005 limit, so they count as
  // one.
  EXPECT_FALSE(IsUsableConvex({{0, 0}, {0.1f, 0}, {0.101f, 0.001f}, {0, 0.1f}}, 0.005f));
  EXPECT_FALSE(IsUsableConvex({{0, 0}, {1, 0}, {2, 0.0000001f}}, 0.005f));
}

}  // namespace
}  // namespace qm::physics_geometry

namespace qm::physics_geometry {
namespace {

// Every input point lies within `tol` of the simplified polyline.
float WorstDeviation(const std::vector<Vec2>& in, const std::vector<Vec2>& out) {
  float worst = 0;
  for (Vec2 p : in) {
    // Starts huge so that a result without any segment reads as a very large deviation instead of
    // a perfect fit.
    float best = 1e9f;
    for (size_t i = 1; i < out.size(); ++i)
      best = std::min(best, DistanceToSegment(p, out[i - 1], out[i]));
    worst = std::max(worst, best);
  }
  return worst;
}

struct PolylineCase {
  const char* name;
  std::vector<Vec2> points;
  size_t expectedCount;  // 0: only check the deviation
};

// Moves even points down and odd points up by `wiggle`, so neighbours differ by twice that amount.
// With 0.002 the whole band is 0.004 high and fits the 0.005 tolerance; with 0.01 each step is
// 0.02 and no point can be dropped.
std::vector<Vec2> Line(int n, Vec2 step, float wiggle) {
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) out.push_back({step.x * i, step.y * i + (i % 2 ? wiggle : -wiggle)});
  return out;
}

class SimplifyTest : public ::testing::TestWithParam<PolylineCase> {};

TEST_P(SimplifyTest, KeepsEndsAndStaysWithinTolerance) {
  const auto& in = GetParam().points;
  const auto out = SimplifyPolyline(in, 0.005f);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.front(), in.front());
  EXPECT_EQ(out.back(), in.back());
  EXPECT_LE(WorstDeviation(in, out), 0.005f);
  if (GetParam().expectedCount) {
    EXPECT_EQ(out.size(), GetParam().expectedCount);
  }
}

// BackAndForth keeps the turning point (2,0) although it lies on the same line as its neighbours,
// and loses only the two points at (1,0). Square starts and ends at one place, and both ends must
// remain.
INSTANTIATE_TEST_SUITE_P(
    Polylines, SimplifyTest,
    ::testing::Values(
        PolylineCase{"Straight", Line(100, {0.05f, 0.02f}, 0), 2},
        PolylineCase{"JitterBelowTolerance", Line(100, {0.05f, 0}, 0.002f), 2},
        PolylineCase{"ZigzagAboveTolerance", Line(20, {0.05f, 0}, 0.01f), 20},
        PolylineCase{"BackAndForth", {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 1}}, 4},
        PolylineCase{"Square", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 5},
        PolylineCase{"Arc",
                     [] {
                       std::vector<Vec2> a;
                       // 61 points on the unit circle from 0 to 3 radians. How many remain is left
                       // open, so only the ends and the deviation are checked.
                       for (int i = 0; i <= 60; ++i)
                         a.push_back({std::cos(i * 0.05f), std::sin(i * 0.05f)});
                       return a;
                     }(),
                     0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::physics_geometry
