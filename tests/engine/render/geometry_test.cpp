// Triangulation, stripes and strokes: the triangles cover exactly what they should.
#include "engine/render/geometry.h"

#include "engine/render/stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace qm::render {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Even-odd rule: true when p lies inside the polygon.
bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    Vec2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::vector<Vec2> Star(int tips, float outer, float inner) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 2 * tips; ++i) {
    float a = kPi * static_cast<float>(i) / tips;
    float r = i % 2 ? inner : outer;
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

std::vector<Vec2> Reversed(std::vector<Vec2> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

struct PolygonCase {
  std::string name;
  std::vector<Vec2> points;
};
void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

class Triangulation : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(Triangulation, TrianglesTileThePolygonExactly) {
  const std::vector<Vec2>& poly = GetParam().points;
  std::vector<uint32_t> tris = Triangulate(poly);
  ASSERT_EQ(tris.size() % 3, 0u);
  ASSERT_FALSE(tris.empty());
  EXPECT_LE(tris.size() / 3, poly.size() - 2);
  // Area is preserved...
  EXPECT_NEAR(TrianglesArea(poly, tris), std::fabs(SignedArea(poly)),
              1e-4f * std::fabs(SignedArea(poly)));
  // ...and every triangle is counter-clockwise and lies inside the outline, so none
  // overlaps another or covers a notch of a concave shape.
  for (size_t i = 0; i < tris.size(); i += 3) {
    Vec2 a = poly[tris[i]], b = poly[tris[i + 1]], c = poly[tris[i + 2]];
    float cross = (b - a).x * (c - a).y - (b - a).y * (c - a).x;
    EXPECT_GT(cross, 0) << "triangle " << i / 3;
    EXPECT_TRUE(Inside(poly, (a + b + c) * (1.0f / 3))) << "triangle " << i / 3;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Triangulation,
    ::testing::Values(
        PolygonCase{"Square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        PolygonCase{"LShape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
        PolygonCase{"LShapeClockwise", Reversed({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}})},
        PolygonCase{"Star", Star(5, 2, 0.8f)}, PolygonCase{"SawBlade", Star(12, 1, 0.8f)},
        PolygonCase{"Comb",
                    {{0, 0},
                     {5, 0},
                     {5, 3},
                     {4, 3},
                     {4, 1},
                     {3, 1},
                     {3, 3},
                     {2, 3},
                     {2, 1},
                     {1, 1},
                     {1, 3},
                     {0, 3}}},
        PolygonCase{"CollinearEdgePoints",
                    {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}, {1.5f, 2}, {0, 2}, {0, 1}}},
        PolygonCase{"RepeatedPoint", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}},
        PolygonCase{"Ramp", {{-4, -1}, {4, -1}, {4, 2}, {3.5f, 2}, {-4, -0.5f}}}),
    [](const auto& info) { return info.param.name; });

TEST(TriangulationTest, FewerThanThreePointsGiveNothing) {
  EXPECT_TRUE(Triangulate({}).empty());
  EXPECT_TRUE(Triangulate({{0, 0}, {1, 1}}).empty());
}

TEST(StripesTest, CoverHalfOfTheShapeAndStayInsideIt) {
  const std::vector<Vec2> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  Mesh stripes;
  Stripes(square, Triangulate(square), 0.25f, stripes);
  ASSERT_FALSE(stripes.indices.empty());
  EXPECT_NEAR(TrianglesArea(stripes.points, stripes.indices), 8, 0.3f);
  for (Vec2 p : stripes.points) {
    EXPECT_GE(p.x, -1e-4f);
    EXPECT_LE(p.x, 4 + 1e-4f);
    EXPECT_GE(p.y, -1e-4f);
    EXPECT_LE(p.y, 4 + 1e-4f);
  }
  Mesh none;
  Stripes(square, Triangulate(square), 0, none);
  EXPECT_TRUE(none.indices.empty());
}

TEST(StrokeTest, StraightLineCoversItsLengthAndTwoRoundCaps) {
  Mesh m;
  StrokePolyline(m, {{0, 0}, {3, 0}}, 0.5f, false);
  const float expected = 3 * 1.0f + kPi * 0.25f;
  // The caps are polygons of kRoundSegments sides: slightly less than the true half discs.
  EXPECT_NEAR(TrianglesArea(m.points, m.indices), expected, 0.02f * expected);
  float minX = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (Vec2 p : m.points)
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  EXPECT_NEAR(minX, -0.5f, 1e-4f);
  EXPECT_NEAR(maxX, 3.5f, 1e-4f);
  EXPECT_NEAR(maxY, 0.5f, 1e-4f);
}

TEST(StrokeTest, ATurnIsCoveredOnceWithARoundOuterCorner) {
  // A right-angle turn: the outer corner is rounded, reaching half the width from the point.
  Mesh m;
  StrokePolyline(m, {{0, 0}, {2, 0}, {2, 2}}, 0.5f, false);
  float farthest = 0;
  for (Vec2 p : m.points)
    if (p.x > 2 && p.y < 0) farthest = std::max(farthest, Distance(p, {2, 0}));
  EXPECT_NEAR(farthest, 0.5f, 1e-4f);
  // Two bands of 2 x 1 sharing a 0.5 x 0.5 square, a quarter disc at the outer corner and
  // two half discs at the ends. Pieces that overlapped would add up to more.
  const float exact = 4 - 0.25f + kPi * 0.25f / 4 + kPi * 0.25f;
  EXPECT_NEAR(TrianglesArea(m.points, m.indices), exact, 0.01f * exact);
}

TEST(StrokeTest, OnePointIsADotAndRepeatsAreIgnored) {
  Mesh dot;
  StrokePolyline(dot, {{1, 1}, {1, 1}, {1, 1}}, 0.5f, false);
  EXPECT_NEAR(TrianglesArea(dot.points, dot.indices), kPi * 0.25f, 0.02f);
}

TEST(StrokeTest, ClosedOutlineIsARingAroundTheEdge) {
  Mesh ring;
  const float h = 0.1f;
  StrokePolyline(ring, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, h, true);
  // The square grown by h with rounded corners, less the square shrunk by h.
  const float outer = (2 + 2 * h) * (2 + 2 * h) - 4 * h * h * (1 - kPi / 4);
  const float inner = (2 - 2 * h) * (2 - 2 * h);
  EXPECT_NEAR(TrianglesArea(ring.points, ring.indices), outer - inner, 0.005f);
}

struct JoinCase {
  std::string name;
  Vec2 prev, next;  // around the point (0, 0)
  StrokeJoin::Kind kind;
};
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class JoinKinds : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinKinds, DependOnTheTurnAndTheRoomAroundIt) {
  const JoinCase& c = GetParam();
  Vec2 prev = c.prev, next = c.next;
  StrokeJoin j = MakeJoin(&prev, {0, 0}, &next, 0.25f);
  EXPECT_EQ(j.kind, c.kind);
  if (j.kind == StrokeJoin::Kind::Miter || j.kind == StrokeJoin::Kind::Round) {
    // The inner corner is shared by both segments: no seam between them.
    const bool left = (0 - prev.x) * (next.y - 0) - (0 - prev.y) * (next.x - 0) > 0;
    EXPECT_EQ(left ? j.inLeft : j.inRight, left ? j.outLeft : j.outRight);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinKinds,
    ::testing::Values(JoinCase{"Straight", {-1, 0}, {1, 0}, StrokeJoin::Kind::Miter},
                      JoinCase{"SlightBend", {-1, 0}, {1, 0.2f}, StrokeJoin::Kind::Miter},
                      JoinCase{"RightAngleLeft", {-1, 0}, {0, 1}, StrokeJoin::Kind::Round},
                      JoinCase{"RightAngleRight", {-1, 0}, {0, -1}, StrokeJoin::Kind::Round},
                      JoinCase{"HairpinTurn", {-1, 0}, {-1, 0.1f}, StrokeJoin::Kind::Break},
                      // The inner corner of a right angle lies 0.25 along each segment.
                      JoinCase{"ShortSegments", {-0.2f, 0}, {0, 0.2f}, StrokeJoin::Kind::Break},
                      JoinCase{"RepeatedPoint", {0, 0}, {1, 0}, StrokeJoin::Kind::Break}),
    [](const auto& info) { return info.param.name; });

TEST(StrokeTest, EndsHaveOnlyTheirOwnSide) {
  Vec2 next{1, 0}, prev{-1, 0};
  EXPECT_EQ(MakeJoin(nullptr, {0, 0}, &next, 0.5f).kind, StrokeJoin::Kind::Start);
  EXPECT_EQ(MakeJoin(&prev, {0, 0}, nullptr, 0.5f).kind, StrokeJoin::Kind::End);
  EXPECT_EQ(MakeJoin(nullptr, {0, 0}, nullptr, 0.5f).kind, StrokeJoin::Kind::None);
}

TEST(AffineTest, ComposesInnerFirstAndBoundsTurnedCircles) {
  Affine m = Affine::Translate({5, 0}) * Affine::Rotate(90) * Affine::Scale({2, 1});
  Vec2 p = m.Apply({1, 0});  // scaled to (2, 0), turned to (0, 2), moved to (5, 2)
  EXPECT_NEAR(p.x, 5, 1e-5f);
  EXPECT_NEAR(p.y, 2, 1e-5f);
  Vec2 e = m.CircleExtents(1);  // the ellipse's long axis now runs along y
  EXPECT_NEAR(e.x, 1, 1e-5f);
  EXPECT_NEAR(e.y, 2, 1e-5f);
}

}  // namespace
}  // namespace qm::render
