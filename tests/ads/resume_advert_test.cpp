// The resume interstitial when the game comes back to the foreground, and the watch that
// tells a system overlay (frames keep running for 0.5 s or more without focus) from a trip
// to the background (no frames) or a short glance away.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "engine/device/desktop_device.h"

namespace qm {
namespace {

class ResumeAdvertTest : public test::AdsTest {};

TEST_F(ResumeAdvertTest, FocusReturnsOfferAResumeInterstitialUnlessTheyShouldNot) {
  struct Case {
    const char* what;
    double awaySeconds;  // frames run while the focus is away
    bool skipNext;       // the advert itself took the player away (or mediation just started)
    int resumeAds;       // the remote switch "resume_ads"
    bool advertUp;       // a full-screen advert is on screen at the return
    bool shown;
  };
  const Case cases[] = {
      {"focus lost for 0.2 s", 0.2, false, 1, false, true},
      {"frames ran for 0.5 s without focus: a system overlay", 0.5, false, 1, false, false},
      {"in the background: no frames ran", 0, false, 1, false, true},
      {"the first return after mediation started, or after an advert click", 0.2, true, 1, false,
       false},
      {"resume adverts switched off remotely", 0.2, false, 0, false, false},
      {"a full-screen advert is up", 0.2, false, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runtime_.reset();
    SetUp();
    StartWithAdverts(1);
    WaitForRewarded();
    WaitForInterstitial();
    store::SetInt("resume_ads", c.resumeAds);
    EXPECT_TRUE(Ads().IsSkipResumeAds) << "set when mediation starts";
    Ads().IsSkipResumeAds = c.skipNext;
    if (c.advertUp) Ads().ShowRewarded(nullptr);
    const int eligible = Sent("af_inters_ad_eligible");

    Device().SetFocus(false);
    EXPECT_EQ(Ads().stateCheckScreenShot, 1);
    RunSeconds(c.awaySeconds);
    Device().SetFocus(true);
    EXPECT_EQ(Ads().stateCheckScreenShot, 0);
    EXPECT_EQ(Ads().countTimeCheckScreenShot, 0);
    RunSeconds(0.45);
    EXPECT_NE(Network().showing(), Showing::Interstitial) << "the check waits 0.5 s";
    RunSeconds(0.1);
    EXPECT_EQ(Network().showing() == Showing::Interstitial, c.shown);
    EXPECT_EQ(Sent("af_inters_ad_eligible") - eligible, c.shown ? 1 : 0);
    if (!c.advertUp) EXPECT_FALSE(Ads().IsSkipResumeAds) << "it suppresses one check only";
  }
}

TEST_F(ResumeAdvertTest, TheSkipAfterMediationStartsSuppressesExactlyOneReturn) {
  StartWithAdverts(1);
  WaitForInterstitial();
  store::SetInt("resume_ads", 1);
  for (bool shown : {false, true}) {
    Device().SetFocus(false);
    Frames(3);
    Device().SetFocus(true);
    RunSeconds(0.6);
    EXPECT_EQ(Network().showing() == Showing::Interstitial, shown);
  }
}

TEST_F(ResumeAdvertTest, ABannerClickTakesThePlayerAwayWithoutAResumeAdvert) {
  StartWithAdverts(1);
  WaitForInterstitial();
  store::SetInt("resume_ads", 1);
  Ads().IsSkipResumeAds = false;
  Ads().ShowBanner(true);
  RunSeconds(1);
  ASSERT_TRUE(Network().bannerShown());
  Network().ClickBanner();
  Frames(2);
  EXPECT_TRUE(Ads().IsSkipResumeAds);
  Device().SetFocus(false);
  Device().SetFocus(true);
  RunSeconds(0.6);
  EXPECT_EQ(Network().showing(), Showing::None);
}

}  // namespace
}  // namespace qm
