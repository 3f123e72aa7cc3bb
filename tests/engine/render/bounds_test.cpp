// World bounds of renderers under parents that move, turn and scale them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/render.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

// Compares the world bounds that shape and line renderers report with boxes worked out by hand. A
// shape case holds a parent placement, a child placement, a function that sets the shape and the
// expected box; the test builds both objects, sets the shape on the child and checks the four
// edges. A point passes through the child's placement, then the parent's, and each one scales,
// turns and moves it in that order. The tests after the table change points, shape or position
// between reads, so an outdated box would fail them.
struct Placement {
  Vec2 position;
  float rotation = 0;  // degrees about the view axis
  Vec2 scale{1, 1};
};

// A placement written as {} keeps its defaults: at the origin, unturned, scale 1. One like {{1,
// 1}} sets the position and leaves the rest.
struct BoundsCase {
  std::string name;
  Placement parent;
  Placement child;
  std::function<void(ShapeRenderer&)> shape;
  Bounds expected;
};
// GoogleTest picks this up by its name and argument type, so a failure shows the case's name and
// not its raw bytes.
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class ShapeBounds : public test::RuntimeTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ShapeBounds, BoundsFollowTheWorldPlacement) {
  const BoundsCase& c = GetParam();
  GameObject& parent = CreateObject("Parent");
  parent.transform().SetLocalPosition(c.parent.position);
  parent.transform().SetLocalEulerAngles({0, 0, c.parent.rotation});
  // Scale acts before the turn whatever the order of these calls. A unit circle under scale {2, 1}
  // and a turn of 90 is first 4 wide, then stands 4 tall, giving x from -1 to 1 and y from -2 to
  // 2.
  parent.transform().SetLocalScale({c.parent.scale.x, c.parent.scale.y, 1});
  GameObject& child = CreateObject("Shape");
  child.transform().SetParent(&parent.transform(), false);
  child.transform().SetLocalPosition(c.child.position);
  child.transform().SetLocalEulerAngles({0, 0, c.child.rotation});
  child.transform().SetLocalScale({c.child.scale.x, c.child.scale.y, 1});
  auto& r = child.AddComponent<ShapeRenderer>();
  c.shape(r);
  Bounds b = r.bounds();
  EXPECT_NEAR(b.min.x, c.expected.min.x, 1e-4f);
  EXPECT_NEAR(b.min.y, c.expected.min.y, 1e-4f);
  EXPECT_NEAR(b.max.x, c.expected.max.x, 1e-4f);
  EXPECT_NEAR(b.max.y, c.expected.max.y, 1e-4f);
}

// Half the diagonal of a box with side 2: its corners lie sqrt(1 + 1) from the centre.
const float kRoot2 = std::sqrt(2.0f);

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeBounds,
    ::testing::Values(BoundsCase{"BoxAtItsPosition",
                                 {},
                                 {{1, 1}},
                                 [](auto& r) {
                                   // The box is centred on its object: half of {2, 1} around (1,
                                   // 1) gives x 0 to 2 and y 0.5 to 1.5.
                                   r.SetBox({2, 1});
                                 },
                                 {{0, 0.5f}, {2, 1.5f}}},
                      BoundsCase{"BoxUnderTurnedParent",
                                 {{0, 0}, 90},
                                 {{1, 0}},
                                 [](auto& r) {
                                   // The parent's turn moves the child as well as turning it: (1,
                                   // 0) becomes (0, 1), and the box stands 1 wide and 2 tall
                                   // around that point.
                                   r.SetBox({2, 1});
                                 },
                                 {{-0.5f, 0}, {0.5f, 2}}},
                      BoundsCase{"BoxUnderScaledParent",
                                 {{10, 0}, 0, {2, 3}},
                                 {{1, 1}},
                                 [](auto& r) {
                                   // The parent's scale stretches the child's position too, but
                                   // not the parent's own: the centre lands at (10 + 2, 3) and the
                                   // size becomes 4 by 3.
                                   r.SetBox({2, 1});
                                 },
                                 {{10, 1.5f}, {14, 4.5f}}},
                      BoundsCase{"BoxTurned45",
                                 {},
                                 {{0, 0}, 45},
                                 [](auto& r) {
                                   r.SetBox({2, 2});
                                 },
                                 {{-kRoot2, -kRoot2}, {kRoot2, kRoot2}}},
                      // A box rounded all the way is a circle: turning it changes nothing.
                      BoundsCase{"RoundBoxTurned45",
                                 {},
                                 {{0, 0}, 45},
                                 [](auto& r) {
                                   // Taking the box of the turned corners would give 1.41 here, so
                                   // the rounding has to count.
                                   r.SetBox({2, 2}, 1);
                                 },
                                 {{-1, -1}, {1, 1}}},
                      BoundsCase{"CircleStretchedThenTurned",
                                 {{0, 0}, 90, {2, 1}},
                                 {},
                                 [](auto& r) { r.SetCircle(1); },
                                 {{-1, -2}, {1, 2}}},
                      BoundsCase{"CircleWithOffsetUnderScale",
                                 {{0, 0}, 0, {2, 2}},
                                 {},
                                 [](auto& r) {
                                   // The offset is scaled like the shape: the centre goes to x = 2
                                   // and the radius to 1, so x runs from 1 to 3.
                                   r.SetCircle(0.5f);
                                   r.SetOffset({1, 0});
                                 },
                                 {{1, -1}, {3, 1}}},
                      BoundsCase{"CapsuleTurned90",
                                 {},
                                 {{0, 0}, 90},
                                 [](auto& r) {
                                   r.SetCapsule({4, 2});
                                 },
                                 {{-1, -2}, {1, 2}}},
                      BoundsCase{"MirroredPolygon",
                                 {{0, 0}, 0, {-1, 1}},
                                 {{1, 0}},
                                 [](auto& r) {
                                   // The points lie at x 1 to 3 under the parent and mirror to -1
                                   // to -3, so the smallest and largest x trade places and must be
                                   // sorted again.
                                   r.SetPolygon({{0, 0}, {2, 0}, {0, 1}});
                                 },
                                 {{-3, 0}, {-1, 1}}},
                      BoundsCase{"ConcavePolygonTurnedAndScaled",
                                 {{0, 0}, 180, {0.5f, 0.5f}},
                                 {},
                                 [](auto& r) {
                                   // The notch at {2, 1} lies within the extent of the other
                                   // points, so it does not affect the box.
                                   r.SetPolygon({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}});
                                 },
                                 {{-2, -2}, {0, 0}}}),
    [](const auto& info) { return info.param.name; });

using RendererBoundsTest = test::RuntimeTest;

TEST_F(RendererBoundsTest, LineBoundsReachHalfTheWidthAroundItsPoints) {
  GameObject& parent = CreateObject("Parent");
  parent.transform().SetLocalScale({2, 2, 1});
  GameObject& o = CreateObject("Line");
  o.transform().SetParent(&parent.transform(), false);
  auto& line = o.AddComponent<LineRenderer>();
  // The width scales with the parent like the points do: 0.5 becomes 1, so the line reaches 0.5
  // past its points, beyond its ends as well. The end at x = 1 lands on 2, which makes the right
  // edge 2.5.
  line.SetWidth(0.5f);
  line.AddPosition({0, 0, 0});
  line.AddPosition({1, 0, 0});
  Bounds b = line.bounds();
  EXPECT_NEAR(b.min.x, -0.5f, 1e-5f);
  EXPECT_NEAR(b.max.x, 2.5f, 1e-5f);
  EXPECT_NEAR(b.min.y, -0.5f, 1e-5f);
  EXPECT_NEAR(b.max.y, 0.5f, 1e-5f);
  // The moved point lands at y = 6, and half the width on top gives 6.5.
  line.SetPosition(1, {1, 3, 0});
  EXPECT_NEAR(line.bounds().max.y, 6.5f, 1e-5f);
}

TEST_F(RendererBoundsTest, ShapeBoundsFollowShapeChanges) {
  auto& r = CreateObject("Shape").AddComponent<ShapeRenderer>();
  r.SetBox({2, 2});
  // Reading the bounds before each change makes a box kept from the earlier shape show up: width 2
  // first, then the circle's diameter of 6.
  EXPECT_NEAR(r.bounds().Size().x, 2, 1e-5f);
  r.SetCircle(3);
  EXPECT_NEAR(r.bounds().Size().x, 6, 1e-5f);
  r.gameObject().transform().SetLocalPosition({5, 0, 0});
  EXPECT_NEAR(r.bounds().Center().x, 5, 1e-5f);
}

}  // namespace
}  // namespace qm
