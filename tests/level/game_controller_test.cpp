// Level flow of the controller: adverts on replays and losses, the shop badge and hint, the
// skip offer, the time-limit count-down, background changes and the debug level jump.
#include <gtest/gtest.h>

#include "actors/car.h"
#include "ads/mediation_manager.h"
#include "core/event_manager.h"
#include "data/user_data.h"
#include "drawing/draw_utils.h"
#include "level/background_controller.h"
#include "level/debug_panel.h"
#include "level/game_controller.h"
#include "platform/time.h"
#include "services/desktop_mediation.h"
#include "support/game_fixture.h"
#include "ui/ui_manager.h"

namespace qm {
namespace {

// Every level of these tests builds a plain fixture map, so nothing in a map ends an attempt.
class ControllerTest : public test::GameTest {
 protected:
  // Maps are numbered from 0 and levels from 1: level 7 loads map 06. Indices 0 to 11 therefore
  // cover levels 1 to 12, and a test that goes beyond level 12 needs more maps here.
  void SetUp() override {
    GameTest::SetUp();
    for (int index = 0; index < 12; ++index) test::RegisterFixtureMap(index, {});
  }
  // An empty Ref counts as not shown.
  bool Shown(const Ref<GameObject>& obj) { return obj && obj->activeSelf(); }
  // Fires the start event directly instead of drawing a line. The time limit runs from here, so
  // tests set _timeLimit before calling this.
  void StartTheLevel() {
    if (EventManager* events = EventManager::Instance()) events->onGameStart.Invoke();
    // The car is held still so that only the clock can end the attempt.
    if (Car* car = PlayerCar()) car->TakeThePerson();
  }
};

// The first case starts the level and the later ones reuse the running controller, so they differ
// by the stored level alone. Requests are cleared just before the click, and no frame runs before
// the count, so the request must be made within the click itself.
TEST_F(ControllerTest, ReplayRequestsAnInterstitialFromLevelFourOn) {
  const std::pair<int, size_t> cases[] = {{1, 0}, {3, 0}, {4, 1}, {9, 1}};
  for (auto [level, expected] : cases) {
    SCOPED_TRACE("level " + std::to_string(level));
    UserData::_currentLevel(level);
    if (!GameController::Exists()) StartLevel(level);
    Ads().interstitialRequests.clear();
    Controller().OnClickReplay();
    EXPECT_EQ(Ads().interstitialRequests.size(), expected);
    EXPECT_EQ(UserData::_currentLevel(), level) << "a replay keeps the level";
  }
}

// Unlike a replay by button, a lost attempt asks for an advert below level 4 too.
TEST_F(ControllerTest, DelayedResetRequestsAnInterstitialOnEveryLevel) {
  for (int level : {1, 2, 3, 4}) {
    SCOPED_TRACE("level " + std::to_string(level));
    UserData::_currentLevel(level);
    if (!GameController::Exists()) StartLevel(level);
    Ads().interstitialRequests.clear();
    const int tries = Controller()._tryAttempt;
    Controller().DelayToResetGame();
    EXPECT_FALSE(Draw()._isAllowDraw) << "a lost attempt stops drawing at once";
    // The two waits straddle the one-second delay: nothing at 0.9 s, the request and the counted
    // try by 1.1 s.
    RunSeconds(0.9);
    EXPECT_TRUE(Ads().interstitialRequests.empty()) << "the reset waits a second";
    RunSeconds(0.2);
    EXPECT_EQ(Ads().interstitialRequests.size(), 1u);
    EXPECT_EQ(Controller()._tryAttempt, tries + 1);
  }
}

TEST_F(ControllerTest, ACarLostAfterTheWinDoesNotRebuildTheLevel) {
  StartLevel(1);
  Controller()._isWinGame = true;  // the flags have met the requirement; the win is 1.2 s away
  const int tries = Controller()._tryAttempt;
  Controller().DelayToResetGame();
  // Waits past the one-second reset delay, so a reset scheduled in spite of the win would have
  // shown by now.
  RunSeconds(1.5);
  EXPECT_EQ(Controller()._tryAttempt, tries);
  EXPECT_TRUE(Ads().interstitialRequests.empty());
  EXPECT_EQ(Controller().attemptLog().losses, 0);
}

// One row of the badge table. Each string holds one digit per item, and a 0 marks an item that is
// still locked.
struct BadgeCase {
  int coins;
  const char* skins;
  const char* trails;
  bool badge;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadgeCase; without it a failing case would be printed as raw bytes.
void PrintTo(const BadgeCase& c, std::ostream* os) {
  *os << c.coins << " coins, skins " << c.skins << ", trails " << c.trails;
}

class ShopBadge : public ControllerTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(ShopBadge, ShowsWhenCoinsBuySomethingStillLocked) {
  const BadgeCase& c = GetParam();
  // The save is filled before StartLevel, because the badge is checked straight after it with no
  // further load in between.
  UserData::_coin(c.coins);
  UserData::_carSkinData(c.skins);
  UserData::_carTrailData(c.trails);
  StartLevel(2);
  EXPECT_EQ(Shown(Controller()._notifyShop), c.badge);
}

// 299 and 300 sit on either side of the price. The third row leaves a single trail locked, which
// shows that trails count on their own; the last two show that coins do not matter once everything
// is owned.
INSTANTIATE_TEST_SUITE_P(Coins, ShopBadge,
                         ::testing::Values(BadgeCase{299, "1000000", "1000000", false},
                                           BadgeCase{300, "1000000", "1000000", true},
                                           BadgeCase{300, "1111111", "1111110", true},
                                           BadgeCase{300, "1111111", "1111111", false},
                                           BadgeCase{5000, "1111111", "1111111", false}));

TEST_F(ControllerTest, ShopHintShowsOnceOnTheFirstLoadWithEnoughCoins) {
  UserData::_coin(299);
  StartLevel(2);
  EXPECT_EQ(Ui().Count(UIManager::View::ShopHint), 0);
  // The new balance takes effect at the next load, which the replay triggers. The further replay
  // and LoadMap below must not add a second hint.
  UserData::_coin(300);
  Controller().OnClickReplay();
  EXPECT_EQ(Ui().Count(UIManager::View::ShopHint), 1);
  Controller().OnClickReplay();
  Controller().LoadMap();
  EXPECT_EQ(Ui().Count(UIManager::View::ShopHint), 1) << "the hint is shown once";
  EXPECT_EQ(UserData::_isShopHint(), 1);
}

TEST_F(ControllerTest, SkipOfferAfterThreeRebuildsUntilNoThanksOnThatLevel) {
  StartLevel(2);
  // The two buttons are offered together, so an offer counts when both are visible.
  auto skipShown = [&] { return Shown(Controller()._btnSkip) && Shown(Controller()._btnNoThanks); };
  for (int rebuild = 1; rebuild <= 2; ++rebuild) {
    Controller().OnClickReplay();
    EXPECT_FALSE(Shown(Controller()._btnSkip)) << "after rebuild " << rebuild;
  }
  Controller().OnClickReplay();
  EXPECT_TRUE(skipShown()) << "after the third rebuild";

  Controller().OnClickNoThanks();
  EXPECT_FALSE(Shown(Controller()._btnSkip));
  EXPECT_FALSE(Shown(Controller()._btnNoThanks));
  // Each pass rebuilds twice, once by the button and once by a lost attempt whose reset lands
  // after a second. That is well over the three rebuilds that would otherwise bring the offer
  // back.
  for (int rebuild = 0; rebuild < 3; ++rebuild) {
    Controller().OnClickReplay();
    Controller().DelayToResetGame();
    RunSeconds(1.1);
    EXPECT_FALSE(Shown(Controller()._btnSkip)) << "No thanks holds for this level";
  }

  // A win moves on; the next level offers the skip again after three rebuilds of its own.
  Controller().GameWin();
  Controller().LoadMap();
  EXPECT_EQ(UserData::_currentLevel(), 3);
  // Two replays without an offer show that the count began again with level 3; a count carried
  // over from level 2 would have brought it at once.
  for (int rebuild = 1; rebuild <= 2; ++rebuild) {
    Controller().OnClickReplay();
    EXPECT_FALSE(Shown(Controller()._btnSkip)) << "level 3, rebuild " << rebuild;
  }
  Controller().OnClickReplay();
  EXPECT_TRUE(skipShown()) << "level 3 after three rebuilds";
}

TEST_F(ControllerTest, FailedRewardedAdvertChangesNothing) {
  StartLevel(5);
  // Three replays bring up the skip button and leave _tryAttempt at 3, the value that must survive
  // the failed advert.
  for (int i = 0; i < 3; ++i) Controller().OnClickReplay();
  // The Ref becomes empty when its object is destroyed, so it later tells whether the map was
  // rebuilt.
  Ref<MapInfo> map = Controller()._mapInfo;
  ASSERT_TRUE(map);
  WaitForRewarded();
  Controller().OnClickSkip();
  ASSERT_EQ(Network().showing(), services::DesktopMediation::Showing::Rewarded);
  // Closed before its countdown ran out: no reward.
  EXPECT_TRUE(Network().Close());
  // Gives a delayed reaction to the closing a few frames to show before the state is compared.
  Frames(3);
  EXPECT_EQ(UserData::_currentLevel(), 5);
  EXPECT_EQ(Controller()._tryAttempt, 3);
  EXPECT_TRUE(map) << "the map was not rebuilt";
  EXPECT_TRUE(Shown(Controller()._btnSkip));
}

TEST_F(ControllerTest, RewardedAdvertAdvancesTheLevel) {
  StartLevel(5);
  // The three tries counted here make the reset to 0 below meaningful.
  for (int i = 0; i < 3; ++i) Controller().OnClickReplay();
  Ref<MapInfo> map = Controller()._mapInfo;
  WaitForRewarded();
  Controller().OnClickSkip();
  WatchAdvert();
  EXPECT_EQ(UserData::_currentLevel(), 6);
  EXPECT_EQ(Controller()._tryAttempt, 0);
  EXPECT_FALSE(map) << "the old map is gone";
  EXPECT_EQ(Controller().currentMapPath(), "Models/Maps_New/05");
  EXPECT_FALSE(Shown(Controller()._btnSkip));
}

TEST_F(ControllerTest, CountDownShowsThreeTwoOneThenReplaysCountingATry) {
  StartLevel(2);
  StartTheLevel();
  // node is read again after the replay at 13 s, so the count-down objects must outlive a rebuild
  // of the map; if they moved into the map, this pointer would dangle.
  GameObject* node = Controller()._countDownNode.get();
  TextLabel* text = Controller()._textCountDown.get();
  ASSERT_TRUE(node && text);
  const double start = time::RealNow();
  // Runs to a moment measured from start rather than by steps, so the rounding of each wait to
  // whole frames does not add up over the checks.
  auto runUntil = [&](double at) { RunSeconds(start + at - time::RealNow()); };
  runUntil(9.95);
  EXPECT_FALSE(node->activeSelf()) << "hidden during the time limit";
  // The limit is 10 s and each digit lasts one second: 3 from 10, 2 from 11, 1 from 12, and the
  // replay at 13. The samples lie 0.05 s from the changes, on the side where the digit is settled.
  const std::pair<double, const char*> digits[] = {
      {10.05, "3"}, {10.95, "3"}, {11.05, "2"}, {12.05, "1"}, {12.95, "1"}};
  for (auto [at, digit] : digits) {
    runUntil(at);
    EXPECT_TRUE(node->activeSelf()) << "at " << at << " s";
    EXPECT_EQ(text->text(), digit) << "at " << at << " s";
  }
  EXPECT_EQ(Controller().attemptLog().timeouts, 0);
  EXPECT_EQ(Controller()._tryAttempt, 0);
  runUntil(13.05);
  EXPECT_EQ(Controller().attemptLog().timeouts, 1);
  EXPECT_EQ(Controller()._tryAttempt, 1) << "the replay counts a try";
  EXPECT_EQ(UserData::_currentLevel(), 2);
  EXPECT_FALSE(node->activeSelf());
}

TEST_F(ControllerTest, CountDownRunsOnRealTimeWhileTheGameIsPaused) {
  StartLevel(2);
  Controller()._timeLimit = 2;
  StartTheLevel();
  // Scaled time stops here while RunSeconds keeps moving real time. The timeout is due at 2 + 3 =
  // 5 s, between the checks at 4.95 and 5.05.
  time::SetTimeScale(0);
  RunSeconds(4.95);
  EXPECT_EQ(Controller().attemptLog().timeouts, 0);
  RunSeconds(0.1);
  EXPECT_EQ(Controller().attemptLog().timeouts, 1) << "time limit 2 s + 3 s of digits";
}

TEST_F(ControllerTest, WinDuringTheCountDownStopsAndHidesIt) {
  StartLevel(2);
  Controller()._timeLimit = 1;
  StartTheLevel();
  // With a limit of 1 s this lands in the middle of the first digit.
  RunSeconds(1.5);
  ASSERT_TRUE(Controller()._countDownNode->activeSelf());
  EventManager::Instance()->onGameWin.Invoke();
  EXPECT_FALSE(Controller()._countDownNode->activeSelf());
  // The timeout would have come at 1 + 3 = 4 s; this runs to 5.5 s, so a count-down that was
  // merely hidden would still be caught.
  RunSeconds(4);
  EXPECT_EQ(Controller().attemptLog().timeouts, 0);
  EXPECT_EQ(Controller().attemptLog().wins, 1);
  EXPECT_EQ(UserData::_currentLevel(), 3);
}

TEST_F(ControllerTest, ThePlacedCarIsThePlayersAndARebuiltLevelPlacesANewOne) {
  StartLevel(1);
  Car* first = PlayerCar();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Controller().placedCar(), &first->gameObject());
  // The rebuild leaves the raw pointer first dangling, so the old car's fate is followed through a
  // Ref, which compares equal to nullptr once the object is gone.
  Ref<GameObject> firstCar = &first->gameObject();
  Controller().LoadMap();
  Frames(1);
  EXPECT_EQ(firstCar, nullptr) << "the rebuilt level has destroyed the old car";
  Car* second = PlayerCar();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Controller().placedCar(), &second->gameObject());
  // No frame runs before the next check, so placedCar has to notice the destruction by itself.
  DestroyImmediate(second->gameObject());
  EXPECT_EQ(Controller().placedCar(), nullptr) << "a destroyed car is not handed out";
}

TEST_F(ControllerTest, TheBackdropFollowsTheViewAndIsPutBackWhenSomethingElseMovesIt) {
  StartLevel(1);
  BackgroundController* bg = Controller()._backgroundController.get();
  Camera* cam = Camera::Main();
  ASSERT_TRUE(bg && bg->_backgroundImage && cam);
  ShapeRenderer& image = *bg->_backgroundImage;
  Transform* decor = image.transform().Find("Decor");
  ASSERT_NE(decor, nullptr);
  Transform* cloud = decor->Find("Cloud");
  ASSERT_NE(cloud, nullptr);
  // The backdrop must match the view exactly in place and size, while the decor scales by height
  // alone: view height over kDecorFrameHeight.
  auto expectFitsTheView = [&](const char* after) {
    SCOPED_TRACE(after);
    const Bounds view = cam->ViewBounds();
    EXPECT_EQ(image.transform().position().xy(), view.Center());
    EXPECT_EQ(image.size(), view.Size());
    EXPECT_FLOAT_EQ(decor->localScale().x, view.Size().y / BackgroundController::kDecorFrameHeight);
  };
  Frames(2);
  expectFitsTheView("the first frames");
  // Local to the decor, so the camera moves and the decor's rescaling below do not change it;
  // apart from drift it stays valid until the last check.
  const float cloudX = cloud->localPosition().x;

  cam->transform().SetPosition(cam->transform().position() + Vec3{3, -1, 0});
  Frames(1);
  expectFitsTheView("the camera moved");
  cam->orthographicSize *= 1.5f;
  Frames(1);
  expectFitsTheView("the camera zoomed out");
  image.transform().SetPosition({40, 40, 0});
  decor->SetLocalScale({2, 2, 1});
  Frames(1);
  expectFitsTheView("something else moved the backdrop and its decor");

  // A cloud moved by something else goes back where its drift puts it, even between drift
  // steps (the slowest drifts 0.02 m a step: a few frames move it at most one step).
  cloud->SetLocalPosition({cloudX + 4, cloud->localPosition().y, 0});
  Frames(1);
  // The tolerance allows for a drift step or so of 0.02 m, yet is far below the 4 units the cloud
  // was pushed.
  EXPECT_NEAR(cloud->localPosition().x, cloudX, 0.05f);
}

// A pure function of level and draw, so it needs no running game. The level changes the background
// when the draw divides it: 12 % 4 is 0, 12 % 5 is 2.
TEST(BackgroundChange, LevelDivisibleByTheDraw) {
  struct Case {
    int level, r;
    bool change;
  };
  const Case cases[] = {{12, 3, true}, {12, 4, true}, {12, 5, false}, {7, 3, false},
                        {7, 4, false}, {7, 5, false}, {15, 5, true},  {15, 4, false}};
  for (const Case& c : cases)
    EXPECT_EQ(BackgroundController::ShouldChange(c.level, c.r), c.change)
        << "level " << c.level << ", r " << c.r;
}

TEST_F(ControllerTest, DebugLevelInputIgnoresWhatIsNotALevel) {
  StartLevel(2);
  // The qualification is needed: inside a TEST_F body a plain Test would name GoogleTest's own
  // base class.
  qm::Test* panel = nullptr;
  for (GameObject* o : AllObjects())
    if (auto* t = o->GetComponent<qm::Test>()) panel = t;
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(Controller()._levelInputField && panel->input);
  // Covers empty and blank text, words, numbers with something left over, bare signs, values below
  // 1, and one too large for a 32-bit int. Each goes through both entry points, the controller's
  // field and the panel's, and must leave level and tries untouched.
  for (const char* text : {"", " ", "abc", "3.5", "4x", "-", "+", "0", "-3", "99999999999"}) {
    SCOPED_TRACE(std::string("input \"") + text + "\"");
    Controller()._levelInputField->text = text;
    Controller().OnTestPlay();
    panel->input->text = text;
    panel->EndInput();
    EXPECT_EQ(UserData::_currentLevel(), 2);
    EXPECT_EQ(Controller()._tryAttempt, 0);
  }
  Controller()._levelInputField->text = "7";
  Controller().OnTestPlay();
  EXPECT_EQ(UserData::_currentLevel(), 7);
  EXPECT_EQ(Controller().currentMapPath(), "Models/Maps_New/06");
  // A leading plus with digits is accepted, although a plus alone was refused above.
  panel->input->text = "+9";
  panel->EndInput();
  EXPECT_EQ(UserData::_currentLevel(), 9);
  EXPECT_EQ(Controller().currentMapPath(), "Models/Maps_New/08");
}

}  // namespace
}  // namespace qm
