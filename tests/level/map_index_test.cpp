// Which map a level number builds, how the map asset is named, and what the level screen
// shows for it (label, tutorial hand).
#include <gtest/gtest.h>

#include <algorithm>

#include "data/user_data.h"
#include "level/game_controller.h"
#include "support/game_fixture.h"
#include "ui/ui_manager.h"

namespace qm {
namespace {

struct LevelMap {
  int level;
  int mapIndex;
};
void PrintTo(const LevelMap& c, std::ostream* os) { *os << "level " << c.level; }

class MapIndexRule : public ::testing::TestWithParam<LevelMap> {};

TEST_P(MapIndexRule, LevelsCycleThroughTheMaps) {
  EXPECT_EQ(GameController::MapIndexForLevel(GetParam().level), GetParam().mapIndex)
      << "level " << GetParam().level;
}

INSTANTIATE_TEST_SUITE_P(Levels, MapIndexRule,
                         ::testing::Values(LevelMap{1, 0}, LevelMap{2, 1}, LevelMap{10, 9},
                                           LevelMap{11, 10}, LevelMap{129, 128}, LevelMap{130, 129},
                                           LevelMap{131, 0}, LevelMap{132, 1}, LevelMap{259, 128},
                                           LevelMap{260, 129}, LevelMap{261, 0},
                                           LevelMap{2147483647, 126}));

TEST(MapName, PadsSingleDigitsOnly) {
  const std::pair<int, const char*> cases[] = {{0, "00"},  {5, "05"},    {9, "09"},   {10, "10"},
                                               {99, "99"}, {100, "100"}, {129, "129"}};
  for (auto [index, name] : cases) EXPECT_EQ(GameController::MapName(index), name) << index;
  EXPECT_EQ(GameController::MapPath(9), "Models/Maps_New/09");
}

TEST(TutorialLevels, AreTheAbsoluteLevelNumbers) {
  for (int level = 1; level <= 300; ++level) {
    const bool expected = level == 1 || level == 7 || level == 8 || level == 29;
    EXPECT_EQ(GameController::IsTutorialLevel(level), expected) << "level " << level;
  }
}

class LevelScreen : public test::GameTest {};

TEST_F(LevelScreen, LevelPastTheLastMapBuildsTheFirstMapWithoutTutorial) {
  test::RegisterFixtureMap(0, {});
  StartLevel(131);
  EXPECT_EQ(Controller().currentMapPath(), "Models/Maps_New/00");
  ASSERT_TRUE(Controller()._textLevel);
  EXPECT_EQ(Controller()._textLevel->text(), "Level  131");
  EXPECT_FALSE(Ui().Tutorial().HasHint());
}

TEST_F(LevelScreen, LabelShowsHowManyFlagsAMapNeeds) {
  // Levels 5, 6 and 7 play fixture maps that need one, two and three flag passes.
  for (int require : {1, 2, 3}) {
    test::FixtureMap map;
    map.finishRequire = require;
    test::RegisterFixtureMap(3 + require, map);
  }
  const std::pair<int, std::string> cases[] = {{5, "Level  5"},
                                               {6, "Level  6  \u2691\u00D72"},
                                               {7, "Level  7  \u2691\u00D73"},
                                               {5, "Level  5"}};
  StartLevel(5);
  ASSERT_TRUE(Controller()._textLevel);
  const float plainSize = Controller()._textLevel->fontSize;
  for (const auto& [level, text] : cases) {
    UserData::_currentLevel(level);
    Controller().LoadMap();
    Frames(1);
    EXPECT_EQ(Controller()._textLevel->text(), text) << "level " << level;
    // The longer label is drawn smaller to fit its pill; the plain one keeps its size.
    if (level == 5)
      EXPECT_EQ(Controller()._textLevel->fontSize, plainSize);
    else
      EXPECT_LT(Controller()._textLevel->fontSize, plainSize);
  }
}

TEST_F(LevelScreen, TutorialHandOnTutorialLevelsOnly) {
  // Every level here builds the same fixture map when its own is missing or replaced.
  const std::pair<int, bool> cases[] = {{1, true},    {7, true},   {8, true},   {29, true},
                                        {2, false},   {9, false},  {30, false}, {131, false},
                                        {137, false}, {138, false}};
  for (int index : {0, 1, 6, 7, 8, 28, 29}) test::RegisterFixtureMap(index, {});
  StartLevel(1);
  for (auto [level, tutorial] : cases) {
    UserData::_currentLevel(level);
    // Each tutorial level at its own step of the tutorial.
    UserData::_tutorialIndex(std::max(0, TutorialView::StepOfLevel(level)));
    Controller().LoadMap();
    Frames(1);
    EXPECT_EQ(Ui().Tutorial().HasHint(), tutorial) << "level " << level;
    EXPECT_EQ(Controller()._textLevel->text(), "Level  " + std::to_string(level));
  }
}

}  // namespace
}  // namespace qm
