// A level whose map file is missing: the error names the file, and the first map is played.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/user_data.h"
#include "drawing/draw_utils.h"
#include "level/game_controller.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// An asset folder with the shipped prefabs and sounds but no map files at all, so the test
// does not depend on which maps exist yet.
class MissingMap : public test::GameTest {
 protected:
  void SetUp() override {
    const fs::path source = fs::path(QM_SOURCE_DIR) / "assets";
    fs::create_directories(assets_.path() / "Models" / "Maps_New");
    for (const char* dir : {"Prefabs", "Sounds"})
      fs::create_directory_symlink(source / dir, assets_.path() / dir);
    options_.assetDir = assets_.path();
    GameTest::SetUp();
  }
  test::TempDir assets_;
};

TEST_F(MissingMap, LogsTheFileAndBuildsTheFirstMap) {
  test::RegisterFixtureMap(0, {});
  test::LogCapture log;
  StartLevel(5);
  EXPECT_TRUE(log.Contains("Models/Maps_New/04")) << "the error names the missing map";
  EXPECT_EQ(Controller().currentMapPath(), "Models/Maps_New/00");
  EXPECT_EQ(UserData::_currentLevel(), 5) << "the level number stays";
  EXPECT_TRUE(Draw()._isAllowDraw);
  EXPECT_NE(PlayerCar(), nullptr) << "the fallback map has a car";
  EXPECT_TRUE(Controller()._mapInfo);
}

TEST_F(MissingMap, WithoutEvenTheFirstMapTheLevelStillRuns) {
  test::LogCapture log;
  StartLevel(3);
  EXPECT_TRUE(log.Contains("Models/Maps_New/02"));
  EXPECT_TRUE(log.Contains("Models/Maps_New/00"));
  EXPECT_TRUE(Controller()._mapInfo) << "an empty map stands in";
  EXPECT_TRUE(Draw()._isAllowDraw);
  Controller().OnClickReplay();
  Frames(30);
  EXPECT_EQ(Controller()._tryAttempt, 1);
}

}  // namespace
}  // namespace qm
