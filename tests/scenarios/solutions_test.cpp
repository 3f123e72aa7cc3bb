// Every shipped map, played headless the way the `sim` command plays it: its recorded
// solution wins, deterministically, and stays won; a token stroke does not win; its bot
// cars are marked as bots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "actors/car.h"
#include "app/level_session.h"
#include "level/game_controller.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(QM_SOURCE_DIR) / "assets";

// Map names ("00", "01", ...) of every map file, in level order.
std::vector<std::string> ShippedMaps() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kAssets / "Models" / "Maps_New", ec))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
  return names;
}

class ShippedMap : public ::testing::TestWithParam<std::string> {
 protected:
  int Level() const { return std::stoi(GetParam()) + 1; }
  Stroke Solution() {
    const fs::path file = kAssets / "solutions" / (GetParam() + ".json");
    std::string error;
    std::optional<Stroke> stroke = LoadStroke(file, error);
    if (!stroke) ADD_FAILURE() << "map " << GetParam() << " has no usable solution: " << error;
    return stroke.value_or(Stroke{});
  }
};

TEST_P(ShippedMap, SolutionWinsTheSameWayEveryTime) {
  const Stroke solution = Solution();
  ASSERT_FALSE(solution.points.empty());
  AttemptResult first, second;
  bool carSurvivesTheWin = false;
  {
    LevelSession session(Level());
    first = session.Play(solution);
    // The win screen stays up while the car drives on: the road's end keeps it on the map.
    session.Advance(10);
    carSurvivesTheWin = session.carAlive();
  }
  {
    LevelSession session(Level());
    second = session.Play(solution);
  }
  EXPECT_EQ(first.map, "Models/Maps_New/" + GetParam()) << "the level built its own map";
  EXPECT_EQ(first.outcome, "win") << first.ToJson();
  EXPECT_TRUE(first.carAlive) << first.ToJson();
  EXPECT_GT(first.points, 2);
  EXPECT_TRUE(carSurvivesTheWin) << "the car left the map after the win";
  EXPECT_EQ(second.outcome, first.outcome);
  EXPECT_EQ(second.points, first.points);
  EXPECT_EQ(second.seconds, first.seconds);
  EXPECT_EQ(second.carPosition.x, first.carPosition.x);
  EXPECT_EQ(second.carPosition.y, first.carPosition.y);
}

TEST_P(ShippedMap, TokenStrokeInTheSkyDoesNotWin) {
  LevelSession session(Level());
  ASSERT_TRUE(session.WaitUntilDrawAllowed());
  GameController* gc = GameController::Instance();
  ASSERT_TRUE(gc && gc->_mapInfo);
  const Bounds field = gc->_mapInfo->GetBounds();
  Stroke token;
  for (int i = 0; i < 4; ++i)
    token.points.push_back({field.max.x - 1.2f + 0.2f * static_cast<float>(i), field.max.y - 0.8f});
  const AttemptResult result = session.Play(token, 14);
  EXPECT_NE(result.outcome, "win") << result.ToJson();
}
// The car prefabs are the shop's cars: a map marks each of its bot cars, or it wears the
// player's trail.
TEST_P(ShippedMap, BotCarsAreMarkedAsBots) {
  LevelSession session(Level());
  ASSERT_TRUE(session.WaitUntilDrawAllowed());
  for (GameObject* o : AllObjects()) {
    Car* car = o->CompareTag("BotCar") ? o->GetComponent<Car>() : nullptr;
    if (car) {
      EXPECT_TRUE(car->_isBotCar) << "map " << GetParam() << ": \"" << o->name() << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, ShippedMap, ::testing::ValuesIn(ShippedMaps()),
                         [](const auto& info) { return "Map" + info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedMap);

}  // namespace
}  // namespace qm
