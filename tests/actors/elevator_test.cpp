// Elevators: a reversible one follows its switch, a one-way one only rises; a full travel
// takes 0.5 s and the platform is moved by the physics. The platform pair moves once, on a
// press, with an out-sine ease.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/elevator.h"
#include "actors/elevator_2way.h"
#include "platform/physics.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

constexpr Vec2 kLiftAt{2, -0.5f};

class ElevatorTest : public test::GameTest {
 protected:
  void Build(bool oneWay, float extension) {
    test::FixtureMap map;
    map.extra = [oneWay, extension](GameObject& root) {
      GameObject& lift = test::AddPrefab(root, "Prefabs/Elevator", kLiftAt);
      auto& e = lift.AddComponent<Elevator>();
      e._isOneWay = oneWay;
      e._extenValue = extension;
      test::AddPrefab(root, "Prefabs/PlatformPair", {-1, 3});
    };
    test::RegisterFixtureMap(1, map);
    StartLevel(2);
    for (GameObject* o : AllObjects()) {
      if (auto* e = o->GetComponent<Elevator>()) lift_ = e;
      if (auto* p = o->GetComponent<Elevator2Way>()) pair_ = p;
    }
    ASSERT_NE(lift_, nullptr);
    ASSERT_NE(pair_, nullptr);
    ASSERT_NE(lift_->_rbExtension, nullptr) << "the prefab's Platform child is found";
  }
  // Runs frames until the extension reaches `value` (rising or falling); returns seconds.
  double SecondsUntil(float value, double limit = 2) {
    double t = 0;
    const bool rising = lift_->_extenValue < value;
    while (t < limit &&
           (rising ? lift_->_extenValue < value - 1e-4f : lift_->_extenValue > value + 1e-4f)) {
      Frames(1);
      t += 1.0 / 60;
    }
    return t;
  }
  float PlatformY() { return lift_->_rbExtension->position().y; }
  float HeightAt(float f) { return kLiftAt.y - 0.47f + 0.795f * f; }
  Elevator* lift_ = nullptr;
  Elevator2Way* pair_ = nullptr;
};

constexpr double kFrame = 1.0 / 60;

TEST_F(ElevatorTest, ReversibleRisesInHalfASecondAndSinksFromWhereItIs) {
  Build(false, 0);
  Frames(2);
  EXPECT_NEAR(PlatformY(), HeightAt(0), 1e-3);
  lift_->OnTrigger(true);
  EXPECT_NEAR(SecondsUntil(1), 0.5, 2 * kFrame);
  Frames(3);
  EXPECT_NEAR(PlatformY(), HeightAt(1), 1e-3) << "the body followed its moves";
  // Back to 0, then a press, and a release at 0.6: it lowers to 0 in 0.3 s.
  lift_->OnTrigger(false);
  SecondsUntil(0);
  lift_->OnTrigger(true);
  SecondsUntil(0.6f);
  const float at = lift_->_extenValue;
  lift_->OnTrigger(false);
  EXPECT_NEAR(SecondsUntil(0), at * 0.5, 2 * kFrame);
  Frames(3);
  EXPECT_NEAR(PlatformY(), HeightAt(0), 1e-3);
}

TEST_F(ElevatorTest, OneWayKeepsItsPlaceOnReleaseAndResumesOnTheNextPress) {
  Build(true, 0);
  lift_->OnTrigger(true);
  SecondsUntil(0.4f);
  lift_->OnTrigger(false);
  const float held = lift_->_extenValue;
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(lift_->_extenValue, held);
  EXPECT_NEAR(PlatformY(), HeightAt(held), 1e-3);
  lift_->OnTrigger(true);
  EXPECT_NEAR(SecondsUntil(1), (1 - held) * 0.5, 2 * kFrame);
}

// A one-way elevator and a reversible one look different: each shows only its own mark.
class ElevatorMarkTest : public ElevatorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ElevatorMarkTest, ShowsTheMarkOfItsOwnKindOnly) {
  const bool oneWay = GetParam();
  Build(oneWay, 0);
  Frames(1);
  Transform* oneWayMark = lift_->transform().Find(Elevator::kOneWayMark);
  Transform* reversibleMark = lift_->transform().Find(Elevator::kReversibleMark);
  ASSERT_NE(oneWayMark, nullptr);
  ASSERT_NE(reversibleMark, nullptr);
  EXPECT_EQ(oneWayMark->gameObject().activeSelf(), oneWay);
  EXPECT_EQ(reversibleMark->gameObject().activeSelf(), !oneWay);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElevatorMarkTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OneWay" : "Reversible"; });

TEST_F(ElevatorTest, AlreadyAtItsTargetItDoesNotMove) {
  Build(false, 1);
  Frames(2);
  const float y = PlatformY();
  EXPECT_NEAR(y, HeightAt(1), 1e-3);
  lift_->OnTrigger(true);
  Frames(10);
  EXPECT_FLOAT_EQ(lift_->_extenValue, 1);
  EXPECT_NEAR(PlatformY(), y, 1e-4);
}

TEST_F(ElevatorTest, PlatformPairMovesOnlyOnAPressWithAnOutSineEase) {
  Build(false, 0);
  Frames(2);
  Rigidbody& a = *pair_->_rbExtension;
  Rigidbody& b = *pair_->_rbExtension1;
  const float baseA = pair_->_base->transform().position().y;
  const float baseB = pair_->_base1->transform().position().y;
  EXPECT_NEAR(a.position().y, baseA + 0.829f, 1e-3);
  EXPECT_NEAR(b.position().y, baseB - 0.829f, 1e-3);
  pair_->OnTrigger(false);
  RunSeconds(1);
  EXPECT_NEAR(a.position().y, baseA + 0.829f, 1e-3) << "a release moves nothing";
  pair_->OnTrigger(true);
  RunSeconds(0.35);
  // Half the time in, an out-sine ease has covered sin(45 deg) of the way.
  const float done = 0.759f * std::sin(3.14159265f / 4);
  EXPECT_NEAR(a.position().y, baseA + 0.829f - done, 0.04f);
  EXPECT_NEAR(b.position().y, baseB - 0.829f + done, 0.04f);
  RunSeconds(0.6);
  EXPECT_NEAR(a.position().y, baseA + 0.07f, 2e-3);
  EXPECT_NEAR(b.position().y, baseB - 0.07f, 2e-3);
  // A later press replays the move to the same heights.
  pair_->OnTrigger(true);
  RunSeconds(1);
  EXPECT_NEAR(a.position().y, baseA + 0.07f, 2e-3);
  EXPECT_NEAR(b.position().y, baseB - 0.07f, 2e-3);
}

}  // namespace
}  // namespace qm
