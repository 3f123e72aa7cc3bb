// Finish flags: which car leaving on which side counts, and how a met requirement wins.
#include <gtest/gtest.h>

#include "actors/flag.h"
#include "data/user_data.h"
#include "engine/audio/recording_backend.h"
#include "level/game_controller.h"
#include "platform/resources.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

// Builds finish flags on a plain fixture level and reports exits to them by calling their trigger
// handler directly, so no car has to drive. Each exit carries a tag and an x, which decide
// together with the flag's colour and place whether it counts. The result is read from the
// controller's count, the flag's finished mark and, once the requirement is met, the confetti and
// the win that follows. Map slot 1 has to be registered before level 2 starts, since that level
// plays it.
class FlagTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    test::RegisterFixtureMap(1, {});
    StartLevel(2);
  }
  // The requirement is written to the map before the flag exists, and each call overwrites it, so
  // a test with two flags passes the same number both times.
  Flag& NewFlag(bool red, float x, int requirement = 1) {
    Controller()._mapInfo->_finishRequire = requirement;
    PrefabPtr prefab = resources::LoadPrefab(red ? "Prefabs/FlagRed" : "Prefabs/FlagGreen");
    EXPECT_TRUE(prefab);
    Flag* flag = prefab->InstantiateAs<Flag>({x, 0, 0});
    EXPECT_NE(flag, nullptr);
    Frames(1);  // Start: the flag joins the controller's list
    return *flag;
  }
  // An object of the given tag whose collider leaves the flag's area at x.
  void Leave(Flag& flag, const std::string& tag, float x) {
    GameObject& obj = CreateObject("Leaver");
    obj.SetTag(tag);
    // The position is set before the handler runs because the side is judged by x: 2.5 is right of
    // a flag at 2, and 1.5 is left of it.
    obj.transform().SetPosition({x, 1, 0});
    auto& box = obj.AddComponent<BoxCollider>();
    flag.OnTriggerExit(box);
    DestroyImmediate(obj);
  }
  int Count() { return Controller()._currentFinishRequire; }
};

struct ExitCase {
  bool red;
  const char* tag;
  float dx;  // exit position relative to the flag
  int counted;
};
void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << (c.red ? "red" : "green") << " flag, " << c.tag << " leaving at " << c.dx;
}

class FlagExit : public FlagTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(FlagExit, CountsOnlyTheRightCarOnTheRightSide) {
  const ExitCase& c = GetParam();
  // A requirement of 10 is out of reach for two exits, so no win starts while the count is being
  // checked.
  Flag& flag = NewFlag(c.red, 2, /*requirement=*/10);
  // Two identical exits tell the colours apart: at x 2.5 the red flag ends with a count of 1,
  // while at x 1.5 the green one ends with 2.
  Leave(flag, c.tag, 2 + c.dx);
  Leave(flag, c.tag, 2 + c.dx);
  EXPECT_EQ(Count(), c.counted) << (c.red ? "red" : "green") << " flag, " << c.tag << " at "
                                << c.dx;
  EXPECT_EQ(flag._isFinished, c.counted > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, FlagExit,
    ::testing::Values(ExitCase{true, "Player", 0.5f, 1},      // right, counted once
                      ExitCase{true, "Player", -0.5f, 0},     // left
                      ExitCase{true, "GreenCar", 0.5f, 0},    // not the red flag's car
                      ExitCase{true, "BotCar", 0.5f, 0},      // bots never count
                      ExitCase{true, "Wheel", 0.5f, 0},       // a wheel is not the car
                      ExitCase{false, "GreenCar", -0.5f, 2},  // left, every exit
                      ExitCase{false, "GreenCar", 0.5f, 0},   // right
                      ExitCase{false, "Player", -0.5f, 0},    // not the green flag's car
                      ExitCase{false, "BotCar", -0.5f, 0}));

TEST_F(FlagTest, AFlagAtTheFieldsEdgeWavesItsClothInwardAndKeepsItsTrigger) {
  struct Case {
    bool red;
    float x;
    bool mirrored;
  };
  // The fixture's field spans x -7 to 7; a cloth reaches 1.3 m from its pole.
  const Case cases[] = {
      {true, 2, false}, {true, 6.5f, true}, {false, -6.5f, false}, {false, 6.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.red ? "red at " : "green at ") + std::to_string(c.x));
    PrefabPtr prefab = resources::LoadPrefab(c.red ? "Prefabs/FlagRed" : "Prefabs/FlagGreen");
    ASSERT_TRUE(prefab);
    GameObject& obj = prefab->Build(&Controller()._mapInfo->transform());
    // Placed before the first frame, so the flag has its final x when it starts. At 6.5 an
    // unturned cloth would end at 7.8, outside the field; turned, it ends at 5.2.
    obj.transform().SetPosition({c.x, 0, 0});
    Frames(1);
    const Transform* cloth = obj.transform().Find("Cloth");
    ASSERT_NE(cloth, nullptr);
    const Bounds b = cloth->gameObject().GetComponent<Renderer>()->bounds();
    EXPECT_LE(b.max.x, 7.0f);
    EXPECT_GE(b.min.x, -7.0f);
    EXPECT_EQ(cloth->localScale().x < 0, c.mirrored);
    EXPECT_EQ(obj.transform().Find("Shine")->localScale().x < 0, c.mirrored);
    EXPECT_GT(obj.GetComponent<BoxCollider>()->size().x, 0) << "the trigger stays as it was";
  }
}

TEST_F(FlagTest, RedFlagCountsOnceEvenAfterLeavingLeftInBetween) {
  Flag& flag = NewFlag(true, 2, 10);
  Leave(flag, "Player", 1.5f);
  Leave(flag, "Player", 2.5f);
  Leave(flag, "Player", 1.5f);
  Leave(flag, "Player", 2.5f);
  EXPECT_EQ(Count(), 1);
}

TEST_F(FlagTest, SecondOfTwoRedFlagsWinsAfterConfetti) {
  Flag& first = NewFlag(true, 0, 2);
  Flag& second = NewFlag(true, 3, 2);
  ASSERT_TRUE(first._confeti && second._confeti && first._animation);
  Audio().ClearRequests();

  Leave(first, "Player", 0.6f);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(first._animation->current(), first._redFlag) << "the first flag pops";
  EXPECT_EQ(Audio().OneShotNames(), std::vector<std::string>{"flag_pop"});
  EXPECT_FALSE(first._confeti->isPlaying());
  EXPECT_FALSE(second._confeti->isPlaying());
  EXPECT_FALSE(Controller()._isWinGame);
  // Longer than the 1.2 s a win takes, so a win started by the first flag alone would be in the
  // log by now.
  RunSeconds(2);
  EXPECT_EQ(Controller().attemptLog().wins, 0) << "one of two flags does not win";

  Leave(second, "Player", 3.6f);
  EXPECT_EQ(Count(), 2);
  EXPECT_TRUE(second._confeti->isPlaying());
  EXPECT_FALSE(first._confeti->isPlaying());
  EXPECT_TRUE(Controller()._isWinGame);
  // The two checks, 1.15 s and 1.25 s after the exit, bracket the delay. `_isWinGame` is already
  // set at the exit itself; the logged win is what waits.
  RunSeconds(1.15);
  EXPECT_EQ(Controller().attemptLog().wins, 0) << "the win waits 1.2 s";
  RunSeconds(0.1);
  EXPECT_EQ(Controller().attemptLog().wins, 1);
  EXPECT_EQ(UserData::_currentLevel(), 3);
}

}  // namespace
}  // namespace qm
