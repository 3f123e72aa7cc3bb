// The person: what fells it, what it stops, which way it falls, and when the loss follows.
#include <gtest/gtest.h>

#include "actors/car.h"
#include "actors/person.h"
#include "core/event_manager.h"
#include "drawing/draw_utils.h"
#include "level/game_controller.h"
#include "platform/skeletal.h"
#include "platform/time.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

// Stands one person at x 1 on the fixture level and watches what a touch does to it, to the cars
// and to the attempt. Most tests hand a made-up collision straight to the person's handler, which
// fixes the moment and the side of the hit; the last one lets the car drive into it. Results are
// read from the current animation, the sign of the x scale, the car's motor and the controller's
// attempt log. Tests that need a running car raise the start event first.
constexpr float kPersonX = 1.0f;

class PersonTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    test::FixtureMap map;
    map.extra = [](GameObject& root) { test::AddPrefab(root, "Prefabs/Person", {kPersonX, 0}); };
    test::RegisterFixtureMap(1, map);
    StartLevel(2);
    for (GameObject* o : Tagged("Person")) person_ = o->GetComponent<Person>();
    ASSERT_NE(person_, nullptr);
  }
  void StartTheLevel() { EventManager::Instance()->onGameStart.Invoke(); }
  // A drawn line (a copy of the line template) standing at x.
  GameObject& LineAt(float x) {
    Line* line = Draw()._prefLine->InstantiateAs<Line>({x, 1, 0});
    EXPECT_NE(line, nullptr);
    return line->gameObject();
  }
  void Touch(GameObject& other) {
    // Nothing but `other` is filled in, so the side of the hit has to come from where that object
    // stands; a handler that relied on contact points would get none from here.
    Collision c;
    c.other = &other;
    person_->OnCollisionEnter(c);
  }
  // Without an animation this gives an empty string, so a comparison fails as a test instead of
  // crashing on null.
  std::string Animation() { return person_->_animation ? person_->_animation->current() : ""; }
  float ScaleX() { return person_->transform().localScale().x; }
  Person* person_ = nullptr;
};

TEST_F(PersonTest, LineFellsItAndStopsNothing) {
  StartTheLevel();
  Car* car = PlayerCar();
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(car->isRunning());
  EXPECT_EQ(Animation(), "idle");
  Touch(LineAt(kPersonX - 0.5f));
  EXPECT_EQ(Animation(), "fall");
  EXPECT_TRUE(car->isRunning());
  EXPECT_TRUE(car->_wheelEngine->useMotor());
}

TEST_F(PersonTest, CarTouchingItStopsThatCar) {
  StartTheLevel();
  Car* car = PlayerCar();
  ASSERT_NE(car, nullptr);
  GameObject* wheel = nullptr;
  for (Transform* child : car->transform().children())
    if (child->gameObject().CompareTag("Wheel")) wheel = &child->gameObject();
  ASSERT_NE(wheel, nullptr);
  Touch(*wheel);  // a wheel counts as its car
  EXPECT_EQ(Animation(), "fall");
  EXPECT_FALSE(car->isRunning());
  EXPECT_FALSE(car->_wheelEngine->useMotor());
}

TEST_F(PersonTest, OthersDoNotFellIt) {
  GameObject& stone = CreateObject("Stone");
  stone.transform().SetPosition({kPersonX - 1, 1, 0});
  Touch(stone);
  stone.SetTag("Wheel");  // a loose wheel with no car
  Touch(stone);
  EXPECT_EQ(Animation(), "idle");
  // Well past the 0.45 s after which a touch that fells the person is logged as a loss, so a late
  // one would show.
  RunSeconds(1);
  EXPECT_EQ(Controller().attemptLog().losses, 0);
}

class PersonHitSide : public PersonTest, public ::testing::WithParamInterface<float> {};

TEST_P(PersonHitSide, FacesAHitterFromTheRightOnly) {
  const float dx = GetParam();
  const float before = ScaleX();
  Touch(LineAt(kPersonX + dx));
  // The scale is compared with its own earlier value, so the prefab may face either way. A hitter
  // at 1.3 flips the sign; one at 0.7 leaves it.
  EXPECT_FLOAT_EQ(ScaleX(), dx > 0 ? -before : before) << "hitter at " << dx;
}

INSTANTIATE_TEST_SUITE_P(Sides, PersonHitSide, ::testing::Values(-0.3f, 0.3f));

TEST_F(PersonTest, FallsAndLosesOnceHoweverOftenTouched) {
  StartTheLevel();
  Car* car = PlayerCar();
  ASSERT_NE(car, nullptr);
  const float scale = ScaleX();
  // The touch from the right turns the person. The one from the left must not turn it back, and
  // neither it nor the car may add a second loss.
  Touch(LineAt(kPersonX + 0.3f));
  Touch(LineAt(kPersonX - 0.3f));
  Touch(car->gameObject());
  EXPECT_FLOAT_EQ(ScaleX(), -scale) << "the first hitter decides the fall";
  EXPECT_FALSE(car->isRunning()) << "a car touching the fallen person still stops";
  // Covers the loss at 0.45 s and the reload 1 s later, at 1.45 s, with room for a repeated one to
  // show.
  RunSeconds(1.6);
  EXPECT_EQ(Controller().attemptLog().losses, 1);
  EXPECT_EQ(Controller()._tryAttempt, 1) << "one reload";
}

TEST_F(PersonTest, LossFollowsTheTouchThenTheReload) {
  const double touchedAt = time::Now();
  Touch(LineAt(kPersonX + 0.5f));
  // Each wait is measured from the touch and not from the previous wait, so rounding to whole
  // frames does not add up over the four steps.
  auto runUntil = [&](double at) { RunSeconds(touchedAt + at - time::Now()); };
  runUntil(0.42);
  EXPECT_EQ(Controller().attemptLog().losses, 0);
  runUntil(0.48);
  ASSERT_EQ(Controller().attemptLog().losses, 1);
  EXPECT_NEAR(Controller().attemptLog().lastEnd - touchedAt, 0.45, 0.02);
  EXPECT_FALSE(Draw()._isAllowDraw);
  runUntil(1.42);
  EXPECT_EQ(Controller()._tryAttempt, 0);
  runUntil(1.48);
  EXPECT_EQ(Controller()._tryAttempt, 1) << "the level reloads 1 s after the loss";
}

TEST_F(PersonTest, CarDrivingIntoItStopsAndLoses) {
  StartTheLevel();
  Car* car = PlayerCar();
  ASSERT_NE(car, nullptr);
  Ref<Car> ref = car;
  // Gives the car up to 300 frames, about 5 s, to arrive. The `Ref` is tested on every pass
  // because the car could be destroyed on the way.
  for (int i = 0; i < 300 && ref && ref->isRunning(); ++i) Frames(1);
  ASSERT_TRUE(ref) << "the car survives the collision";
  EXPECT_FALSE(ref->isRunning());
  EXPECT_EQ(Animation(), "fall");
  EXPECT_LT(ref->transform().position().x, kPersonX);
  RunSeconds(0.6);
  EXPECT_EQ(Controller().attemptLog().losses, 1) << "chassis and wheel touching lose once";
  RunSeconds(1);
  EXPECT_EQ(Controller()._tryAttempt, 1);
}

}  // namespace
}  // namespace qm
