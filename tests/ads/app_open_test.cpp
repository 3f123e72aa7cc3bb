// The app-open advert over the loading screen: when it is shown, when the loading screen may
// finish (at once without an advert, after the close with one), the four-hour expiry, the
// background, load and show failures, and one advert per process.
#include <gtest/gtest.h>

#include "ads/app_open_ad_manager.h"
#include "ads/mediation_manager.h"
#include "level/game_controller.h"
#include "mobile_ads_fixture.h"
#include "platform/store.h"
#include "startup/loading_scene.h"
#include "startup/loading_screen.h"

namespace qm {
namespace {

class AppOpenTest : public test::MobileAdsTest {
 protected:
  // The loading screen without the start-up flow, the remote values copied, the manager made.
  AppOpenAdManager& OpenLoading(const nlohmann::json& remote = {}) {
    WriteRemote(remote);
    RegisterScene("LoadingOnly", [] { BuildLoadingScene(false); });
    LoadScene("LoadingOnly");
    StartServices();
    return *AppOpenAdManager::Instance();
  }
  static LoadingScreen* Screen() { return FindFirstActive<LoadingScreen>(); }
  static bool Finishing() { return Screen() && Screen()->finishing(); }
  static bool InGameScene() { return FindFirstActive<GameController>() != nullptr; }
  // The network starts and the advert loads: 0.5 s each.
  void RunUntilLoaded() { RunSeconds(1.1); }
};

TEST_F(AppOpenTest, TheLoadAnswerDecidesBetweenShowingAndFinishingTheLoadingScreen) {
  struct Case {
    const char* what;
    bool fill;
    bool background;
    bool loadingDoneFirst;
    bool shown;
    bool finishedByAdvert;  // the loading screen was told to finish by this flow
    const char* line;
  };
  const Case cases[] = {
      {"foreground while loading: shown, the loading screen waits", true, false, false, true, false,
       " AOA: Showing app open ad."},
      {"loading already done: cancelled", true, false, true, false, true,
       " AOA: Loading done, cancel AOA"},
      {"in the background: kept, nothing shown, the loading screen left alone", true, true, false,
       false, false, "!===> AOA: App open ad loaded with response : "},
      {"load error: the loading screen finishes at once", false, false, false, false, true,
       "app open ad failed to load an ad with error : No fill."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    AppOpenAdManager& aoa = OpenLoading();
    if (!c.fill) Network().ScriptLoads({false});
    Frames(1);  // the network reports the foreground
    if (c.background) Network().SetAppState(services::AppState::Background);
    test::LogCapture log;
    aoa.Init(true);
    if (c.loadingDoneFirst) Screen()->LoadSceneImmediately();
    RunUntilLoaded();
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(Network().AppOpenShowing(), c.shown);
    if (!c.loadingDoneFirst) EXPECT_EQ(Finishing(), c.finishedByAdvert);
    EXPECT_EQ(aoa.checkAOACompleted, c.finishedByAdvert);
    EXPECT_EQ(LoadingScreen::isLoading, c.background);
  }
}

TEST_F(AppOpenTest, AShownAdvertHoldsTheLoadingScreenUntilItClosesThenTheGameSceneIsEntered) {
  AppOpenAdManager& aoa = OpenLoading();
  MediationManager& ads = *MediationManager::Instance();
  aoa.Init(true);
  RunUntilLoaded();
  ASSERT_TRUE(Network().AppOpenShowing());
  EXPECT_TRUE(aoa._isDisplayed);
  // Opening and closing each take the player away: the next focus return offers no advert.
  EXPECT_TRUE(ads.IsSkipResumeAds);
  ads.IsSkipResumeAds = false;
  // The loading screen's own progress has stopped: it waits, well past its own time limit.
  const float bar = Screen()->alpha;
  RunSeconds(30);
  EXPECT_FALSE(InGameScene());
  EXPECT_FALSE(Finishing());
  EXPECT_FLOAT_EQ(Screen()->alpha, bar);
  test::LogCapture log;
  Network().CloseAppOpen();
  EXPECT_TRUE(log.Contains(" AOA: App open ad full screen content closed."));
  EXPECT_TRUE(aoa.checkAOACompleted);
  EXPECT_TRUE(Finishing());
  EXPECT_TRUE(ads.IsSkipResumeAds);
  RunSeconds(1);
  EXPECT_TRUE(InGameScene());
  EXPECT_FALSE(Network().AppOpenShowing());
}

TEST_F(AppOpenTest, AnAdvertCanBeShownUntilFourHoursAfterItsLoad) {
  struct Case {
    const char* what;
    double after;  // seconds after the load
    bool shown;
    int loads;
  };
  const Case cases[] = {
      {"a minute before the four hours", 4 * 3600 - 60, true, 1},
      {"four hours on: a new load instead", 4 * 3600, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    AppOpenAdManager& aoa = OpenLoading();
    Frames(1);
    // Loaded in the background, so it is kept for later.
    Network().SetAppState(services::AppState::Background);
    aoa.Init(true);
    RunUntilLoaded();
    ASSERT_TRUE(Network().AppOpenHeld());
    const double loadedAt = aoa._expireTime - AppOpenAdManager::kExpirySeconds;
    Network().SetAppState(services::AppState::Foreground);
    JumpTo(loadedAt + c.after);
    EXPECT_EQ(aoa.IsAdTimeValid(), c.shown);
    aoa.ShowAppOpenAd();
    Frames(1);
    EXPECT_EQ(Network().AppOpenShowing(), c.shown);
    EXPECT_EQ(Network().AppOpenLoads(), c.loads);
  }
}

TEST_F(AppOpenTest, AFailedShowLoadsAgainAndTheNewAnswerDecides) {
  AppOpenAdManager& aoa = OpenLoading();
  Network().FailNextShow("the activity went away");
  test::LogCapture log;
  aoa.Init(true);
  RunUntilLoaded();
  EXPECT_TRUE(log.Contains(
      "!===> AOA: App open ad failed to open full screen content with error : the activity went "
      "away"));
  EXPECT_EQ(Network().AppOpenLoads(), 2);
  EXPECT_FALSE(Finishing());  // this path does not release the loading screen
  RunSeconds(0.6);
  EXPECT_TRUE(Network().AppOpenShowing());  // the second advert shows
}

TEST_F(AppOpenTest, OnlyOneAdvertAProcessAndTheTestUnitStandsInForAnEmptyOne) {
  AppOpenAdManager& aoa = OpenLoading();
  aoa.AndroidUnitID.clear();
  aoa.Init(true);
  RunUntilLoaded();
  EXPECT_EQ(Network().LastAppOpenUnit(), aoa._testUnitId);
  ASSERT_TRUE(Network().AppOpenShowing());
  Network().CloseAppOpen();
  // The remote set-up runs a second time: the network starts again and an advert loads, but
  // one has been seen in this process.
  aoa.Init(true);
  RunUntilLoaded();
  EXPECT_EQ(Network().InitCalls(), 2);
  EXPECT_EQ(Network().AppOpenLoads(), 2);
  EXPECT_TRUE(Network().AppOpenHeld());
  EXPECT_FALSE(Network().AppOpenShowing());
}

TEST_F(AppOpenTest, WithoutAnAdvertWantedTheNetworkStartsOnlyForTheCollapsibleBanner) {
  struct Case {
    bool collapsible;
    int inits;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.collapsible ? "collapsible banner on" : "collapsible banner off");
    Restart();
    AppOpenAdManager& aoa = OpenLoading({{"show_collap_ad", c.collapsible}});
    test::LogCapture log;
    aoa.Init(false);
    RunUntilLoaded();
    EXPECT_TRUE(log.Contains(" AOA: Initializing:False"));
    EXPECT_EQ(Network().InitCalls(), c.inits);
    EXPECT_EQ(Network().AppOpenLoads(), c.inits);
  }
}

}  // namespace
}  // namespace qm
