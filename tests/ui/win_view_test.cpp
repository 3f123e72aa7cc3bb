// The win screen: the needle's bands, the base reward, paying with and without the advert,
// the coin flight into the balance and the next level.
#include <gtest/gtest.h>

#include <set>

#include "core/event_manager.h"
#include "services/desktop_mediation.h"
#include "ui/screen_fixture.h"

namespace qm {
namespace {

// Raises the win event on level 1 and follows the win screen from the needle to the next level.
// The needle's angle picks a multiplier, and the advert button pays the base reward times that,
// while declining pays the base alone. Payment is stored at once, but the balance label waits for
// the flying coins, after which the screen closes and the next map loads. The base reward is drawn
// anew at each fade-in, so tests that need a known amount set it after the win.
class WinViewTest : public test::ScreenTest {
 protected:
  WinView& Win() { return *Ui()._winView; }
  int FlyingCoins() { return Win()._coinParent->transform().childCount(); }
  void WinTheLevel() {
    EventManager::Instance()->onGameWin.Invoke();
    // Long enough for the screen to be up, yet short of the half second after which it asks for an
    // interstitial.
    RunSeconds(0.4);
  }
};

struct Band {
  float degrees;
  int multiplier;
};

TEST(WinViewBands, BoundsBelongToTheInnerBandOnBothSides) {
  // The bands end at 7.3, 15.5 and 22.235 degrees either side of zero, with x2 beyond. Angles past
  // 180 count as negative: 344.5 is -15.5 and still x4, 352 is -8 and x4, and 365 is 5 and x5.
  const Band cases[] = {{0, 5},      {7.3f, 5},    {-7.3f, 5},    {7.31f, 4},  {15.5f, 4},
                        {344.5f, 4}, {22.235f, 3}, {-22.235f, 3}, {22.3f, 2},  {27, 2},
                        {-27, 2},    {333, 2},     {352, 4},      {360 + 5, 5}};
  for (const Band& c : cases)
    EXPECT_EQ(WinView::MultiplierForAngle(c.degrees), c.multiplier) << c.degrees << " degrees";
}

TEST_F(WinViewTest, TheMultiplierLabelFollowsTheNeedle) {
  StartLevel(1);
  WinTheLevel();
  Win()._baseRewardValue = 11;
  const Band cases[] = {{0, 5}, {10, 4}, {-20, 3}, {27, 2}, {-27, 2}};
  for (const Band& c : cases) {
    Win()._rotor->transform().SetLocalEulerAngles({0, 0, c.degrees});
    // Called directly, with no frame run, so the needle's own swing can't move it off the angle
    // just set. With a base of 11 the labels read 55, 44, 33, 22 and 22.
    Win().Update();
    EXPECT_EQ(Win()._curMultiply, c.multiplier) << c.degrees;
    EXPECT_EQ(Win()._lbRewardMultiply->text(), std::to_string(11 * c.multiplier));
  }
}

TEST_F(WinViewTest, BaseRewardTakesEveryValueFromTenToFourteenAndNeverFifteen) {
  StartLevel(1);
  WinTheLevel();
  std::set<int> seen;
  // If the five values are equally likely, 300 draws miss one of them with a chance of about 4 in
  // 10^29, so the exact set can be compared without random failures.
  for (int i = 0; i < 300; ++i) {
    Win().OnFadeIn();
    seen.insert(Win()._baseRewardValue);
    EXPECT_EQ(Win()._lbReward->text(), std::to_string(Win()._baseRewardValue));
  }
  EXPECT_EQ(seen, (std::set<int>{10, 11, 12, 13, 14}));
}

TEST_F(WinViewTest, DecliningPaysTheBaseFliesFiveCoinsAndLoadsTheNextLevel) {
  StartLevel(1);
  UserData::_coin(50);
  WinTheLevel();
  ASSERT_TRUE(Shown(&Win().gameObject()));
  // The win itself has already moved the stored level on, before any reward is chosen.
  EXPECT_EQ(UserData::_currentLevel(), 2);
  Win()._baseRewardValue = 12;
  Tap(Win()._btnNothanks.get());
  // 50 + 12 = 62 is in the store while the label still reads 50, so the balance does not depend on
  // the coins landing.
  EXPECT_EQ(UserData::_coin(), 62) << "stored at the moment of payment";
  EXPECT_EQ(Win()._lbReward->text(), "12");
  EXPECT_EQ(FlyingCoins(), 5);
  EXPECT_FALSE(Shown(Win()._btnAds.get()));
  EXPECT_FALSE(Shown(Win()._btnNothanks.get()));
  EXPECT_EQ(Win()._lbCoin->text(), "50") << "the label waits for the coins";
  RunSeconds(1.8);
  EXPECT_EQ(Win()._lbCoin->text(), "62") << "the last coin has landed";
  RunSeconds(1.0);
  EXPECT_FALSE(Win().gameObject().activeSelf());
  // Map names count from 00, so level 2 is map 01.
  EXPECT_EQ(Controller().currentMapPath(), "Models/Maps_New/01");
}

TEST_F(WinViewTest, TheAdvertAtFourTimesPaysFortyEightAndFliesTenCoins) {
  StartLevel(1);
  UserData::_coin(0);
  WinTheLevel();
  Win()._baseRewardValue = 12;
  // Hold the needle in the x4 band through the tap's own frames.
  tween::KillTweensOf(*Win()._rotor);
  // 10 degrees lies between 7.3 and 15.5, hence x4, and 12 * 4 = 48 is paid.
  Win()._rotor->transform().SetLocalEulerAngles({0, 0, -10});
  Win().Update();
  ASSERT_EQ(Win()._curMultiply, 4);
  // The advert has to be ready before the tap, or the press would take the no-advert path tested
  // below.
  WaitForRewarded();
  Tap(Win()._btnAds.get());
  EXPECT_EQ(UserData::_coin(), 0) << "the reward waits for the advert";
  WatchAdvert();
  EXPECT_EQ(UserData::_coin(), 48);
  EXPECT_EQ(Win()._lbReward->text(), "48");
  EXPECT_EQ(FlyingCoins(), 10);
  RunSeconds(3.2);
  EXPECT_EQ(Win()._lbCoin->text(), "48");
  EXPECT_EQ(UserData::_currentLevel(), 2);
  EXPECT_EQ(Controller().currentMapPath(), "Models/Maps_New/01");
}

TEST_F(WinViewTest, ANoAdvertAnswerPaysNothingAndRestartsTheSwingFromTheLeft) {
  Network().settings().fillRate = 0;  // no rewarded advert ever becomes available
  StartLevel(1);
  StartMediation();
  UserData::_coin(7);
  WinTheLevel();
  // The base reward is random here, so the label is remembered rather than compared with a fixed
  // number.
  const std::string shownReward = Win()._lbReward->text();
  // Clicks the component instead of tapping, since a tap runs frames and the restarted needle
  // would have left 27 degrees before the check.
  Win()._btnAds->GetComponent<Button>()->Click();
  EXPECT_EQ(UserData::_coin(), 7);
  EXPECT_TRUE(Win()._isSpining);
  EXPECT_NEAR(Win()._rotor->transform().localEulerAngles().z, 27, 1e-4);
  EXPECT_EQ(Win()._lbReward->text(), shownReward) << "no advert: the reward label stays";
  EXPECT_TRUE(Shown(Win()._btnAds.get()));
  EXPECT_TRUE(Shown(Win()._btnNothanks.get()));
  EXPECT_EQ(FlyingCoins(), 0);
}

TEST_F(WinViewTest, TheInterstitialIsAskedHalfASecondAfterEveryShowing) {
  StartLevel(1);
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE("showing " + std::to_string(showing));
    // Counts are compared with this start, so the second pass shows that the request comes with
    // each showing and not just the first: none by 0.4 s, one by 0.6 s.
    const size_t before = Ads().interstitialRequests.size();
    Ui().ShowWinView();
    RunSeconds(0.4);
    EXPECT_EQ(Ads().interstitialRequests.size(), before);
    RunSeconds(0.2);
    ASSERT_EQ(Ads().interstitialRequests.size(), before + 1);
    EXPECT_FALSE(Ads().interstitialRequests.back().isResume);
    EXPECT_EQ(Ads().interstitialRequests.back().targetLevel, -1);
    // Declining and waiting lets the screen close, so the next pass is a new showing.
    Tap(Win()._btnNothanks.get());
    RunSeconds(3);
  }
}

TEST_F(WinViewTest, ASecondShowingClearsLeftCoinsAndKeepsOneLightSpin) {
  StartLevel(1);
  WinTheLevel();
  Tap(Win()._btnNothanks.get());
  // Stops while coins are still in the air; otherwise there would be nothing left over to clear.
  RunSeconds(0.6);
  ASSERT_GT(FlyingCoins(), 0);
  Win().OnFadeIn();
  EXPECT_EQ(FlyingCoins(), 0);
  EXPECT_FALSE(Win()._isFirstLoad);
  // One spin of 36 degrees a second, not two.
  const float a0 = Win()._light->transform().localEulerAngles().z;
  RunSeconds(1);
  // A second spin left running would turn the light about -72 degrees in this second, far outside
  // the tolerance, which only has to absorb frame steps.
  EXPECT_NEAR(Win()._light->transform().localEulerAngles().z - a0, -36, 1.5);
}

TEST_F(WinViewTest, EachShowingThrowsTheConfettiFromItsHomeWithItsOwnTweensOnly) {
  StartLevel(1);
  WinTheLevel();  // the first showing's pieces are falling
  // The same piece is used again by the next showing, so this reference stays good across
  // OnFadeIn().
  Transform& piece = *Win()._confeti->transform().GetChild(0);
  ASSERT_LT(piece.localPosition().y, -1) << "the first showing threw nothing";
  // No frame runs after this call, so the piece is seen exactly at its start. The kill count comes
  // last because counting removes the tweens; leftovers from the first showing would push it above
  // two.
  Win().OnFadeIn();
  EXPECT_EQ(piece.localPosition(), (Vec3{})) << "a piece starts from its home";
  // The fall and the turn of this showing: the first showing's are gone.
  EXPECT_EQ(tween::KillTweensOf(piece.gameObject()), 2);
}

}  // namespace
}  // namespace qm
