// The advert facade's own gates, in their order (a first line drawn, the advert test switch,
// the remote master switch), and the frozen game time while a full-screen advert is up.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "core/config.h"
#include "platform/time.h"

namespace qm {
namespace {

class MediationGatesTest : public test::AdsTest {};

TEST_F(MediationGatesTest, InterstitialGatesRefuseInOrder) {
  struct Case {
    const char* what;
    int startGame;  // -1: absent
    bool hack;
    int masterSwitch;
    const char* refusal;
  };
  const Case cases[] = {
      {"nothing drawn ever", -1, false, 1, "no line drawn yet"},
      {"first-draw gate before the test switch", 0, true, 0, "no line drawn yet"},
      {"test switch before the master switch", 1, true, 0, "the advert test switch is on"},
      {"master switch off", 1, false, 0, "adverts are switched off remotely"},
  };
  StartLevel(5);
  WaitForInterstitial();
  Inter()._timeInter = 1000;  // the interval rule would let it through
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.startGame < 0)
      store::DeleteKey("start_game");
    else
      store::SetInt("start_game", c.startGame);
    CONFIG::IS_HACK_ADS = c.hack;
    store::SetInt("hien_qc", c.masterSwitch);
    for (bool isResume : {false, true}) {
      std::vector<bool> answers;
      Ads().ShowInterstitials(isResume, 5, [&](bool ok) { answers.push_back(ok); });
      EXPECT_EQ(answers, std::vector<bool>{false}) << "resume " << isResume;
      EXPECT_EQ(Ads().interstitialRequests.back().refusal, c.refusal);
      EXPECT_EQ(Network().showing(), Showing::None);
    }
    // A request without a callback is refused the same way.
    Ads().ShowInterstitials(false, 5, nullptr);
    EXPECT_EQ(Network().showing(), Showing::None);
  }
  EXPECT_EQ(Sent("af_inters_ad_eligible"), 0) << "no request reached the interstitial rules";

  // Every gate passes: the advert shows and game time stands still until it closes.
  CONFIG::IS_HACK_ADS = false;
  store::SetInt("start_game", 1);
  store::SetInt("hien_qc", 1);
  std::vector<bool> answers;
  Ads().ShowInterstitials(false, 5, [&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(Ads().interstitialRequests.back().refusal, "");
  EXPECT_EQ(Network().showing(), Showing::Interstitial);
  EXPECT_TRUE(Ads().IsShowingAds());
  EXPECT_EQ(time::TimeScale(), 0);
  const double gameTime = time::Now();
  RunSeconds(1);
  EXPECT_EQ(time::Now(), gameTime) << "game time is frozen under the advert";
  EXPECT_TRUE(answers.empty()) << "the caller hears back when the advert closes";
  WatchAdvert();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(Ads().IsShowingAds());
  EXPECT_EQ(time::TimeScale(), 1);
}

TEST_F(MediationGatesTest, RewardedRequestsByTestSwitchMasterSwitchAndAdvert) {
  struct Case {
    const char* what;
    bool hack;
    int masterSwitch;
    bool advertAvailable;
    std::vector<bool> answers;  // what the caller hears at once
    bool toast;
    bool shows;
  };
  const Case cases[] = {
      {"test switch on: a reward at once, nothing shown", true, 0, true, {true}, false, false},
      {"test switch before the master switch", true, 1, false, {true}, false, false},
      {"master switch off: no and the toast", false, 0, true, {false}, true, false},
      {"no advert available: the toast and no", false, 1, false, {false}, true, false},
      {"an advert available: it shows, no answer yet", false, 1, true, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runtime_.reset();
    SetUp();
    if (!c.advertAvailable) Network().settings().fillRate = 0;
    StartWithAdverts(1);
    if (c.advertAvailable) WaitForRewarded();
    Frames(40);  // any toast of the start-up has gone and the next may show
    CONFIG::IS_HACK_ADS = c.hack;
    store::SetInt("hien_qc", c.masterSwitch);
    const int eligibleBefore = Sent("af_rewarded_ad_eligible");
    std::vector<bool> answers;
    Ads().ShowRewarded([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, c.answers);
    Frames(2);
    EXPECT_EQ(ToastShown(), c.toast);
    EXPECT_EQ(Network().showing() == Showing::Rewarded, c.shows);
    EXPECT_EQ(Ads().IsShowingAds(), c.shows);
    EXPECT_EQ(Sent("af_rewarded_ad_eligible") - eligibleBefore,
              !c.hack && c.masterSwitch == 1 ? 1 : 0);
    CONFIG::IS_HACK_ADS = false;
  }
}

TEST_F(MediationGatesTest, ARequestBeforeMediationStartsIsNeverAnswered) {
  StartLevel(1);  // no advert gate in this run: consent never starts mediation
  ASSERT_FALSE(Ads().IsInit);
  store::SetInt("start_game", 1);
  store::SetInt("hien_qc", 1);
  int answers = 0;
  Ads().ShowRewarded([&](bool) { ++answers; });
  Ads().ShowInterstitials(true, -1, [&](bool) { ++answers; });
  Frames(3);
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(ToastShown());
  EXPECT_EQ(Sent("af_rewarded_ad_eligible"), 0);
  EXPECT_EQ(Sent("af_inters_ad_eligible"), 0);
}

TEST_F(MediationGatesTest, ShowingAdvertsTwiceSetsTheTimeScaleAndNotifiesOnce) {
  StartLevel(1);
  std::vector<bool> notices;
  Ads().onAdsStateChange.push_back([&](bool showing) { notices.push_back(showing); });
  time::SetTimeScale(0.5f);
  Ads().ToggleIsShowingAds(false);  // already false: nothing happens
  EXPECT_EQ(time::TimeScale(), 0.5f);
  Ads().ToggleIsShowingAds(true);
  time::SetTimeScale(0.5f);  // a second "true" must not set it again
  Ads().ToggleIsShowingAds(true);
  EXPECT_EQ(time::TimeScale(), 0.5f);
  Ads().ToggleIsShowingAds(false);
  EXPECT_EQ(time::TimeScale(), 1);
  EXPECT_EQ(notices, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace qm
