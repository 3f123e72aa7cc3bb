// Bodies: mass, moves, forces, simulation on and off, and how bodies follow transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "physics_fixture.h"

namespace qm::test {
namespace {

class BodiesTest : public PhysicsTest {
 protected:
  // Without gravity a body's speed comes only from what a test does to it, so results can be
  // worked out by hand. Tests that need things to fall set their own gravity.
  void SetUp() override {
    PhysicsTest::SetUp();
    physics::SetGravity({0, 0});
  }
};

struct MassCase {
  float mass;
  float density;  // must not matter: the mass is set explicitly
};

class MassTest : public BodiesTest, public ::testing::WithParamInterface<MassCase> {};

TEST_P(MassTest, ImpulseGivesVelocityOfImpulseOverMass) {
  GameObject& o = DynamicBox({0, 0}, {0.5f, 2});
  // The density is set before the mass, and the mass must win: with mass 0.25 and density 7 an
  // impulse of 3 gives a velocity of 12.
  o.GetComponent<BoxCollider>()->SetDensity(GetParam().density);
  auto& rb = *o.GetComponent<Rigidbody>();
  rb.SetMass(GetParam().mass);
  rb.AddForce({3, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb.velocity().x, 3 / GetParam().mass, 1e-4f);
  // The velocity must hold over further steps, which also relies on a new body having no linear
  // damping.
  Steps(5);
  EXPECT_NEAR(rb.velocity().x, 3 / GetParam().mass, 1e-4f) << "an impulse acts once";
}

INSTANTIATE_TEST_SUITE_P(Masses, MassTest,
                         ::testing::Values(MassCase{1, 1}, MassCase{2, 1}, MassCase{0.25f, 7},
                                           MassCase{4, 0.1f}));

TEST_F(BodiesTest, MassKeepsTheCentreOfMassOfTheShapes) {
  GameObject& o = CreateObject("Dumbbell");
  auto& rb = o.AddComponent<Rigidbody>();
  auto& light = o.AddComponent<CircleCollider>();
  light.SetRadius(0.2f);
  light.SetOffset({-1, 0});
  auto& heavy = o.AddComponent<CircleCollider>();
  heavy.SetRadius(0.2f);
  heavy.SetOffset({1, 0});
  heavy.SetDensity(3);
  // The set mass replaces the total only. How it is shared out, and with it the centre, still
  // comes from the shapes: (-1 * 1 + 1 * 3) / 4 = 0.5.
  rb.SetMass(5);
  Steps(1);
  // Densities 1 and 3 put the centre three quarters of the way to the heavy end.
  EXPECT_NEAR(rb.worldCenterOfMass().x, 0.5f, 1e-4f);
  rb.AddForce({0, 10}, ForceMode::Impulse);
  Steps(1);
  // 10 / 5 = 2: the impulse is divided by the set mass, whatever the densities add up to.
  EXPECT_NEAR(rb.velocity().y, 2.0f, 1e-4f);
}

TEST_F(BodiesTest, ForceActsForOneStepOnly) {
  GameObject& o = DynamicBall({0, 0}, 0.5f);
  auto& rb = *o.GetComponent<Rigidbody>();
  rb.SetMass(2);
  // Without a mode this is a force and not an impulse, so the step length enters: one step adds 10
  // / 2 * kStep.
  rb.AddForce({10, 0});
  Steps(1);
  EXPECT_NEAR(rb.velocity().x, 10.0f / 2 * kStep, 1e-5f);
  // If the force stayed on, these three steps would bring the velocity to four times that value.
  Steps(3);
  EXPECT_NEAR(rb.velocity().x, 10.0f / 2 * kStep, 1e-5f);
}

TEST_F(BodiesTest, AngularVelocityIsInDegreesAndTheTransformTurns) {
  GameObject& o = DynamicBox({0, 0});
  auto& rb = *o.GetComponent<Rigidbody>();
  // Damping would slow the spin during the second that follows, and neither the speed nor the
  // angle would come to 90.
  rb.SetAngularDamping(0);
  rb.SetAngularVelocity(90);
  Seconds(1.0f);
  EXPECT_NEAR(rb.angularVelocity(), 90, 1e-3f);
  EXPECT_NEAR(o.transform().rotationZ(), 90, 0.01f);
  EXPECT_NEAR(rb.rotation(), 90, 0.01f);
}

// The name becomes part of the test's name and must be unique and free of spaces.
struct MoveCase {
  BodyType type;
  Vec2 target;
  const char* name;
};

class MoveTest : public BodiesTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, MovePositionTakesEffectAtTheNextStep) {
  GameObject& o = DynamicBox({0, 0});
  auto& rb = *o.GetComponent<Rigidbody>();
  rb.SetBodyType(GetParam().type);
  // The type change gets a step of its own, so that the move below is the only thing left for the
  // next step to do.
  Steps(1);
  const Vec2 target = GetParam().target;
  // Only notes the target; the next step carries it out in one go, however far it is. (2,1) is
  // more than two units away and must still be reached in a single step, by a static body too.
  rb.MovePosition(target);
  EXPECT_NEAR(rb.position().x, 0, 1e-6f) << "nothing happens before the step";
  EXPECT_NEAR(o.transform().position().x, 0, 1e-6f);
  Steps(1);
  EXPECT_NEAR(rb.position().x, target.x, 1e-4f);
  EXPECT_NEAR(rb.position().y, target.y, 1e-4f);
  EXPECT_NEAR(o.transform().position().x, target.x, 1e-4f);
  EXPECT_NEAR(o.transform().position().y, target.y, 1e-4f);
  // If the speed used for the move stayed on, a body sent to x = 2 in one step would stand at x =
  // 8 after three more.
  Steps(3);
  EXPECT_NEAR(rb.position().x, target.x, 1e-4f) << "a move is not a lasting velocity";
  EXPECT_NEAR(rb.velocity().x, 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Types, MoveTest,
    ::testing::Values(MoveCase{BodyType::Kinematic, {0.5f, 0.25f}, "KinematicShort"},
                      MoveCase{BodyType::Kinematic, {2, 1}, "KinematicLong"},
                      MoveCase{BodyType::Dynamic, {2, 1}, "Dynamic"},
                      MoveCase{BodyType::Static, {2, 1}, "Static"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodiesTest, KinematicMovePushesWhatItMeets) {
  GameObject& pusher = DynamicBox({0, 0}, {1, 1}, "Pusher");
  auto& rb = *pusher.GetComponent<Rigidbody>();
  rb.SetBodyType(BodyType::Kinematic);
  GameObject& ball = DynamicBall({1.2f, 0}, 0.5f);
  for (int i = 1; i <= 20; ++i) {
    // A move lasts for one step, so each step is given a target 0.05 further on, up to x = 1. An
    // untouched ball would stay at x = 1.2 without any speed, so the checks below hold only if it
    // was pushed.
    rb.MovePosition({0.05f * i, 0});
    Steps(1);
  }
  EXPECT_GT(ball.transform().position().x, 1.6f);
  EXPECT_GT(ball.GetComponent<Rigidbody>()->velocity().x, 0.5f);
}

TEST_F(BodiesTest, TransformMovedByGameCodeTeleportsTheBody) {
  GameObject& o = DynamicBox({0, 0});
  auto& rb = *o.GetComponent<Rigidbody>();
  rb.SetVelocity({1, 0});
  Steps(5);
  // Written to the transform and not to the body: the next step must notice the change and take it
  // over before it simulates. The velocity of 1 then still acts in that same step, which is why x
  // is expected at 10 + kStep and not at 10.
  o.transform().SetPosition({10, 5, 0});
  o.transform().SetRotationZ(30);
  Steps(1);
  EXPECT_NEAR(rb.position().x, 10 + kStep, 1e-4f);
  EXPECT_NEAR(rb.position().y, 5, 1e-4f);
  EXPECT_NEAR(rb.rotation(), 30, 1e-3f);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-5f) << "a teleport keeps the velocity";
}

TEST_F(BodiesTest, SetPositionImmediatePlacesBodyAndTransformAtOnce) {
  GameObject& o = DynamicBox({0, 0});
  auto& rb = *o.GetComponent<Rigidbody>();
  Steps(1);
  // No step runs between this call and the checks, and they compare exactly: both the body and its
  // transform must hold the new place when the call returns.
  rb.SetPositionImmediate({-3, 4});
  EXPECT_EQ(rb.position(), Vec2(-3, 4));
  EXPECT_EQ(o.transform().position().xy(), Vec2(-3, 4));
}

TEST_F(BodiesTest, ChildBodiesArePlacedAfterTheirParents) {
  GameObject& parent = DynamicBox({0, 0}, {1, 1}, "Parent");
  GameObject& child = DynamicBox({3, 0}, {1, 1}, "Child");
  // Both objects have a body of their own, and each body decides its world placement. After a
  // second the parent has risen by 1 and the child has gone from x = 3 to 2. Were the child's
  // transform written before its parent's, the parent's move would carry it along and its y would
  // not stay 0.
  child.transform().SetParent(&parent.transform());
  parent.GetComponent<Rigidbody>()->SetVelocity({0, 1});
  child.GetComponent<Rigidbody>()->SetVelocity({-1, 0});
  Seconds(1.0f);
  EXPECT_NEAR(parent.transform().position().y, 1, 1e-3f);
  EXPECT_NEAR(child.transform().position().x, 2, 1e-3f);
  EXPECT_NEAR(child.transform().position().y, 0, 1e-3f) << "not dragged along by the parent";
}

// A static body below a moving one: what moves its parent decides whether it goes along.
struct StaticChildCase {
  const char* name;
  BodyType parentType;
  bool moveByGameCode;  // the parent's transform is moved between frames (a tween, a lift)
  bool follows;         // the static child goes along with its parent
};

class StaticChildTest : public BodiesTest, public ::testing::WithParamInterface<StaticChildCase> {};

TEST_P(StaticChildTest, StaticChildFollowsOnlyWhatGameCodeOrAScriptedBodyDoes) {
  GameObject& parent = DynamicBox({0, 0}, {1, 1}, "Parent");
  auto& rb = *parent.GetComponent<Rigidbody>();
  rb.SetBodyType(GetParam().parentType);
  GameObject& child = DynamicBox({0, 3}, {1, 1}, "Child");
  child.transform().SetParent(&parent.transform());
  auto& childBody = *child.GetComponent<Rigidbody>();
  childBody.SetBodyType(BodyType::Static);
  // The parent is driven in one way only, by velocity or by transform. Both take it to x = 1: 50
  // moves of 0.02, or a velocity of 1 over the 50 steps. One expected place therefore serves both
  // kinds of case.
  if (!GetParam().moveByGameCode) rb.SetVelocity({1, 0});
  for (int i = 1; i <= 50; ++i) {
    if (GetParam().moveByGameCode) parent.transform().SetPosition({0.02f * i, 0, 0});
    Steps(1);
  }
  // A static child goes along with a kinematic parent and with a transform moved by game code. It
  // stays behind when the simulation itself moves a dynamic parent, as a body that is merely
  // pushed about should not drag fixed ones with it.
  const Vec2 expected = GetParam().follows ? Vec2{1, 3} : Vec2{0, 3};
  EXPECT_LT(Distance(child.transform().position().xy(), expected), 1e-3f)
      << "child at " << child.transform().position().x;
  // The body may lag its transform by one step's move of 0.02, so 0.03 lets that pass but not a
  // lag of two steps.
  EXPECT_LT(Distance(childBody.position(), expected), 0.03f) << "the body is where it is shown";
  EXPECT_LT(Distance(childBody.position(), child.transform().position().xy()), 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Parents, StaticChildTest,
    ::testing::Values(StaticChildCase{"DynamicMovesAway", BodyType::Dynamic, false, false},
                      StaticChildCase{"DynamicMovedByGameCode", BodyType::Dynamic, true, true},
                      StaticChildCase{"KinematicLift", BodyType::Kinematic, false, true},
                      StaticChildCase{"KinematicMovedByGameCode", BodyType::Kinematic, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- simulation on and off --------------------------------------------------------------------

TEST_F(BodiesTest, UnsimulatedBodyNeitherCollidesNorShowsInQueries) {
  physics::SetGravity({0, -9.81f});
  Ground();
  GameObject& line = CreateObject("Line");
  line.transform().SetPosition({0, 0.3f, 0});
  auto& rb = line.AddComponent<Rigidbody>();
  // Turned off before the collider is added, so the circle never takes part in the world until the
  // body is switched on below.
  rb.SetSimulated(false);
  rb.SetBodyType(BodyType::Kinematic);
  line.AddComponent<CircleCollider>().SetRadius(0.25f);
  auto& hooks = line.AddComponent<HookRecorder>();
  GameObject& ball = DynamicBall({0, 2}, 0.2f);

  Seconds(1.0f);
  EXPECT_TRUE(hooks.events.empty());
  EXPECT_LT(ball.transform().position().y, 0.3f) << "the ball fell through the line";
  // The probe touches the line's circle but not the ball resting below it.
  EXPECT_EQ(Names(physics::OverlapCircleAll({0, 0.5f}, 0.04f)), std::vector<std::string>{});
  // Compared exactly: a body that is not simulated must not be moved at all.
  EXPECT_EQ(line.transform().position().y, 0.3f);

  rb.SetBodyType(BodyType::Dynamic);
  rb.SetSimulated(true);
  // No step has run since the body was switched on, so the query itself must already see its
  // shapes.
  EXPECT_EQ(Names(physics::OverlapCircleAll({0, 0.5f}, 0.04f)), std::vector<std::string>{"Line"});
  Seconds(0.5f);
  // At least one, since the line may meet both the ball and the ground and the number of contacts
  // is not what matters here.
  EXPECT_GE(hooks.Count("collision-enter"), 1);
}

TEST_F(BodiesTest, GrowingEdgeIsBuiltOnceWhenItBecomesSimulated) {
  GameObject& line = CreateObject("Line");
  auto& rb = line.AddComponent<Rigidbody>();
  rb.SetSimulated(false);
  auto& edge = line.AddComponent<EdgeCollider>();
  edge.SetPoints({});
  edge.SetEdgeRadius(0.1f);
  // The count is taken after the edge was set up, so that only builds caused by the loop and by
  // what follows it show.
  const uint64_t before = world_->stats().fixtureBuilds;
  std::vector<Vec2> pts;
  for (int i = 0; i < 200; ++i) {
    pts.push_back({0.05f * i, 0});
    edge.SetPoints(pts);
    // A query and a step after every new point are the two moments at which a changed shape might
    // get built. With 200 points, rebuilding each time would make the cost of drawing grow with
    // the length of the line.
    physics::OverlapCircleAll({0.05f * i, 0}, 0.1f);
    Steps(1);
  }
  EXPECT_EQ(world_->stats().fixtureBuilds, before) << "nothing is built while drawing";

  rb.SetSimulated(true);
  // The circles come after the body is switched on but before a step. One edge and five circles
  // make 6 builds; rebuilding the edge for every circle added would give more.
  for (int i = 0; i < 5; ++i) line.AddComponent<CircleCollider>().SetRadius(0.1f);
  Steps(1);
  EXPECT_EQ(world_->stats().fixtureBuilds, before + 6) << "the edge and the five circles, once";
  // All five circles sit at the origin and the edge runs from x = 0 to 9.95, so a hit at x = 5 can
  // only come from the edge.
  EXPECT_EQ(Names(physics::OverlapCircleAll({5, 0}, 0.01f)), std::vector<std::string>{"Line"});
}

TEST_F(BodiesTest, BodyTypeChangesAtRuntime) {
  physics::SetGravity({0, -9.81f});
  GameObject& o = DynamicBox({0, 5});
  auto& rb = *o.GetComponent<Rigidbody>();
  rb.SetBodyType(BodyType::Static);
  Seconds(0.5f);
  EXPECT_EQ(o.transform().position().y, 5) << "static bodies stay";
  rb.SetBodyType(BodyType::Dynamic);
  // Given after the change to dynamic. In half a second the fall is about 0.5 * 9.81 * 0.25 = 1.2,
  // so the box drops from 5 to below 4 while its sideways speed stays as set.
  rb.SetVelocity({1, 0});
  Seconds(0.5f);
  EXPECT_LT(o.transform().position().y, 4);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-4f);
}

TEST_F(BodiesTest, ColliderAddedToAnObjectLaterJoinsItsBody) {
  GameObject& o = CreateObject("Late");
  auto& rb = o.AddComponent<Rigidbody>();
  // This step runs while the body has no shape at all; the collider added afterwards must still
  // find it.
  Steps(1);
  auto& c = o.AddComponent<CircleCollider>();
  c.SetRadius(0.5f);
  Steps(1);
  EXPECT_EQ(c.attachedRigidbody(), &rb);
  rb.SetVelocity({2, 0});
  Steps(10);
  EXPECT_EQ(Names(physics::OverlapCircleAll({2 * 10 * kStep, 0}, 0.01f)),
            std::vector<std::string>{"Late"});
}

TEST_F(BodiesTest, RemovingTheRigidbodyLeavesStaticColliders) {
  GameObject& o = DynamicBox({0, 0});
  auto& rb = *o.GetComponent<Rigidbody>();
  rb.SetVelocity({1, 0});
  Steps(10);
  Destroy(rb);
  Steps(1);  // the body goes at the end of this frame
  // Read only after the frame in which the body goes, since the box may still move during it. From
  // here on its place must not change by any amount.
  const float x = o.transform().position().x;
  Steps(10);
  EXPECT_EQ(o.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  EXPECT_EQ(o.transform().position().x, x);
  // The collider outlives its Rigidbody and still answers queries at the place where the box
  // stopped.
  EXPECT_EQ(Names(physics::OverlapCircleAll({x, 0}, 0.01f)), std::vector<std::string>{"Box"});
}

// --- the world as a whole --------------------------------------------------------------------

// A scribbled stroke turned physical over two boxes: the end pose of every body.
std::vector<float> DropScribble(const std::function<GameObject&(Vec2)>& box,
                                const std::function<void(int)>& steps) {
  // Builds the same scene from nothing on every call, with objects made in a fixed order. The
  // helpers for boxes and steps come in as functions because this one stands outside the fixture.
  GameObject& ground = CreateObject("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().SetSize({40, 1});
  GameObject& a = box({-1, 0.5f});
  GameObject& b = box({1.2f, 0.5f});
  GameObject& line = CreateObject("Line");
  auto& rb = line.AddComponent<Rigidbody>();
  rb.SetSimulated(false);
  auto& edge = line.AddComponent<EdgeCollider>();
  edge.SetEdgeRadius(0.1f);
  std::vector<Vec2> pts;
  // The x values sweep from -1.5 to about 1.5 in 60 points and start over, which gives five rows,
  // each 0.1 below the last, with a small ripple of up to 0.06 on top.
  for (int i = 0; i < 300; ++i)
    pts.push_back({std::fmod(0.05f * i, 3.0f) - 1.5f, 3 - 0.1f * (i / 60) + 0.01f * (i % 7)});
  edge.SetPoints(pts);
  rb.SetSimulated(true);
  // Every third point gets a circle, 100 in all, added to a body that is already simulated.
  for (int i = 0; i < 300; i += 3) line.AddComponent<CircleCollider>().SetOffset(pts[i]);
  steps(150);
  // Three values for each body, x, y and angle, with the two boxes first and the line last.
  std::vector<float> out;
  for (GameObject* o : {&a, &b, &line}) {
    out.push_back(o->transform().position().x);
    out.push_back(o->transform().position().y);
    out.push_back(o->transform().rotationZ());
  }
  return out;
}

TEST_F(BodiesTest, ARunReplaysExactly) {
  physics::SetGravity({0, -9.81f});
  auto box = [this](Vec2 at) -> GameObject& { return DynamicBox(at); };
  auto steps = [this](int n) { Steps(n); };
  const std::vector<float> first = DropScribble(box, steps);
  // The old runtime must be gone before the next is made, so that the second run starts from a
  // fresh world. Gravity is not set again: the runs can agree only if the new world starts with
  // the same value.
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>(options_);
  InstallPhysics(*runtime_);
  const std::vector<float> second = DropScribble(box, steps);
  // Exact equality of floats over 150 steps. Anything that varies between runs, such as an order
  // taken from addresses, would show up here.
  EXPECT_EQ(first, second);
  EXPECT_LT(first[7], 2.0f) << "the stroke fell";
}

TEST_F(BodiesTest, DeactivatedBodyLeavesAndComesBackWhole) {
  physics::SetGravity({0, -9.81f});
  Ground();
  GameObject& o = CreateObject("Stack");
  o.transform().SetPosition({0, 2, 0});
  // Colliders first, the Rigidbody last: the colliders hear OnDisable before the body does.
  for (int i = 0; i < 5; ++i) {
    // Five circles in a row, with offsets from -0.8 to 0.8. All have radius 0.2, so the object
    // comes to rest level at y = 0.2.
    auto& c = o.AddComponent<CircleCollider>();
    c.SetRadius(0.2f);
    c.SetOffset({0.4f * i - 0.8f, 0});
  }
  o.AddComponent<Rigidbody>();
  Seconds(1.0f);
  ASSERT_NEAR(o.transform().position().y, 0.2f, 0.02f);
  o.SetActive(false);
  Steps(1);
  EXPECT_TRUE(physics::OverlapCircleAll({0, 0.2f}, 0.05f).empty());
  EXPECT_EQ(world_->stats().fixtures, 1) << "only the ground is left";
  o.SetActive(true);
  // Lifts the object to its starting height so that it has to fall and land a second time, which
  // shows that its shapes work again and are not merely counted.
  o.GetComponent<Rigidbody>()->SetPositionImmediate({0, 2});
  Seconds(1.0f);
  EXPECT_NEAR(o.transform().position().y, 0.2f, 0.02f);
  // The ground and five circles: coming back must neither lose a shape nor build one twice.
  EXPECT_EQ(world_->stats().fixtures, 6);
}

TEST_F(BodiesTest, ComponentsMadeBeforeThePhysicsWorldJoinIt) {
  runtime_.reset();
  // This runtime is left without a physics world on purpose, so the components below are made and
  // live through two frames with nothing to join.
  runtime_ = std::make_unique<Runtime>(options_);
  GameObject& early = CreateObject("Early");
  early.AddComponent<Rigidbody>();
  early.AddComponent<CircleCollider>();
  Frames(2);
  EXPECT_TRUE(physics::OverlapCircleAll({0, 0}, 0.1f).empty()) << "no world, no hits";
  InstallPhysics(*runtime_);
  // No frame runs after the install, so the world must pick up the components already there by the
  // time of the first query.
  EXPECT_EQ(Names(physics::OverlapCircleAll({0, 0}, 0.1f)), std::vector<std::string>{"Early"});
}

}  // namespace
}  // namespace qm::test
