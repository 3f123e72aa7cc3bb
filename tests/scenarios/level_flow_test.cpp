// Whole attempts through LevelSession, as `sim` plays them: discarded taps, the person, a
// saw and a bot car, a green car at a green flag, and the time limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "actors/car.h"
#include "actors/person.h"
#include "app/level_session.h"
#include "data/user_data.h"
#include "drawing/draw_utils.h"
#include "level/game_controller.h"
#include "platform/skeletal.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

std::vector<GameObject*> Tagged(const std::string& tag) {
  std::vector<GameObject*> out;
  for (GameObject* o : AllObjects())
    if (o->CompareTag(tag) && !o->IsDestroyPending()) out.push_back(o);
  return out;
}

int LineCount() {
  DrawUtils* draw = DrawUtils::Instance();
  GameObject* parent = draw ? draw->_lineParent.get() : nullptr;
  return parent ? parent->transform().childCount() : 0;
}

// A row of stroke points in the sky behind the player's start, clear of every fixture map.
Stroke SkyStroke(int points) {
  Stroke s;
  for (int i = 0; i < points; ++i) s.points.push_back({-6.8f + 0.15f * static_cast<float>(i), 6});
  return s;
}

// The fixture maps keep the player's car behind a wall, so only the other cars act.
void WallInThePlayer(GameObject& root) { test::AddWall(root, {-3.5f, 1.5f}, {0.4f, 3}); }

TEST(LevelFlow, TwoPointTapIsDiscardedAndDrawingStaysAllowed) {
  LevelSession session(2);
  test::RegisterFixtureMap(1, {});
  ASSERT_TRUE(session.WaitUntilDrawAllowed());
  const AttemptResult result = session.Play(SkyStroke(2));
  EXPECT_EQ(result.outcome, "idle");
  EXPECT_EQ(result.points, 2);
  EXPECT_EQ(LineCount(), 0);
  EXPECT_TRUE(DrawUtils::Instance()->_isAllowDraw);
  // The player may draw again, and a real stroke now starts the level.
  EXPECT_TRUE(session.Draw(SkyStroke(5)));
  EXPECT_EQ(GameController::Instance()->attemptLog().starts, 1);
}

TEST(LevelFlow, StrokeThroughThePersonLoses) {
  // Level 7 plays map 06; until that map has a person, a fixture map with one stands in.
  const fs::path file = fs::path(QM_SOURCE_DIR) / "assets/Models/Maps_New/06.json";
  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const bool shipped = text.find("Prefabs/Person") != std::string::npos;
  LevelSession session(7);
  if (!shipped) {
    test::FixtureMap map;
    map.extra = [](GameObject& root) { test::AddPrefab(root, "Prefabs/Person", {0, 0}); };
    test::RegisterFixtureMap(6, map);
  }
  ASSERT_TRUE(session.WaitUntilDrawAllowed());
  std::vector<GameObject*> people = Tagged("Person");
  ASSERT_FALSE(people.empty()) << (shipped ? "map 06" : "the fixture map") << " has no person";
  Person* person = people.front()->GetComponent<Person>();
  ASSERT_NE(person, nullptr);
  const Vec3 at = person->transform().position();
  Stroke through;
  for (int i = 0; i <= 24; ++i) through.points.push_back({at.x - 1.2f + 0.1f * i, at.y + 0.8f});

  GameController* gc = GameController::Instance();
  session.Draw(through);
  session.Advance(1.0);
  EXPECT_EQ(gc->attemptLog().losses, 1);
  EXPECT_EQ(gc->attemptLog().wins, 0);
  ASSERT_NE(person->_animation, nullptr);
  EXPECT_EQ(person->_animation->current(), "fall");
  session.Advance(1.2);
  EXPECT_EQ(gc->_tryAttempt, 1) << "the level was rebuilt";
  EXPECT_EQ(gc->attemptLog().losses, 1) << "one loss for one stroke";
}

// The pen fells the person while the stroke is drawn: the loss locks drawing, so the stroke
// never starts the level, and yet the attempt is lost and `sim` must say so.
TEST(LevelFlow, PlayReportsTheLossWhenThePenFellsThePersonDuringTheStroke) {
  struct Case {
    const char* name;
    int points;  // one per frame, from the person's head to the right
  };
  // A long stroke (the loss comes while drawing), and a tap (refused, the loss comes after).
  const Case cases[] = {{"long stroke", 90}, {"tap", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelSession session(2);
    test::FixtureMap map;
    map.extra = [](GameObject& root) {
      WallInThePlayer(root);
      test::AddPrefab(root, "Prefabs/Person", {0, 0});
    };
    test::RegisterFixtureMap(1, map);
    ASSERT_TRUE(session.WaitUntilDrawAllowed());
    std::vector<GameObject*> people = Tagged("Person");
    ASSERT_EQ(people.size(), 1u);
    const Vec3 at = people.front()->transform().position();
    Stroke stroke;
    for (int i = 0; i < c.points; ++i)
      stroke.points.push_back({at.x + 0.05f * static_cast<float>(i), at.y + 0.8f});
    const AttemptResult result = session.Play(stroke);
    EXPECT_EQ(result.outcome, "lose") << result.ToJson();
    EXPECT_NEAR(result.seconds, 0.45, 0.05) << "the person's fall ends the attempt 0.45 s later";
    EXPECT_EQ(GameController::Instance()->attemptLog().starts, 0) << "the stroke was refused";
  }
}

TEST(LevelFlow, SawDestroysABotCarWithoutEndingTheAttempt) {
  LevelSession session(2);
  test::FixtureMap map;
  map.extra = [](GameObject& root) {
    WallInThePlayer(root);
    test::AddPrefab(root, "Prefabs/Saw", {1.5f, 0.3f});
    test::AddCar(root, "BotCar", 4.5f, /*turned=*/true, /*bot=*/true);
  };
  test::RegisterFixtureMap(1, map);
  ASSERT_TRUE(session.WaitUntilDrawAllowed());
  ASSERT_EQ(Tagged("BotCar").size(), 1u);
  ASSERT_TRUE(session.Draw(SkyStroke(5)));
  const AttemptResult result = session.RunToOutcome(4);
  EXPECT_EQ(result.outcome, "timeout") << "nothing ended the attempt: " << result.ToJson();
  EXPECT_TRUE(Tagged("BotCar").empty()) << "the saw destroyed the bot car";
  EXPECT_TRUE(result.carAlive);
  GameController* gc = GameController::Instance();
  EXPECT_EQ(gc->attemptLog().losses, 0);
  EXPECT_EQ(gc->_tryAttempt, 0);
}

TEST(LevelFlow, GreenCarFinishingAtAGreenFlagWins) {
  LevelSession session(2);
  test::FixtureMap map;
  map.groundTo = 10;
  map.extra = [](GameObject& root) {
    WallInThePlayer(root);
    test::AddPrefab(root, "Prefabs/FlagGreen", {2.5f, 0});
    test::AddCar(root, "GreenCar", 5.5f, /*turned=*/true, /*bot=*/false);
  };
  test::RegisterFixtureMap(1, map);
  ASSERT_TRUE(session.WaitUntilDrawAllowed());
  ASSERT_EQ(Tagged("GreenCar").size(), 1u);
  ASSERT_TRUE(session.Draw(SkyStroke(5)));
  const AttemptResult result = session.RunToOutcome(8);
  EXPECT_EQ(result.outcome, "win") << result.ToJson();
  EXPECT_EQ(GameController::Instance()->_currentFinishRequire, 1);
}

// The shipped test maps: the red car wins on the road while a second car acts on a shelf
// (top at y = 5.5). The stroke is drawn below the shelf, past the red flag, out of both cars' way.
Stroke BelowTheShelf() {
  Stroke s;
  for (int i = 0; i < 5; ++i) s.points.push_back({6.2f + 0.15f * static_cast<float>(i), 3});
  return s;
}

// The stroke lands on the shelf behind the bot car. (On this map too the red car rolls off the
// road's end soon after its flag; see the known fault below.)
TEST(TestMaps, SawDestroysTheBotCarAndTheAttemptStillWins) {
  LevelSession session(2);
  test::RegisterTestMapAsLevel(1, "bot_car");
  ASSERT_TRUE(session.WaitUntilDrawAllowed());
  ASSERT_EQ(Tagged("BotCar").size(), 1u);
  Ref<GameObject> bot = Tagged("BotCar").front();
  ASSERT_TRUE(session.Draw(SkyStroke(5)));
  const AttemptResult result = session.RunToOutcome(8);
  EXPECT_EQ(result.outcome, "win") << result.ToJson();
  EXPECT_FALSE(bot) << "the saw destroyed the bot car";
  EXPECT_EQ(GameController::Instance()->attemptLog().losses, 0);
}

// The map marks its bot car through an override of the nested car's fields.
TEST(TestMaps, TheBotCarWearsNoTrail) {
  LevelSession session(2);
  test::RegisterTestMapAsLevel(1, "bot_car");
  UserData::_selectedTrail(1);
  GameController::Instance()->LoadMap();
  std::vector<GameObject*> bots = Tagged("BotCar");
  ASSERT_EQ(bots.size(), 1u);
  Car* bot = bots.front()->GetComponent<Car>();
  ASSERT_NE(bot, nullptr);
  EXPECT_TRUE(bot->_isBotCar);
  ASSERT_TRUE(bot->_trailSlot);
  EXPECT_EQ(bot->_trailSlot->transform().childCount(), 0);
  std::vector<GameObject*> players = Tagged("Player");
  ASSERT_EQ(players.size(), 1u);
  Car* player = players.front()->GetComponent<Car>();
  ASSERT_TRUE(player && player->_trailSlot);
  EXPECT_EQ(player->_trailSlot->transform().childCount(), 1) << "the player's car wears trail 1";
}

TEST(TestMaps, GreenCarAtTheGreenFlagCompletesTheRequirement) {
  LevelSession session(2);
  test::RegisterTestMapAsLevel(1, "green_car");
  ASSERT_TRUE(session.WaitUntilDrawAllowed());
  ASSERT_EQ(Tagged("GreenCar").size(), 1u);
  ASSERT_TRUE(session.Draw(BelowTheShelf()));
  GameController* gc = GameController::Instance();
  for (int frame = 0; frame < 300 && !gc->_isWinGame; ++frame) session.Advance(1.0 / 60);
  EXPECT_TRUE(gc->_isWinGame) << "both flags counted within 5 s";
  EXPECT_EQ(gc->_currentFinishRequire, 2);
  EXPECT_EQ(gc->attemptLog().losses, 0);
}

// Both cars pass their flags at about 3 s; the roads end in rising bowls, so neither car
// drives off the map and rolls over before the win that follows the last flag by 1.2 s.
TEST(TestMaps, GreenCarMapWinsWithAnyStroke) {
  LevelSession session(2);
  test::RegisterTestMapAsLevel(1, "green_car");
  ASSERT_TRUE(session.WaitUntilDrawAllowed());
  ASSERT_TRUE(session.Draw(BelowTheShelf()));
  const AttemptResult result = session.RunToOutcome(8);
  EXPECT_EQ(result.outcome, "win") << result.ToJson();
}

TEST(LevelFlow, TimeLimitReplaysTheLevelCountingATry) {
  LevelSession session(2);
  test::FixtureMap map;
  map.groundTo = 200;  // a long road: the car drives on until the time is up
  test::RegisterFixtureMap(1, map);
  ASSERT_TRUE(session.WaitUntilDrawAllowed());
  GameController* gc = GameController::Instance();
  ASSERT_EQ(gc->_timeLimit, 10);
  ASSERT_TRUE(session.Draw(SkyStroke(5)));
  const AttemptResult result = session.RunToOutcome(15);
  EXPECT_EQ(result.outcome, "timeout") << result.ToJson();
  EXPECT_NEAR(result.seconds, 13, 0.05) << "the time limit and three seconds of digits";
  EXPECT_EQ(gc->attemptLog().timeouts, 1);
  EXPECT_EQ(gc->_tryAttempt, 1);
  EXPECT_EQ(UserData::_currentLevel(), 2);
}

}  // namespace
}  // namespace qm
