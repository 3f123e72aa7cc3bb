// Contact and trigger hooks: who hears them, when, and what happens when a hook destroys.
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace qm::test {
namespace {

using ContactsTest = PhysicsTest;

// Drops boxes, balls and edges onto a static ground or through a trigger area, then counts the
// hooks recorded on each side of the touching pair. HookRecorder components collect the events
// while Seconds and Steps advance the world one fixed step per frame, and the expectations read
// those lists afterwards. The later tests end a contact by disabling, destroying or moving one
// side, some of them from inside a hook. Object references dangle once their object is destroyed,
// so those tests watch it through a Ref or listen on the ground, which survives.
TEST_F(ContactsTest, FallingBoxEntersOnBothSidesWithTheOtherObject) {
  GameObject& ground = Ground();
  auto& groundHooks = ground.AddComponent<HookRecorder>();
  GameObject& box = DynamicBox({0, 3});
  auto& boxHooks = box.AddComponent<HookRecorder>();

  // At 0.02 s per step this is 15 steps, too few for the box to fall the 2.5 units between its
  // bottom face and the ground.
  Seconds(0.3f);
  EXPECT_EQ(boxHooks.Count("collision-enter"), 0) << "still in the air";
  Seconds(1.5f);

  // Both counts are asserted, not just expected, because events[0] is read below and indexing an
  // empty vector would be undefined.
  ASSERT_EQ(boxHooks.Count("collision-enter"), 1);
  ASSERT_EQ(groundHooks.Count("collision-enter"), 1);
  EXPECT_EQ(boxHooks.events[0].other, "Ground");
  EXPECT_EQ(groundHooks.events[0].other, "Box");
  // Each side's normal points towards the other side.
  EXPECT_LT(boxHooks.events[0].normal.y, -0.9f);
  EXPECT_GT(groundHooks.events[0].normal.y, 0.9f);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f) << "rests on the ground";
  EXPECT_EQ(boxHooks.Count("collision-exit"), 0);
}

TEST_F(ContactsTest, ManySegmentsTouchingAreOneEnterAndOneExit) {
  Ground();
  GameObject& line = CreateObject("Line");
  line.transform().SetPosition({0, 1, 0});
  auto& rb = line.AddComponent<Rigidbody>();
  auto& edge = line.AddComponent<EdgeCollider>();
  std::vector<Vec2> pts;
  // 41 points from x = -2 to 2, all at the same height, so the whole length of the line lands at
  // once.
  for (int i = 0; i <= 40; ++i) pts.push_back({-2 + 0.1f * i, 0});
  edge.SetPoints(pts);
  edge.SetEdgeRadius(0.05f);
  auto& hooks = line.AddComponent<HookRecorder>();

  Seconds(1.5f);
  EXPECT_EQ(hooks.Count("collision-enter", "Ground"), 1);

  // Lifts the line clear of the ground. Two steps are enough to deliver the exit and far too few
  // to fall back and cause a second enter.
  rb.SetPositionImmediate({0, 5});
  Steps(2);
  EXPECT_EQ(hooks.Count("collision-exit", "Ground"), 1);
}

TEST_F(ContactsTest, TriggerAreaSendsEnterAndExitToBothSides) {
  GameObject& zone = CreateObject("Zone");
  zone.transform().SetPosition({0, 2, 0});
  auto& area = zone.AddComponent<BoxCollider>();
  // Centred on y = 2, the area spans y = 1.75 to 2.25. The ball's lowest point starts at 3.8, so
  // it has to fall 1.55 before the trigger can fire.
  area.SetSize({4, 0.5f});
  area.SetTrigger(true);
  auto& zoneHooks = zone.AddComponent<HookRecorder>();
  GameObject& ball = DynamicBall({0, 4}, 0.2f);
  auto& ballHooks = ball.AddComponent<HookRecorder>();

  Seconds(0.4f);
  EXPECT_EQ(zoneHooks.Count("trigger-enter"), 0);
  // Long enough for the ball to leave at the bottom as well: there is no ground in this scene, so
  // nothing stops it below the area.
  Seconds(1.0f);

  EXPECT_EQ(zoneHooks.Count("trigger-enter", "Ball"), 1);
  EXPECT_EQ(zoneHooks.Count("trigger-exit", "Ball"), 1);
  EXPECT_EQ(ballHooks.Count("trigger-enter", "Zone"), 1);
  EXPECT_EQ(ballHooks.Count("trigger-exit", "Zone"), 1);
  EXPECT_EQ(ballHooks.Count("collision-enter"), 0) << "a trigger does not collide";
  EXPECT_LT(ball.transform().position().y, 1.0f) << "fell through the area";
}

TEST_F(ContactsTest, HooksReachTheBodyObjectOfAChildCollider) {
  Ground();
  GameObject& car = CreateObject("Car");
  car.transform().SetPosition({0, 2, 0});
  // Only the car gets a Rigidbody. The bumper brings the collider, so one contact has to reach two
  // objects: the owner of the body and the owner of the shape.
  car.AddComponent<Rigidbody>();
  auto& carHooks = car.AddComponent<HookRecorder>();
  GameObject& part = CreateObject("Bumper");
  part.transform().SetParent(&car.transform(), false);
  part.AddComponent<BoxCollider>().SetSize({1, 0.4f});
  auto& partHooks = part.AddComponent<HookRecorder>();

  Seconds(1.5f);
  EXPECT_EQ(carHooks.Count("collision-enter", "Ground"), 1);
  EXPECT_EQ(partHooks.Count("collision-enter", "Ground"), 1);
}

TEST_F(ContactsTest, DisabledComponentsHearNothing) {
  Ground();
  GameObject& box = DynamicBox({0, 2});
  auto& hooks = box.AddComponent<HookRecorder>();
  // Only the recorder is disabled. The box stays active and still lands, so contacts do occur and
  // the empty list shows that they were not delivered.
  hooks.SetEnabled(false);
  Seconds(1.5f);
  EXPECT_TRUE(hooks.events.empty());
}

// --- removal ----------------------------------------------------------------------------

enum class Removal {
  // Each value is one way for the box to leave a contact. A new one needs both a case in the
  // switch below and an entry in the instantiation list, or it is not exercised.
  DisableCollider,
  DestroyCollider,
  DeactivateObject,
  DestroyObjectNow,
  // Goes through Destroy, where DestroyObjectNow uses DestroyImmediate. The object may therefore
  // outlive the call, and the exit has to arrive in either case.
  DestroyObjectDeferred,
  SwitchSimulationOff
};

class RemovalTest : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

// Lands a box, removes it in the way the parameter names, and checks that the ground hears one
// exit. The recorder takes the name from the other object inside the exit hook, so the box must
// still be readable at that moment, even when it is destroyed at once.
TEST_P(RemovalTest, TouchingPairEndsWithExitOnTheSurvivor) {
  GameObject& ground = Ground();
  auto& groundHooks = ground.AddComponent<HookRecorder>();
  GameObject& box = DynamicBox({0, 1});
  Seconds(1.0f);
  // Without an enter there is no contact to end, and the exit count below would say nothing about
  // removal.
  ASSERT_EQ(groundHooks.Count("collision-enter", "Box"), 1);

  switch (GetParam()) {
    case Removal::DisableCollider:
      box.GetComponent<BoxCollider>()->SetEnabled(false);
      break;
    case Removal::DestroyCollider:
      Destroy(*box.GetComponent<BoxCollider>());
      break;
    case Removal::DeactivateObject:
      box.SetActive(false);
      break;
    case Removal::DestroyObjectNow:
      DestroyImmediate(box);
      break;
    case Removal::DestroyObjectDeferred:
      Destroy(box);
      break;
    case Removal::SwitchSimulationOff:
      box.GetComponent<Rigidbody>()->SetSimulated(false);
      break;
  }
  // Gives deferred destruction time to happen and would also expose a second enter if the pair
  // were wrongly taken up again.
  Steps(2);
  EXPECT_EQ(groundHooks.Count("collision-exit", "Box"), 1);
  EXPECT_EQ(groundHooks.Count("collision-enter", "Box"), 1) << "no new enter afterwards";
}

INSTANTIATE_TEST_SUITE_P(AllWays, RemovalTest,
                         ::testing::Values(Removal::DisableCollider, Removal::DestroyCollider,
                                           Removal::DeactivateObject, Removal::DestroyObjectNow,
                                           Removal::DestroyObjectDeferred,
                                           Removal::SwitchSimulationOff));

// Hears trigger exits only: a component with any one contact hook is a listener.
class ExitListener : public Component {
 public:
  int exits = 0;
  void OnTriggerExit(Collider&) override { ++exits; }
};

// Follows one box through landing, lifting and a trip through a trigger while listeners come and
// go. The counts show that a listener hears events from its arrival on, and that removing one
// leaves the others connected.
TEST_F(ContactsTest, ComponentsAddedOrRemovedLaterHearWhatComesAfter) {
  Ground();
  GameObject& zone = CreateObject("Zone");
  zone.transform().SetPosition({3, 2, 0});
  auto& area = zone.AddComponent<BoxCollider>();
  // Covers x = 2.5 to 3.5, while the box at x = 0 reaches only to 0.5, so the trigger stays silent
  // until the box is moved into it.
  area.SetSize({1, 6});
  area.SetTrigger(true);
  GameObject& box = DynamicBox({0, 2});
  auto& first = box.AddComponent<HookRecorder>();
  Seconds(1.0f);
  ASSERT_EQ(first.Count("collision-enter", "Ground"), 1) << "the box's listeners are known now";

  auto& second = box.AddComponent<HookRecorder>();
  auto& exitsOnly = zone.AddComponent<ExitListener>();
  auto& rb = *box.GetComponent<Rigidbody>();
  rb.SetPositionImmediate({0, 3});
  Steps(2);
  EXPECT_EQ(second.Count("collision-exit", "Ground"), 1) << "added after the enter";
  Seconds(1.0f);
  // The first recorder has heard both landings, the second only the one after it was added.
  EXPECT_EQ(first.Count("collision-enter", "Ground"), 2);
  EXPECT_EQ(second.Count("collision-enter", "Ground"), 1);

  // The reference `first` must not be used from here on. The step that follows lets the deferred
  // destruction take effect before the box moves again.
  Destroy(first);
  Steps(1);
  rb.SetPositionImmediate({3, 2});  // into the area
  // Two steps register the trigger enter but are too short for a fall from y = 2 to the ground, so
  // no landing is added to the count here.
  Steps(2);
  rb.SetPositionImmediate({0, 3});  // and out again
  Seconds(1.0f);
  EXPECT_EQ(second.Count("trigger-enter", "Zone"), 1);
  EXPECT_EQ(second.Count("trigger-exit", "Zone"), 1);
  EXPECT_EQ(exitsOnly.exits, 1);
  // One landing after the first lift and one after leaving the area make two.
  EXPECT_EQ(second.Count("collision-enter", "Ground"), 2) << "the survivor still hears";
}

TEST_F(ContactsTest, DeactivatedGroundLetsTheBoxFallAndComesBack) {
  GameObject& ground = Ground();
  GameObject& box = DynamicBox({0, 1});
  Seconds(1.0f);
  const float resting = box.transform().position().y;
  // The box is at rest at this point, so it has to start moving again when its support disappears.
  ground.SetActive(false);
  Seconds(0.5f);
  EXPECT_LT(box.transform().position().y, resting - 0.5f);

  ground.SetActive(true);
  auto& rb = *box.GetComponent<Rigidbody>();
  rb.SetPositionImmediate({0, 2});
  // The box has been falling since the ground went away. Clearing its velocity makes the second
  // drop start from rest.
  rb.SetVelocity({0, 0});
  Seconds(1.5f);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

/// Destroys the other object when it touches this one.
class Crusher : public Component {
 public:
  // Chooses between DestroyImmediate and Destroy. The test sets it from its parameter before any
  // box lands.
  bool immediate = true;
  int enters = 0;
  // Counts before destroying, and does not touch `c.other` after the call, because the object may
  // already be gone.
  void OnCollisionEnter(const Collision& c) override {
    ++enters;
    if (immediate)
      DestroyImmediate(*c.other);
    else
      Destroy(*c.other);
  }
};

class DestroyingHookTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DestroyingHookTest, DestroyingTheOtherObjectInAHookIsSafe) {
  GameObject& ground = Ground();
  // The recorder comes first: a hook after the crusher would find the other side gone.
  auto& groundHooks = ground.AddComponent<HookRecorder>();
  auto& crusher = ground.AddComponent<Crusher>();
  crusher.immediate = GetParam();
  // Several boxes land in the same step, so the hook runs while other pairs still wait.
  std::vector<Ref<GameObject>> boxes;
  // The boxes stand at x = -3, -1, 1 and 3. Each is 1 wide, so gaps of 1 keep them from touching
  // each other, and equal heights make them land together.
  for (int i = 0; i < 4; ++i) {
    GameObject& b = DynamicBox({-3.0f + 2 * i, 1.0f}, {1, 1}, "Box" + std::to_string(i));
    b.AddComponent<HookRecorder>();
    boxes.emplace_back(&b);
  }
  Seconds(1.0f);
  // A Ref turns false once its object is destroyed, where the plain reference from DynamicBox
  // would dangle.
  for (auto& b : boxes) EXPECT_FALSE(b) << "every box was destroyed";
  EXPECT_EQ(crusher.enters, 4);
  EXPECT_EQ(groundHooks.Count("collision-enter"), 4);
  // Every box must still yield an exit, although it was destroyed while its own enter was being
  // handled.
  EXPECT_EQ(groundHooks.Count("collision-exit"), 4);
  // The world goes on.
  Ref<GameObject> late(&DynamicBox({0, 2}, {1, 1}, "Late"));
  Seconds(1.0f);
  EXPECT_FALSE(late) << "the crusher still works";
  EXPECT_EQ(crusher.enters, 5);
}

INSTANTIATE_TEST_SUITE_P(ImmediateAndDeferred, DestroyingHookTest, ::testing::Bool());

/// Destroys its own object when touched (an exploding car).
class SelfDestruct : public Component {
 public:
  // The component goes down with its object, so nothing may follow this call that uses a member.
  void OnCollisionEnter(const Collision&) override { DestroyImmediate(gameObject()); }
};

TEST_F(ContactsTest, DestroyingItselfInAHookSkipsItsLaterHooks) {
  GameObject& ground = Ground();
  auto& groundHooks = ground.AddComponent<HookRecorder>();
  GameObject& box = DynamicBox({0, 1});
  box.AddComponent<SelfDestruct>();
  box.AddComponent<HookRecorder>();  // after the destroyer: never called
  // Taken before the drop, since `box` cannot be used once the hook has run.
  Ref<GameObject> ref(&box);
  Seconds(1.0f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(groundHooks.Count("collision-enter"), 1);
  EXPECT_EQ(groundHooks.Count("collision-exit"), 1);
}

}  // namespace
}  // namespace qm::test
