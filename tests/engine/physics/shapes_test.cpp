// Collider shapes as the simulation sees them: thickness, scale, mirroring and rebuilds.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace qm::test {
namespace {

using ShapesTest = PhysicsTest;

// Compares the collision shapes built from collider settings with the places where bodies come to
// rest and where tiny circle queries hit. The tests set points, radius, offset or scale, usually
// run a step, and then probe just inside and just outside the expected border. Several change a
// setting after the shape exists and query without another step, so a query has to see the current
// settings. RestCase holds the two radii whose sum is the expected resting height of a ball on a
// thick edge.
struct RestCase {
  float ballRadius;
  float edgeRadius;
};

class EdgeThicknessTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(EdgeThicknessTest, BallRestsAtRadiusPlusEdgeRadius) {
  GameObject& floor = CreateObject("Floor");
  auto& edge = floor.AddComponent<EdgeCollider>();
  edge.SetPoints({{-5, 0}, {0, 0}, {5, 0}});
  edge.SetEdgeRadius(GetParam().edgeRadius);
  // Placed at x = 0.3 so that the ball comes down beside the middle point at x = 0, not on it.
  GameObject& ball = DynamicBall({0.3f, 2}, GetParam().ballRadius);
  Seconds(2.5f);
  // Box2D lets resting shapes overlap by up to one linear slop (0.005).
  EXPECT_NEAR(ball.transform().position().y, GetParam().ballRadius + GetParam().edgeRadius, 0.006f);
}

INSTANTIATE_TEST_SUITE_P(Radii, EdgeThicknessTest,
                         ::testing::Values(RestCase{0.25f, 0.05f}, RestCase{0.25f, 0.3f},
                                           RestCase{0.1f, 0.15f}, RestCase{0.5f, 0.02f}));

TEST_F(ShapesTest, ThickEdgeIsSeenByQueriesAtItsRadius) {
  GameObject& line = CreateObject("Line");
  auto& edge = line.AddComponent<EdgeCollider>();
  edge.SetPoints({{0, 0}, {2, 0}});
  edge.SetEdgeRadius(0.2f);
  // The probe's lower rim is at 0.25 - 0.06 = 0.19, inside the radius of 0.2. In the next query it
  // is at 0.24 and misses.
  EXPECT_EQ(Names(physics::OverlapCircleAll({1, 0.25f}, 0.06f)), std::vector<std::string>{"Line"});
  EXPECT_TRUE(physics::OverlapCircleAll({1, 0.3f}, 0.06f).empty());
}

TEST_F(ShapesTest, StraightRunsOfAnEdgeBecomeOneSegmentButKeepTheirPoints) {
  GameObject& line = CreateObject("Line");
  auto& edge = line.AddComponent<EdgeCollider>();
  std::vector<Vec2> pts;
  for (int i = 0; i <= 100; ++i) pts.push_back({0.05f * i, 0});  // straight along x
  // Starts at 1 because the corner (5, 0) already ends the first run. That makes 201 points in two
  // straight runs.
  for (int i = 1; i <= 100; ++i) pts.push_back({5, 0.05f * i});  // then straight up
  edge.SetPoints(pts);
  edge.SetEdgeRadius(0.1f);
  Steps(1);
  EXPECT_EQ(world_->stats().fixtures, 2);
  // Only the simulated shape is simplified. The collider still returns every point it was given.
  EXPECT_EQ(edge.points(), pts);
  // The probes sit just within the thickness of each run and on both ends of the line.
  for (Vec2 probe : {Vec2{2.5f, 0.09f}, Vec2{4.9f, 4}, Vec2{0, 0}, Vec2{5, 5}})
    EXPECT_FALSE(physics::OverlapCircleAll(probe, 0.005f).empty()) << probe.x << ", " << probe.y;
  EXPECT_TRUE(physics::OverlapCircleAll({2.5f, 0.2f}, 0.005f).empty());
}

// A car-like outline in local space: a long body with a cabin on its rear half, so the front
// upper corner is an empty notch.
const std::vector<Vec2> kCarOutline = {{-1, -0.25f}, {1, -0.25f}, {1, 0.25f},
                                       {0, 0.25f},   {0, 0.75f},  {-1, 0.75f}};

struct ProbeCase {
  Vec2 local;  // probe point in the car's local space
  bool inside;
};

struct ScaleCase {
  float scaleX;
  const char* name;
};

class CarShapeTest : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CarShapeTest, ScaledAndMirroredOutlineKeepsItsShape) {
  const float sx = GetParam().scaleX;
  GameObject& car = CreateObject("Car");
  car.transform().SetPosition({3, 2, 0});
  // The z scale of 0 must not matter to a shape that lives in x and y.
  car.transform().SetLocalScale({sx, 0.4f, 0});
  auto& rb = car.AddComponent<Rigidbody>();
  // A kinematic body is not pulled down, so the car is still at (3, 2) when it is probed.
  rb.SetBodyType(BodyType::Kinematic);
  car.AddComponent<PolygonCollider>().SetPoints(kCarOutline);
  // A child part: a bumper at the front, in the car's local space.
  GameObject& bumper = CreateObject("Bumper");
  bumper.transform().SetParent(&car.transform(), false);
  bumper.transform().SetLocalPosition({1.2f, 0, 0});
  bumper.AddComponent<CircleCollider>().SetRadius(0.2f);
  Steps(1);

  // The points come in contrasting pairs: cabin against notch at y = 0.6, and bumper at x = 1.2
  // against the empty spot at -1.2. A shape mirrored the wrong way would swap them.
  const ProbeCase probes[] = {
      {{-0.5f, 0}, true},  {{0.5f, 0}, true},   {{-0.5f, 0.6f}, true}, {{0.5f, 0.6f}, false},
      {{-1.2f, 0}, false}, {{0, -0.5f}, false}, {{1.2f, 0}, true},     {{1.2f, 0.3f}, false},
  };
  for (const ProbeCase& p : probes) {
    // With a scale of -0.4 the notch point (0.5, 0.6) becomes (3 - 0.2, 2 + 0.24) = (2.8, 2.24).
    const Vec2 world{3 + sx * p.local.x, 2 + 0.4f * p.local.y};
    const bool hit = !physics::OverlapCircleAll(world, 0.001f).empty();
    EXPECT_EQ(hit, p.inside) << "local (" << p.local.x << ", " << p.local.y << ")";
  }
}

// A negative x scale also reverses the winding of the outline, so the mirrored case covers more
// than moved points.
INSTANTIATE_TEST_SUITE_P(Scales, CarShapeTest,
                         ::testing::Values(ScaleCase{0.4f, "Plain"}, ScaleCase{-0.4f, "Mirrored"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapesTest, TurnedAboutTheVerticalAxisMirrorsTheShapeAndItsRotation) {
  GameObject& car = CreateObject("Car");
  // Half a turn about y maps (x, y) to (-x, y), which brings the cabin from the left to the right.
  car.transform().SetLocalEulerAngles({0, 180, 0});
  auto& rb = car.AddComponent<Rigidbody>();
  rb.SetBodyType(BodyType::Kinematic);
  car.AddComponent<PolygonCollider>().SetPoints(kCarOutline);
  Steps(1);
  EXPECT_FALSE(physics::OverlapCircleAll({0.5f, 0.6f}, 0.001f).empty()) << "cabin on the right";
  EXPECT_TRUE(physics::OverlapCircleAll({-0.5f, 0.6f}, 0.001f).empty()) << "notch on the left";

  // Turning the body counter-clockwise on screen turns the drawn object the same way.
  rb.SetAngularVelocity(90);
  // 90 degrees per second for one second is a quarter turn. It takes (x, y) to (-y, x), so the
  // corner drawn at (-1, -0.25) ends at (0.25, -1).
  Seconds(1.0f);
  const Vec2 tip = car.transform().TransformPoint({1, -0.25f});  // drawn at (-1, -0.25)
  EXPECT_NEAR(tip.x, 0.25f, 1e-3f);
  EXPECT_NEAR(tip.y, -1, 1e-3f);
  // Slightly inside that corner, to show that the simulated shape turned together with the drawn
  // one.
  EXPECT_FALSE(physics::OverlapCircleAll({0.24f, -0.99f}, 0.001f).empty());
}

TEST_F(ShapesTest, DynamicScaledCarRestsOnItsScaledWheels) {
  Ground();
  GameObject& car = CreateObject("Car");
  car.transform().SetPosition({0, 1, 0});
  car.transform().SetLocalScale({-0.4f, 0.4f, 0});
  car.AddComponent<Rigidbody>().SetFixedRotation(true);
  car.AddComponent<BoxCollider>().SetSize({2, 1});
  Seconds(1.5f);
  // The scaled height is 1 x 0.4, so the centre rests half of that, 0.2, above the ground.
  EXPECT_NEAR(car.transform().position().y, 0.2f, 0.03f);
}

TEST_F(ShapesTest, ScaleChangedAfterCreationRebuildsTheCollider) {
  GameObject& block = CreateObject("Block");
  block.AddComponent<BoxCollider>().SetSize({1, 1});
  Steps(1);
  EXPECT_TRUE(physics::OverlapCircleAll({1.5f, 0}, 0.01f).empty());
  // Half the width grows from 0.5 to 2, so the probe at x = 1.5 changes from a miss to a hit
  // without a step in between.
  block.transform().SetLocalScale({4, 1, 1});
  EXPECT_FALSE(physics::OverlapCircleAll({1.5f, 0}, 0.01f).empty());
  // A child collider follows its parent's scale too.
  GameObject& part = CreateObject("Part");
  part.transform().SetParent(&block.transform(), false);
  part.transform().SetLocalPosition({0, 2, 0});
  part.AddComponent<CircleCollider>().SetRadius(0.5f);
  EXPECT_FALSE(physics::OverlapCircleAll({1.5f, 2}, 0.01f).empty()) << "radius 0.5 x 4";
}

TEST_F(ShapesTest, ChangedShapeFieldsRebuild) {
  GameObject& o = CreateObject("Thing");
  auto& circle = o.AddComponent<CircleCollider>();
  circle.SetRadius(0.5f);
  Steps(1);
  circle.SetRadius(1);
  // A probe at 0.9 lies outside the old radius of 0.5 and inside the new radius of 1, so only a
  // rebuilt circle is hit.
  EXPECT_FALSE(physics::OverlapCircleAll({0.9f, 0}, 0.01f).empty());
  circle.SetOffset({5, 0});
  EXPECT_TRUE(physics::OverlapCircleAll({0.9f, 0}, 0.01f).empty());
  // The moved circle covers x = 4 to 6, and the query before this one shows that nothing stayed
  // behind at the old place.
  EXPECT_FALSE(physics::OverlapCircleAll({5.9f, 0}, 0.01f).empty());
}

TEST_F(ShapesTest, ConcavePolygonCollidesWithItsNotch) {
  // A U-shaped cup: a ball dropped into it rests on the inner floor, not on a hull.
  GameObject& cup = CreateObject("Cup");
  cup.AddComponent<PolygonCollider>().SetPoints(
      {{-2, 0}, {2, 0}, {2, 3}, {1, 3}, {1, 1}, {-1, 1}, {-1, 3}, {-2, 3}});
  GameObject& ball = DynamicBall({0, 4}, 0.3f);
  Seconds(2.0f);
  // The inner floor is at y = 1 and the ball's radius is 0.3. On a hull closed across the rims at
  // y = 3 it would rest near 3.3.
  EXPECT_NEAR(ball.transform().position().y, 1.3f, 0.03f);
}

TEST_F(ShapesTest, BadShapesAreReportedWithTheirObject) {
  LogCapture log;
  GameObject& o = CreateObject("Broken");
  o.AddComponent<CircleCollider>().SetRadius(0);
  // Three points on one line enclose no area. Together with the zero radius this gives one object
  // two bad colliders, and each must be reported under its own type.
  o.AddComponent<PolygonCollider>().SetPoints({{0, 0}, {1, 0}, {2, 0}});
  Steps(1);
  EXPECT_TRUE(log.Contains("CircleCollider on \"Broken\""));
  EXPECT_TRUE(log.Contains("PolygonCollider on \"Broken\""));
  // The probe lies across the line of those points, so any leftover of the rejected polygon would
  // be hit.
  EXPECT_TRUE(physics::OverlapCircleAll({1, 0}, 0.5f).empty());
}

}  // namespace
}  // namespace qm::test
