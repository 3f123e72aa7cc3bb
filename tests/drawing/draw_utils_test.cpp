// Touch handling of the drawing: when a press makes a line, which strokes start the level,
// and what the tutorial hand does meanwhile.
#include <gtest/gtest.h>

#include "actors/car.h"
#include "core/event_manager.h"
#include "data/user_data.h"
#include "drawing/draw_utils.h"
#include "level/game_controller.h"
#include "platform/store.h"
#include "support/game_fixture.h"
#include "ui/ui_manager.h"

namespace qm {
namespace {

// Level 1 (a tutorial level) and level 2 both build a fixture map with open sky above y = 1.
class DrawUtilsTest : public test::GameTest {
 protected:
  // Slots 0 and 1 hold the maps of levels 1 and 2. Both are registered because ShortTap visits
  // both levels in one test.
  void SetUp() override {
    GameTest::SetUp();
    test::RegisterFixtureMap(0, {});
    test::RegisterFixtureMap(1, {});
  }
  static constexpr Vec2 kSky{-2, 5};
};

TEST_F(DrawUtilsTest, PressWhileLockedMakesNoLine) {
  // StartLevel normally waits until drawing opens; skipping that wait leaves the press inside the
  // locked time.
  StartLevel(2, /*waitForDraw=*/false);
  Frames(1);
  ASSERT_FALSE(Draw()._isAllowDraw) << "drawing opens 0.4 s after the map is built";
  Press(kSky);
  Frames(3);
  EXPECT_FALSE(Draw()._currentLine);
  EXPECT_EQ(LineCount(), 0);
  EXPECT_FALSE(store::HasKey("start_game"));
  // Releasing a press that made no line must not start the level either.
  Release(kSky);
  Frames(1);
  EXPECT_EQ(Controller().attemptLog().starts, 0);
}

TEST_F(DrawUtilsTest, PressWhenAllowedStartsALineAndMarksTheGameStarted) {
  StartLevel(2);
  Press(kSky);
  // No frame has run since the press, so the line is made in the press handling itself.
  EXPECT_TRUE(Draw()._currentLine);
  EXPECT_EQ(LineCount(), 1);
  EXPECT_EQ(store::GetInt("start_game", 0), 1);
  ASSERT_TRUE(Draw()._rbPen);
  EXPECT_TRUE(Draw()._rbPen->gameObject().activeSelf());
  Release(kSky);
}

// The parameter is the number of points in the stroke. One and two are too few to keep;
// ThreePointsStartTheLevel covers the smallest stroke that counts.
class ShortTap : public DrawUtilsTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShortTap, IsThrownAwayAndDrawingStaysAllowed) {
  const int points = GetParam();
  for (int level : {2, 1}) {
    SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(points) + " points");
    // LoadMap takes no level argument, so the stored level must be set before it is called.
    UserData::_currentLevel(level);
    // The first pass starts the game at level 2. The second finds the controller alive and only
    // has it load level 1.
    if (!GameController::Exists()) {
      StartLevel(level);
    } else {
      Controller().LoadMap();
      // Half a second outlasts the 0.4 s for which drawing stays locked after a map is built.
      RunSeconds(0.5);
    }
    const std::vector<Vec2> stroke = Row(kSky, points);
    Press(stroke.front());
    if (level == 1) {
      EXPECT_TRUE(Ui().Tutorial().IsHintHidden()) << "the hand hides while drawing";
    }
    // The press has already placed point 0, so the moves begin at point 1.
    for (size_t i = 1; i < stroke.size(); ++i) {
      MoveTo(stroke[i]);
      Frames(3);
    }
    Frames(1);
    ASSERT_TRUE(Draw()._currentLine);
    // Confirms that the stroke really has the intended length; otherwise the discard below could
    // pass for the wrong reason.
    EXPECT_EQ(Draw()._currentLine->_points.size(), static_cast<size_t>(points));
    Release(stroke.back());
    Frames(1);
    EXPECT_EQ(LineCount(), 0);
    EXPECT_FALSE(Draw()._currentLine);
    EXPECT_TRUE(Draw()._isAllowDraw);
    EXPECT_EQ(Controller().attemptLog().starts, 0);
    if (level == 1) {
      // The hint must still exist as well as be visible: a discarded tap only hides it for a
      // while, whereas a real start removes it.
      EXPECT_TRUE(Ui().Tutorial().HasHint());
      EXPECT_FALSE(Ui().Tutorial().IsHintHidden()) << "the hand shows again";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Points, ShortTap, ::testing::Values(1, 2));

TEST_F(DrawUtilsTest, ThreePointsStartTheLevel) {
  StartLevel(1);
  ASSERT_TRUE(Ui().Tutorial().HasHint());
  Car* car = PlayerCar();
  ASSERT_NE(car, nullptr);
  EXPECT_FALSE(car->isRunning());
  // Three points are the fewest that start the level, one more than the longest stroke ShortTap
  // sees discarded.
  DrawStroke(Row(kSky, 3));
  Frames(1);
  EXPECT_EQ(Controller().attemptLog().starts, 1) << "GAME_START reached the controller";
  EXPECT_TRUE(car->isRunning()) << "GAME_START reached the car";
  EXPECT_FALSE(Draw()._isAllowDraw) << "one stroke per attempt";
  EXPECT_FALSE(Draw()._currentLine);
  ASSERT_EQ(LineCount(), 1);
  EXPECT_FALSE(Ui().Tutorial().HasHint()) << "the tutorial hand goes";

  // The kept line is a falling body with three points.
  GameObject* parent = Draw()._lineParent.get();
  // The finished stroke is no longer _currentLine, so it is reached as the first child of the line
  // parent.
  Line* line = parent->transform().GetChild(0)->gameObject().GetComponent<Line>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->_points.size(), 3u);
  EXPECT_TRUE(line->_ridgidBody->simulated());
  // The height is noted before the frames run, so the later comparison shows movement and not just
  // an enabled body.
  const float y = line->transform().position().y;
  Frames(20);
  EXPECT_LT(line->transform().position().y, y) << "the line falls";

  // A further stroke does nothing.
  DrawStroke(Row({-2, 6}, 4));
  Frames(1);
  EXPECT_EQ(LineCount(), 1);
  EXPECT_EQ(Controller().attemptLog().starts, 1);
}

TEST_F(DrawUtilsTest, SecondPressDuringAStrokeIsIgnored) {
  StartLevel(2);
  Press(kSky);
  MoveTo({kSky.x + 0.3f, kSky.y});
  Frames(3);
  // Keeps its own reference to the line, to show later that the second press did not replace it.
  Ref<Line> first = Draw()._currentLine;
  ASSERT_TRUE(first);
  Press({2, 6}, /*pointerId=*/1);
  Frames(2);
  EXPECT_EQ(LineCount(), 1);
  EXPECT_TRUE(Draw()._currentLine == first);
  Release({2, 6}, 1);
  Release({kSky.x + 0.3f, kSky.y});
}

// The game runs with multi-touch off: a second finger neither steers the stroke nor ends it.
TEST_F(DrawUtilsTest, OnlyTheFirstFingerDrawsUntilItIsUp) {
  StartLevel(2);
  ASSERT_FALSE(Device().multiTouch()) << "the game switches multi-touch off";
  // More than 6 m from kSky, so a point taken from this finger would stand out clearly from the
  // first finger's.
  const Vec2 second{4, 3};
  Press(kSky);
  for (int i = 1; i <= 3; ++i) {
    MoveTo({kSky.x + 0.3f * static_cast<float>(i), kSky.y});
    Frames(2);
  }
  Ref<Line> line = Draw()._currentLine;
  ASSERT_TRUE(line);
  Press(second, /*pointerId=*/1);
  for (int i = 1; i <= 4; ++i) {
    // The second finger moves as far per step as the first did, so its moves are long enough to
    // add points if they were followed.
    MoveTo({second.x, second.y - 0.3f * static_cast<float>(i)}, 1);
    Frames(2);
  }
  Release(second, 1);
  Frames(2);
  EXPECT_TRUE(Draw()._isStartDrawing) << "the second finger's release does not end the stroke";
  EXPECT_TRUE(Draw()._currentLine == line);
  EXPECT_EQ(Controller().attemptLog().starts, 0);
  // The first finger has gone 0.9 to the right of kSky by now, so its points lie inside the 1.5
  // limit while the second finger's path stays far outside it.
  for (Vec2 p : line->_points)
    EXPECT_LT(Distance(p, kSky), 1.5f)
        << "a point at (" << p.x << ", " << p.y << ") followed the second finger";

  // The first finger goes on drawing and its release starts the level.
  MoveTo({kSky.x + 1.5f, kSky.y});
  Frames(3);
  Release({kSky.x + 1.5f, kSky.y});
  Frames(1);
  EXPECT_EQ(Controller().attemptLog().starts, 1);
  EXPECT_FALSE(Draw()._currentLine);
}

TEST_F(DrawUtilsTest, GameResetDuringAStrokeDestroysTheLine) {
  StartLevel(2);
  Press(kSky);
  MoveTo({kSky.x + 0.3f, kSky.y});
  Frames(3);
  // A separate reference, so the check after the reset looks at the line itself and not only at
  // what Draw() still holds.
  Ref<Line> line = Draw()._currentLine;
  ASSERT_TRUE(line);
  EventManager::Instance()->EmitGameEvent(Config::EVENT_TYPE::GAME_RESET);
  Frames(1);
  // A Ref tests false once its object is destroyed, so this shows that the line is gone and not
  // merely let go.
  EXPECT_FALSE(line);
  EXPECT_EQ(LineCount(), 0);
  // The finger is still down when the reset comes, so its late release must find no stroke to
  // finish.
  Release(kSky);
  Frames(1);
  EXPECT_EQ(Controller().attemptLog().starts, 0);
}

}  // namespace
}  // namespace qm
