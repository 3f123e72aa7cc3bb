// How an attempt ends, through the physics engine's hooks and the controller's clock: the
// old attempt's line leaves the new map alone, a rebuild cancels the resets still waiting,
// a car explodes once, a level is won once, and the level counter stops at its largest value.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "actors/car.h"
#include "actors/flag.h"
#include "actors/person.h"
#include "ads/mediation_manager.h"
#include "core/event_manager.h"
#include "data/user_data.h"
#include "drawing/draw_utils.h"
#include "level/game_controller.h"
#include "platform/time.h"
#include "services/desktop_mediation.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

// Level 2 builds map 01; every test gives it the layout it needs.
class AttemptEndTest : public test::GameTest {
 protected:
  void StartWith(test::FixtureMap map, int level = 2) {
    test::RegisterFixtureMap(GameController::MapIndexForLevel(level), std::move(map));
    StartLevel(level);
  }
  // A stroke in the sky that starts the level and touches nothing.
  void StartByStroke() {
    DrawStroke(Row({-6.8f, 6}, 5));
    ASSERT_EQ(Controller().attemptLog().starts, 1) << "the stroke started the level";
  }
  int Explosions() {
    const auto names = Audio().OneShotNames();
    return static_cast<int>(std::count(names.begin(), names.end(), "explosion"));
  }
  size_t Interstitials() { return Ads().interstitialRequests.size(); }
};

// The line of the old attempt lies where the new map's person stands: the player presses
// Replay right after the line felled the old person. The new person must stay up.
TEST_F(AttemptEndTest, TheOldAttemptsLineDoesNotTouchTheNewMap) {
  test::FixtureMap map;
  map.extra = [](GameObject& root) {
    test::AddWall(root, {-3.5f, 1.5f}, {0.4f, 3});  // the car stays behind it
    test::AddPrefab(root, "Prefabs/Person", {0, 0});
  };
  StartWith(map);
  auto person = [this]() -> Person* {
    for (GameObject* o : Tagged("Person"))
      if (auto* p = o->GetComponent<Person>()) return p;
    return nullptr;
  };
  ASSERT_NE(person(), nullptr);
  DrawStroke(Row({-0.8f, 2.4f}, 9));  // above the person's head; the line falls on it
  ASSERT_EQ(Controller().attemptLog().starts, 1);
  for (int i = 0; i < 120 && !person()->_isFallen; ++i) Frames(1);
  ASSERT_TRUE(person()->_isFallen) << "the falling line felled the person";
  RunSeconds(0.3);  // the fallen person no longer collides: the line sinks into its place
  Controller().OnClickReplay();
  ASSERT_EQ(Controller()._tryAttempt, 1);
  runtime_->Frame(0.05);  // a slow frame: several physics steps before its end
  RunSeconds(1.5);
  ASSERT_NE(person(), nullptr);
  EXPECT_FALSE(person()->_isFallen) << "the new person was felled by the old line";
  EXPECT_EQ(Controller().attemptLog().losses, 0);
  EXPECT_EQ(Controller()._tryAttempt, 1);
}

// The car waits inside a red flag's area, past its pole, when Replay is pressed: the old
// map's flag leaving the physics must not count a pass into the new attempt (a two-flag map
// would then win with one flag).
TEST_F(AttemptEndTest, ARebuildStartsWithNoFlagPassCounted) {
  test::FixtureMap map;
  map.finishRequire = 2;
  map.extra = [](GameObject& root) {
    test::AddWall(root, {-3.5f, 1.5f}, {0.4f, 3});  // the car stops against it
    test::AddPrefab(root, "Prefabs/FlagRed", {-4.6f, 0});
    test::AddPrefab(root, "Prefabs/FlagRed", {5, 0});
  };
  StartWith(map);
  StartByStroke();
  RunSeconds(2);
  Car* car = PlayerCar();
  ASSERT_NE(car, nullptr);
  ASSERT_GT(car->transform().position().x, -4.6f) << "the car is past the first pole";
  ASSERT_EQ(Controller()._currentFinishRequire, 0) << "still inside the area: nothing counted";
  Controller().OnClickReplay();
  Frames(2);
  EXPECT_EQ(Controller()._currentFinishRequire, 0);
  EXPECT_FALSE(Controller()._isWinGame);
  // The new attempt still needs both flags: one pass does not win.
  StartByStroke();
  RunSeconds(2);
  EXPECT_EQ(Controller().attemptLog().wins, 0);
  EXPECT_EQ(UserData::_currentLevel(), 2);
}

TEST_F(AttemptEndTest, ARebuildCancelsTheResetsStillPending) {
  struct Case {
    const char* name;
    std::function<void()> second;  // 0.3 s after the first loss
    size_t interstitials;
  };
  const Case cases[] = {
      // Two cars lost 0.6 s apart: one rebuild, at 1 s.
      {"second loss",
       [this] {
         RunSeconds(0.3);
         Controller().DelayToResetGame();
         RunSeconds(0.75);
       },
       1},
      // Replay within a second of the loss: it is the rebuild.
      {"replay", [this] { Controller().OnClickReplay(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime_.reset();
    SetUp();
    StartWith({});
    Ads().interstitialRequests.clear();
    Controller().DelayToResetGame();
    RunSeconds(0.3);
    c.second();
    ASSERT_EQ(Controller()._tryAttempt, 1);
    // The player starts the next stroke as soon as drawing opens, and holds it.
    for (int i = 0; i < 60 && !Draw()._isAllowDraw; ++i) Frames(1);
    ASSERT_TRUE(Draw()._isAllowDraw);
    Press({-2, 5});
    MoveTo({-1.7f, 5});
    Frames(2);
    Ref<Line> line = Draw()._currentLine;
    ASSERT_TRUE(line);
    RunSeconds(1.2);  // past the moment any reset still pending would rebuild
    EXPECT_TRUE(line) << "the stroke under the finger survives";
    EXPECT_TRUE(Draw()._isAllowDraw);
    EXPECT_EQ(Controller()._tryAttempt, 1) << "one rebuild";
    EXPECT_EQ(Interstitials(), c.interstitials);
    EXPECT_EQ(Controller().attemptLog().losses, 1);
    Release({-1.7f, 5});
  }
}

TEST_F(AttemptEndTest, ACarOnASawExplodesOnceThoughEveryPartTouchesIt) {
  StartWith({});
  StartByStroke();
  Car* car = PlayerCar();
  ASSERT_NE(car, nullptr);
  Audio().ClearRequests();
  Device().ClearVibrations();
  // A large saw appears over the whole car: chassis and both wheels touch it in one step.
  const Vec3 at = car->transform().position();
  GameObject& saw =
      test::AddPrefab(Controller()._mapInfo->gameObject(), "Prefabs/Saw", {at.x, at.y});
  saw.transform().SetLocalScale({3, 3, 1});
  Frames(2);
  EXPECT_FALSE(PlayerCar()) << "the car is gone";
  EXPECT_EQ(Explosions(), 3) << "the saw's, the effect's and the car's own sound, once each";
  EXPECT_EQ(Device().vibrations().size(), 1u);
  EXPECT_EQ(Controller().attemptLog().losses, 1);
  RunSeconds(1.1);
  EXPECT_EQ(Controller()._tryAttempt, 1);
  EXPECT_EQ(Interstitials(), 1u);
}

TEST_F(AttemptEndTest, ACarRolledOverExplodesOnceInALongFrame) {
  StartWith({});
  StartByStroke();
  Car* car = PlayerCar();
  ASSERT_NE(car, nullptr);
  Audio().ClearRequests();
  car->transform().SetLocalEulerAngles({0, 0, 180});
  runtime_->Frame(0.1);  // six physics steps in one frame
  EXPECT_EQ(Explosions(), 2) << "the effect's and the car's own sound, once";
  EXPECT_EQ(Controller().attemptLog().losses, 1);
  RunSeconds(1.1);
  EXPECT_EQ(Controller()._tryAttempt, 1);
}

TEST_F(AttemptEndTest, ExtraFlagPassesAfterTheRequirementDoNotWinAgain) {
  test::FixtureMap map;
  map.finishRequire = 1;
  map.extra = [](GameObject& root) {
    test::AddPrefab(root, "Prefabs/FlagRed", {-3.5f, 0});
    test::AddPrefab(root, "Prefabs/FlagRed", {-2.5f, 0});
  };
  StartWith(map);
  StartByStroke();
  RunSeconds(5);
  ASSERT_EQ(Controller()._currentFinishRequire, 2) << "the car passed both flags";
  EXPECT_EQ(Controller().attemptLog().wins, 1);
  EXPECT_EQ(UserData::_currentLevel(), 3);
}

// The requirement is met in the count-down's last second: the win, due 1.2 s later, stands.
TEST_F(AttemptEndTest, ATimeOutAfterTheLastFlagKeepsTheWin) {
  test::FixtureMap map;
  map.extra = [](GameObject& root) {
    test::AddWall(root, {-3.5f, 1.5f}, {0.4f, 3});
    test::AddPrefab(root, "Prefabs/FlagRed", {5, 0});
  };
  StartWith(map);
  Controller()._timeLimit = 0;  // only the 3-2-1
  StartByStroke();
  RunSeconds(2.5);
  ASSERT_EQ(Controller()._listFlag.size(), 1u);
  ASSERT_TRUE(Controller()._listFlag.front());
  Controller()._listFlag.front()->ShowEffectWin();  // as a counting exit does
  RunSeconds(2);
  EXPECT_EQ(Controller().attemptLog().wins, 1);
  EXPECT_EQ(Controller().attemptLog().timeouts, 0);
  EXPECT_EQ(Controller()._tryAttempt, 0);
  EXPECT_EQ(UserData::_currentLevel(), 3);
}

TEST_F(AttemptEndTest, TheLargestLevelNumberStaysOnWinAndSkip) {
  StartWith({}, INT_MAX);
  EXPECT_EQ(Controller().currentMapPath(),
            GameController::MapPath(GameController::MapIndexForLevel(INT_MAX)));
  EventManager::Instance()->onGameWin.Invoke();
  EXPECT_EQ(UserData::_currentLevel(), INT_MAX);
  Controller().LoadMap();
  WaitForRewarded();
  Controller().OnClickSkip();
  WatchAdvert();
  EXPECT_EQ(UserData::_currentLevel(), INT_MAX);
  EXPECT_EQ(Controller().currentMapPath(),
            GameController::MapPath(GameController::MapIndexForLevel(INT_MAX)));
}

}  // namespace
}  // namespace qm
