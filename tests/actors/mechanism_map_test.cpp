// The example map of the switch and the elevator (assets/Models/TestMaps/switch_elevator):
// a line dropped on the switch up on the shelf raises the one-way elevator out of the pit in
// time for the car; without it the car drops into the shaft and gets no further.
#include <gtest/gtest.h>

#include "actors/elevator.h"
#include "level/game_controller.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

class MechanismMapTest : public test::GameTest {
 protected:
  void Play(const std::vector<Vec2>& stroke) {
    test::RegisterTestMapAsLevel(1, "switch_elevator");
    StartLevel(2);
    DrawStroke(stroke, 1);
    const auto before = Controller().attemptLog();
    for (int i = 0; i < 14 * 60; ++i) {
      Frames(1);
      const auto& log = Controller().attemptLog();
      if (log.wins + log.losses + log.timeouts > before.wins + before.losses + before.timeouts)
        break;
    }
  }
  Elevator* Lift() {
    for (GameObject* o : AllObjects())
      if (auto* e = o->GetComponent<Elevator>()) return e;
    return nullptr;
  }
};

TEST_F(MechanismMapTest, ALineOnTheSwitchRaisesTheLiftAndTheCarCrosses) {
  Play(Row({4.4f, 3.8f}, 19, 0.07f));
  EXPECT_EQ(Controller().attemptLog().wins, 1);
  ASSERT_NE(Lift(), nullptr);
  EXPECT_FLOAT_EQ(Lift()->_extenValue, 1);
}

TEST_F(MechanismMapTest, WithoutThePressTheCarGetsNoFurtherThanTheShaft) {
  Play(Row({-3, 7}, 5, 0.1f));
  EXPECT_EQ(Controller().attemptLog().wins, 0);
  // The car either wedges in the shaft until the time runs out or noses in and tips over:
  // which one hangs on how it meets the shaft's far wall, and neither is a way out.
  EXPECT_EQ(Controller().attemptLog().losses + Controller().attemptLog().timeouts, 1);
  ASSERT_NE(Lift(), nullptr);
  EXPECT_FLOAT_EQ(Lift()->_extenValue, 0);
}

}  // namespace
}  // namespace qm
