// Wheel joints: cars built like the game's drive the way their motor says.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics_fixture.h"

namespace qm::test {
namespace {

// Builds small cars from a box body, two wheel bodies and two wheel joints, lets the physics run
// for some seconds and checks where they end up. A test lays the ground, calls MakeCar, steps with
// Seconds, then reads transforms and joint speed through the pointers kept in Car. Those pointers
// own nothing, so they go stale once their object is destroyed. The rear joint alone gets a motor,
// which is why it is the one kept. Several tests also change a car that is already running, by
// mirroring it, releasing its wheels or destroying one.
struct Car {
  GameObject* body = nullptr;
  GameObject* rear = nullptr;
  GameObject* front = nullptr;
  WheelJoint* drive = nullptr;
};

class WheelJointTest : public PhysicsTest {
 protected:
  // A car as the game builds it: a box body at scale 0.4 (mirrored with a negative x scale),
  // two child wheels with their own bodies, and wheel joints on the car object.
  Car MakeCar(float scaleX, float motorSpeed, bool motorOn = true, float frequency = 4) {
    Car car;
    GameObject& body = CreateObject("Car");
    body.SetTag("Player");
    body.transform().SetPosition({0, 0.6f, 0});
    body.transform().SetLocalScale({scaleX, 0.4f, 0});
    body.AddComponent<Rigidbody>().SetMass(1);
    body.AddComponent<BoxCollider>().SetSize({3, 0.8f});
    // The wheel's local position and the joint's anchor are the same point in the body's space, so
    // the joint starts with the wheel in place. At scale 0.4 the rear point {-1, -0.6} lies 0.4
    // left of the body's centre and 0.24 below it, at height 0.36; a negative scaleX puts it on
    // the right.
    auto wheel = [&](const char* name, float x) {
      GameObject& w = CreateObject(name);
      w.transform().SetParent(&body.transform(), false);
      w.transform().SetLocalPosition({x, -0.6f, 0});
      w.AddComponent<Rigidbody>();
      auto& c = w.AddComponent<CircleCollider>();
      c.SetRadius(0.5f);
      c.SetFriction(1);
      // The joint sits on the body, not on the wheel, so the body carries two of them and each
      // must be told which wheel it holds.
      auto& j = body.AddComponent<WheelJoint>();
      j.SetConnectedBody(w.GetComponent<Rigidbody>());
      j.SetAnchor({x, -0.6f});
      j.SetSuspension({frequency, 0.7f});
      return std::pair{&w, &j};
    };
    auto [rear, rearJoint] = wheel("RearWheel", -1);
    auto [front, frontJoint] = wheel("FrontWheel", 1);
    (void)frontJoint;
    car.body = &body;
    car.rear = rear;
    car.front = front;
    car.drive = rearJoint;
    // The speed is set even when motorOn is false, so a test can start the car later with
    // SetUseMotor(true) alone.
    car.drive->SetMotor({motorSpeed, 15});
    car.drive->SetUseMotor(motorOn);
    return car;
  }
};

struct DriveCase {
  float scaleX;
  float speed;
  float direction;  // sign of the expected travel along x
  const char* name;
};

class DriveTest : public WheelJointTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveTest, CarDrivesTheWayItsMotorSays) {
  Ground(0, 400);
  Car car = MakeCar(GetParam().scaleX, GetParam().speed);
  Seconds(3.0f);
  const float x = car.body->transform().position().x;
  // Multiplying by the direction lets one check serve both ways: with direction -1, an x of -5
  // gives 5 and passes, while an x of 5 gives -5 and fails.
  EXPECT_GT(x * GetParam().direction, 2.0f) << "x = " << x;
  EXPECT_LT(std::fabs(car.body->transform().rotationZ()), 30.0f) << "stays upright";
  // The joints hold the wheels under the car.
  const Vec2 rearAnchor = car.body->transform().TransformPoint({-1, -0.6f});
  EXPECT_LT(Distance(car.rear->transform().position().xy(), rearAnchor), 0.15f);
  // The product is positive just when both speeds have the same sign; a wheel standing still gives
  // 0 and fails.
  EXPECT_GT(car.drive->jointSpeed() * GetParam().speed, 0) << "turning the motor's way";
}

// The four sign pairs of scale and speed. The expected direction is the sign of the speed in each,
// so mirroring must not reverse the drive: scale -0.4 with speed 2000 still goes right.
INSTANTIATE_TEST_SUITE_P(Cars, DriveTest,
                         ::testing::Values(DriveCase{0.4f, 2000, +1, "Forward"},
                                           DriveCase{-0.4f, -2000, -1, "MirroredNegated"},
                                           DriveCase{0.4f, -2000, -1, "Reverse"},
                                           DriveCase{-0.4f, 2000, +1, "MirroredPositive"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WheelJointTest, MotorOffLeavesTheCarStanding) {
  Ground(0, 400);
  Car car = MakeCar(0.4f, 2000, false);
  Seconds(2.0f);
  EXPECT_NEAR(car.body->transform().position().x, 0, 0.05f);
  car.drive->SetUseMotor(true);
  Seconds(2.0f);
  EXPECT_GT(car.body->transform().position().x, 1.0f);
  car.drive->SetUseMotor(false);
  // Switching the motor off does not take away speed already gained, so the body and both wheels
  // are stopped by hand. A wheel left spinning could carry the car on and hide whether the motor
  // is off.
  for (GameObject* o : {car.body, car.rear, car.front}) {
    o->GetComponent<Rigidbody>()->SetVelocity({0, 0});
    o->GetComponent<Rigidbody>()->SetAngularVelocity(0);
  }
  const float stopped = car.body->transform().position().x;
  Seconds(1.0f);
  EXPECT_NEAR(car.body->transform().position().x, stopped, 0.05f) << "nothing drives it now";
}

TEST_F(WheelJointTest, FrozenWheelsHoldTheCarUntilReleased) {
  Ground(0, 400);
  // Waiting for the start as the game does it: wheels static, motor off.
  Car car = MakeCar(0.4f, 2000, false);
  auto* rearBody = car.rear->GetComponent<Rigidbody>();
  auto* frontBody = car.front->GetComponent<Rigidbody>();
  // Both wheels turn static before the first step, so the car has no chance to roll or drop
  // beforehand.
  rearBody->SetBodyType(BodyType::Static);
  frontBody->SetBodyType(BodyType::Static);
  Seconds(1.0f);
  EXPECT_NEAR(car.body->transform().position().x, 0, 0.01f);
  rearBody->SetBodyType(BodyType::Dynamic);
  frontBody->SetBodyType(BodyType::Dynamic);
  car.drive->SetUseMotor(true);
  Seconds(2.0f);
  EXPECT_GT(car.body->transform().position().x, 1.0f);
}

struct WaitingCase {
  const char* name;
  float scaleX;
  float yaw;  // a car facing left is turned about the vertical axis
};

class WaitingCarTest : public WheelJointTest, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingCarTest, CarWaitingOnFrozenWheelsSettlesAndSleeps) {
  // As a level waits for its start: the car hangs on static wheels just above the ground.
  // The body sags once on its springs; the wheels stay where they were put.
  Ground(0, 400);
  Car car = MakeCar(GetParam().scaleX, 2000, false);
  car.body->transform().SetLocalEulerAngles({0, GetParam().yaw, 0});
  auto* body = car.body->GetComponent<Rigidbody>();
  std::vector<Vec2> wheelsAt;
  // Positions are taken after the turn because the wheels are children of the body and turn with
  // it: at yaw 180 the rear one goes from x = -0.4 to 0.4. The loop below pairs them by index, so
  // both must visit rear, then front.
  for (GameObject* w : {car.rear, car.front}) {
    w->GetComponent<Rigidbody>()->SetBodyType(BodyType::Static);
    wheelsAt.push_back(w->transform().position().xy());
  }
  Seconds(0.5f);
  const float settledY = car.body->transform().position().y;
  // The body starts at 0.6, so a height below 0.599 shows that it did sag before the sleep check.
  EXPECT_LT(settledY, 0.6f - 0.001f) << "the springs carry the body";
  Seconds(1.0f);
  EXPECT_FALSE(body->isAwake()) << "the car sleeps once settled";
  EXPECT_NEAR(car.body->transform().position().y, settledY, 2e-3f) << "no creeping down";
  int i = 0;
  for (GameObject* w : {car.rear, car.front}) {
    EXPECT_LT(Distance(w->transform().position().xy(), wheelsAt[i]), 1e-4f) << w->name();
    // The place is read from the rigid body as well as the transform, so a drift in either one
    // shows.
    EXPECT_LT(Distance(w->GetComponent<Rigidbody>()->position(), wheelsAt[i]), 1e-4f);
    ++i;
  }
  const float angle = car.body->transform().rotationZ();
  EXPECT_LT(std::fabs(angle), 1.0f) << "level on level wheels";
}

INSTANTIATE_TEST_SUITE_P(Cars, WaitingCarTest,
                         ::testing::Values(WaitingCase{"FacingRight", 0.4f, 0},
                                           WaitingCase{"Mirrored", -0.4f, 0},
                                           WaitingCase{"TurnedAboutVertical", 0.4f, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WheelJointTest, ZeroFrequencyMakesARigidSuspension) {
  Ground(0, 400);
  Car soft = MakeCar(0.4f, 0, false, 1);
  Seconds(2.0f);
  const float softDrop = 0.6f - soft.body->transform().position().y;
  // The second car is built at the same spot, so the first has to go before it is made. softDrop
  // was saved while the body still existed.
  DestroyImmediate(*soft.body);
  Car rigid = MakeCar(0.4f, 0, false, 0);
  Seconds(2.0f);
  const Vec2 anchor = rigid.body->transform().TransformPoint({-1, -0.6f});
  EXPECT_LT(Distance(rigid.rear->transform().position().xy(), anchor), 0.01f);
  // Compares how far the two bodies sank: if the rigid car drops 0.02, the soft one must drop more
  // than 0.03.
  EXPECT_GT(softDrop, 0.6f - rigid.body->transform().position().y + 0.01f);
}

TEST_F(WheelJointTest, MirroringABuiltCarMovesItsAnchors) {
  Ground(0, 400);
  Car car = MakeCar(0.4f, -2000, false);
  Seconds(0.5f);
  // As the game mirrors a car placed facing the other way, after its bodies exist.
  car.body->transform().SetLocalScale({-0.4f, 0.4f, 0});
  car.drive->SetUseMotor(true);
  Seconds(3.0f);
  EXPECT_LT(car.body->transform().position().x, -2.0f);
  const Vec2 rearAnchor = car.body->transform().TransformPoint({-1, -0.6f});
  // The anchor's local x of -1 times the new scale of -0.4 gives 0.4, right of the centre, though
  // the wheel was built 0.4 to the left.
  EXPECT_GT(rearAnchor.x, car.body->transform().position().x) << "the rear is now on the right";
  EXPECT_LT(Distance(car.rear->transform().position().xy(), rearAnchor), 0.15f);
}

TEST_F(WheelJointTest, DestroyingAWheelRemovesItsJointSafely) {
  Ground(0, 400);
  Car car = MakeCar(0.4f, 2000);
  Seconds(0.5f);
  DestroyImmediate(*car.rear);
  Seconds(0.5f);
  // The joint component belongs to the car body, so drive can still be read here, while car.rear
  // no longer can. Without its wheel the joint must report exactly 0.
  EXPECT_EQ(car.drive->jointSpeed(), 0);
  DestroyImmediate(*car.body);
  Seconds(0.5f);
}

}  // namespace
}  // namespace qm::test
