// The collapsible banner: the two remote intervals rationing loads, the real-time reload
// timer, the request extras, and the gates that keep it from loading at all.
#include <gtest/gtest.h>

#include "ads/ad_mob_banner.h"
#include "ads/mediation_manager.h"
#include "ads/mrec.h"
#include "core/config.h"
#include "mobile_ads_fixture.h"
#include "platform/store.h"

namespace qm {
namespace {

using services::BannerSlot;

// Plays the collapsible banner through time by jumping the clock to given seconds and counting the
// loads the network saw. The remote values are written before StartServices, then canShow is
// opened, since the banner refuses to load without it. Loads come from a game call to ReloadBanner
// or from the timer that a load starts, and both have to pass the same interval check. The last
// test does the same for the medium rectangle, which has its own switch and retries by itself.
class CollapsibleBannerTest : public test::MobileAdsTest {
 protected:
  AdMobBanner& Banner() { return *AdMobBanner::Instance(); }
  // The network may have no view for this slot when nothing was loaded, and that counts as 0
  // loads.
  int Loads() {
    const auto* view = Network().BannerView(BannerSlot::CollapsibleBanner);
    return view ? view->loads : 0;
  }
};

TEST_F(CollapsibleBannerTest, IntervalAndReloadTimerDecideWhichCallsLoad) {
  // At each time (real seconds), optionally a game call; then the loads made so far.
  struct Step {
    double at;
    bool gameCall;
    int loads;
  };
  struct Case {
    const char* what;
    int interval;
    int reload;
    std::vector<Step> steps;
  };
  // In the first case the load at 100 s sets the timer for 140 s; the calls at 110 and 125 s fall
  // inside the 30 s interval and do not move it. The call at 200 s is refused too, 20 s after the
  // load at 180 s, and the timer still fires at 220 s. In the second case the timer fires at 120
  // s, only 20 s into an interval of 60 s. That refused call starts no new timer, so nothing loads
  // until the game calls again at 301 s.
  const Case cases[] = {
      {"reload timer longer than the interval: the timer reloads every 40 s",
       30,
       40,
       {{100, true, 1},
        {110, true, 1},
        {125, true, 1},
        {139.5, false, 1},
        {140, false, 2},
        {180, false, 3},
        {200, true, 3},
        {220, false, 4}}},
      {"reload timer shorter than the interval: its call is refused and no timer follows",
       60,
       20,
       {{100, true, 1},
        {120, false, 1},
        {150, true, 1},
        {159, false, 1},
        {300, false, 1},
        {301, true, 2},
        {321, false, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected counts begin at zero in each case, so the loads of the case before must not
    // carry over.
    Restart();
    WriteRemote({{"collap_interval", c.interval}, {"time_reload_collap_ad", c.reload}});
    StartServices();
    Banner().canShow = true;
    for (const Step& s : c.steps) {
      JumpTo(s.at);
      if (s.gameCall) Banner().ReloadBanner();
      EXPECT_EQ(Loads(), s.loads) << "at " << s.at << " s";
    }
  }
}

TEST_F(CollapsibleBannerTest, NothingLoadsWhileAGateIsClosed) {
  struct Case {
    const char* what;
    bool canShow;
    bool hack;
    bool masterSwitch;
    int loads;
  };
  // The second and third rows each close a single gate and leave the others open, so a load there
  // means that this very gate is not checked.
  const Case cases[] = {
      {"mediation banner chosen (or no remote set-up yet)", false, false, true, 0},
      {"advert test switch on", true, true, true, 0},
      {"master switch off", true, false, false, 0},
      {"every gate open", true, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // No interval is written here, so the state line checked below ends with the default of 30.
    WriteRemote({{"hien_qc", c.masterSwitch}});
    StartServices();
    JumpTo(100);
    Banner().canShow = c.canShow;
    CONFIG::IS_HACK_ADS = c.hack;
    test::LogCapture log;
    Banner().ReloadBanner();
    EXPECT_EQ(Loads(), c.loads);
    EXPECT_EQ(Banner().loads(), c.loads);
    // The call always writes its state line first.
    EXPECT_TRUE(log.Contains(std::string("==> admob banner:") + (c.canShow ? "True" : "False") +
                             "    " + (c.masterSwitch ? "True" : "False") + "   30"));
    // The flag is global and would otherwise stay set for the tests that run after this one.
    CONFIG::IS_HACK_ADS = false;
  }
}

TEST_F(CollapsibleBannerTest, RequestsAskForABottomCollapsibleAndAFreshIdWhenNotAuto) {
  // An interval of 0 lets the calls at 10, 11 and 12 s all load.
  WriteRemote({{"collap_interval", 0}});
  StartServices();
  Banner().canShow = true;
  JumpTo(10);
  Banner().ReloadBanner();
  const auto* view = Network().BannerView(BannerSlot::CollapsibleBanner);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->unitId, Banner().ANDROID_AD_UNIT_ID);
  EXPECT_EQ(view->position, services::AdPosition::Bottom);
  EXPECT_EQ(view->lastExtras, (std::map<std::string, std::string>{{"collapsible", "bottom"}}));

  Banner().isAuto = false;
  JumpTo(11);
  Banner().ReloadBanner();
  // Copied as a string, because the next load replaces the extras in the same view.
  const std::string first = view->lastExtras.at("collapsible_request_id");
  JumpTo(12);
  Banner().ReloadBanner();
  const std::string second = view->lastExtras.at("collapsible_request_id");
  EXPECT_EQ(view->lastExtras.at("collapsible"), "bottom");
  for (const std::string& id : {first, second}) {
    // The usual text form of a UUID has groups of 8, 4, 4, 4 and 12 digits, which with four dashes
    // makes 36 characters.
    ASSERT_EQ(id.size(), 36u) << id;
    for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[i], '-') << id;
  }
  EXPECT_NE(first, second);
  EXPECT_EQ(view->loads, 3);  // one view, reused by every load
}

TEST_F(CollapsibleBannerTest, TheDebugSwitchUsesTheTestUnit) {
  WriteRemote({});
  StartServices();
  Banner().canShow = true;
  Banner().IsDebug = true;
  JumpTo(100);
  Banner().ReloadBanner();
  const auto* view = Network().BannerView(BannerSlot::CollapsibleBanner);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->unitId, AdMobBanner::kTestUnitId);
}

TEST_F(CollapsibleBannerTest, TheLoadedStripShowsAndAClickSkipsTheNextResumeCheck) {
  WriteRemote({});
  StartServices();
  Banner().canShow = true;
  JumpTo(100);
  Banner().ReloadBanner();
  EXPECT_FALSE(Network().BannerVisible(BannerSlot::CollapsibleBanner));  // still loading
  JumpTo(101);
  EXPECT_TRUE(Network().BannerVisible(BannerSlot::CollapsibleBanner));
  test::LogCapture log;
  // Cleared first, so that the true read below can only come from the click.
  MediationManager::Instance()->IsSkipResumeAds = false;
  Network().ClickBanner(BannerSlot::CollapsibleBanner);
  EXPECT_TRUE(log.Contains("Banner view was clicked."));
  EXPECT_TRUE(MediationManager::Instance()->IsSkipResumeAds);
}

TEST_F(CollapsibleBannerTest, AFailedLoadIsOnlyLoggedAndTheNextAllowedCallTriesAgain) {
  WriteRemote({{"collap_interval", 30}, {"time_reload_collap_ad", 40}});
  StartServices();
  Network().ScriptLoads({false, true});
  Banner().canShow = true;
  test::LogCapture log;
  JumpTo(100);
  Banner().ReloadBanner();
  JumpTo(101);
  EXPECT_TRUE(log.Contains("Banner view failed to load an ad with error : No fill."));
  EXPECT_FALSE(Network().BannerVisible(BannerSlot::CollapsibleBanner));
  JumpTo(120);
  EXPECT_EQ(Loads(), 1);  // no retry of its own
  // The timer runs from the load at 100 s although that load failed, so it fires at 140 s. The
  // extra second gives the new load time to answer.
  JumpTo(140);
  JumpTo(141);
  EXPECT_EQ(Loads(), 2);
  EXPECT_TRUE(Network().BannerVisible(BannerSlot::CollapsibleBanner));
}

TEST_F(CollapsibleBannerTest, TheMediumRectangleStaysHiddenAndRetriesAFailedLoadAtOnce) {
  struct Case {
    const char* what;
    int mrecSwitch;
    int loads;
  };
  // With a unit pair chosen, the scripted failure is followed by the scripted success within 60
  // frames, which makes 2 loads without a back-off.
  const Case cases[] = {{"switched off", 0, 0}, {"first unit pair", 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    WriteRemote({{"is_mrec_admob", c.mrecSwitch}});
    StartServices();
    Network().ScriptLoads({false, true});
    Mrec& mrec = CreateObject("Mrec").AddComponent<Mrec>();
    mrec.LoadAd("mrec-unit", services::AdPosition::Center);
    Frames(60);
    const auto* view = Network().BannerView(BannerSlot::MediumRectangle);
    EXPECT_EQ(view ? view->loads : 0, c.loads);
    mrec.ShowMrec(true, true);
    // IsShow reports the wish that was stored, not what is on the screen.
    EXPECT_EQ(mrec.IsShow(), c.mrecSwitch != 0);
    EXPECT_FALSE(Network().BannerVisible(BannerSlot::MediumRectangle));
    if (view) EXPECT_EQ(view->position, services::AdPosition::Center);
  }
}

}  // namespace
}  // namespace qm
