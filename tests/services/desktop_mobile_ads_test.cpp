// The desktop mobile-ads stand-in: answers after the latency and never inside the call that
// asked, fills by the fill rate from a seeded generator (the same every run), --no-ads fills
// nothing, views shown only while loaded and not hidden, one app-open advert used up by its
// close.
#include <gtest/gtest.h>

#include <algorithm>

#include "services/desktop_mobile_ads.h"
#include "support/runtime_fixture.h"

namespace qm::services {
namespace {

class DesktopMobileAdsTest : public test::RuntimeTest {
 protected:
  // Loads `n` app-open adverts one after another and returns which filled.
  std::vector<bool> Fills(DesktopMobileAds& ads, int n) {
    std::vector<bool> out;
    for (int i = 0; i < n; ++i) {
      bool answered = false;
      ads.LoadAppOpen("unit", [&](const std::string& error) {
        answered = true;
        out.push_back(error.empty());
      });
      for (int f = 0; f < 5 && !answered; ++f) runtime_->Frame(0.2);
      EXPECT_TRUE(answered);
    }
    return out;
  }
};

TEST_F(DesktopMobileAdsTest, LoadsAnswerAfterTheLatencyAndFillByTheRate) {
  struct Case {
    const char* what;
    double fill;
    bool enabled;
    int filledOfTwenty;  // -1: some, not all
  };
  const Case cases[] = {{"always", 1.0, true, 20},
                        {"never", 0.0, true, 0},
                        {"half", 0.5, true, -1},
                        {"adverts off", 1.0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesktopMobileAds ads({c.fill, 0.5}, c.enabled);
    const std::vector<bool> fills = Fills(ads, 20);
    const int filled = static_cast<int>(std::count(fills.begin(), fills.end(), true));
    if (c.filledOfTwenty >= 0)
      EXPECT_EQ(filled, c.filledOfTwenty);
    else
      EXPECT_TRUE(filled > 0 && filled < 20) << filled;
    // The same settings give the same fills in every run.
    DesktopMobileAds again({c.fill, 0.5}, c.enabled);
    EXPECT_EQ(Fills(again, 20), fills);
  }
}

TEST_F(DesktopMobileAdsTest, AnAnswerNeverComesInsideTheCallAndWaitsForTheLatency) {
  DesktopMobileAds ads({1.0, 0.5}, true);
  int answers = 0;
  ads.Init([&] { ++answers; });
  EXPECT_EQ(answers, 0);
  runtime_->Frame(0.4);
  EXPECT_EQ(answers, 0);
  runtime_->Frame(0.1);
  EXPECT_EQ(answers, 1);

  ads.SetLatency(0);
  ads.Init([&] { ++answers; });
  EXPECT_EQ(answers, 1);
  runtime_->Frame(1 / 60.0);
  EXPECT_EQ(answers, 2);
}

TEST_F(DesktopMobileAdsTest, ABannerShowsOnceLoadedUnlessHiddenAndPaysAfterItsImpression) {
  DesktopMobileAds ads({1.0, 0}, true);
  std::vector<std::string> notices;
  MobileAdListener l;
  l.onLoaded = [&] { notices.push_back("loaded"); };
  l.onImpression = [&] { notices.push_back("impression"); };
  l.onPaid = [&](const PaidEvent& p) {
    notices.push_back("paid " + std::to_string(p.valueMicros));
  };
  ads.CreateBannerView(BannerSlot::CollapsibleBanner, "unit", AdPosition::Bottom, l);
  ads.LoadBanner(BannerSlot::CollapsibleBanner, {{"collapsible", "bottom"}});
  EXPECT_FALSE(ads.BannerVisible(BannerSlot::CollapsibleBanner));
  runtime_->Frame(1 / 60.0);
  EXPECT_TRUE(ads.BannerVisible(BannerSlot::CollapsibleBanner));
  EXPECT_TRUE(ads.BannerView(BannerSlot::CollapsibleBanner)->expanded);
  EXPECT_EQ(notices,
            (std::vector<std::string>{"loaded", "impression",
                                      "paid " + std::to_string(DesktopMobileAds::kBannerMicros)}));
  ads.SetCollapsibleExpanded(false);
  EXPECT_FALSE(ads.BannerView(BannerSlot::CollapsibleBanner)->expanded);

  // A hidden view loads but records no impression.
  notices.clear();
  ads.CreateBannerView(BannerSlot::MediumRectangle, "mrec", AdPosition::Center, l);
  ads.LoadBanner(BannerSlot::MediumRectangle, {});
  ads.HideBanner(BannerSlot::MediumRectangle);
  runtime_->Frame(1 / 60.0);
  EXPECT_EQ(notices, (std::vector<std::string>{"loaded"}));
  EXPECT_FALSE(ads.BannerVisible(BannerSlot::MediumRectangle));

  // A view destroyed before its answer hears nothing.
  notices.clear();
  ads.LoadBanner(BannerSlot::CollapsibleBanner, {});
  ads.DestroyBannerView(BannerSlot::CollapsibleBanner);
  runtime_->Frame(1 / 60.0);
  EXPECT_TRUE(notices.empty());
}

TEST_F(DesktopMobileAdsTest, AnAppOpenAdvertOpensPaysAndIsUsedUpByItsClose) {
  DesktopMobileAds ads({1.0, 0}, true);
  std::vector<std::string> notices;
  MobileAdListener l;
  l.onOpened = [&] { notices.push_back("opened"); };
  l.onImpression = [&] { notices.push_back("impression"); };
  l.onPaid = [&](const PaidEvent&) { notices.push_back("paid"); };
  l.onClosed = [&] { notices.push_back("closed"); };
  l.onShowFailed = [&](const std::string& e) { notices.push_back("failed " + e); };
  ads.LoadAppOpen("unit", {});
  runtime_->Frame(1 / 60.0);
  ads.SetAppOpenListener(l);
  ASSERT_TRUE(ads.AppOpenCanShow());
  ads.FailNextShow("no activity");
  ads.ShowAppOpen();
  runtime_->Frame(1 / 60.0);
  EXPECT_EQ(notices, (std::vector<std::string>{"failed no activity"}));
  EXPECT_TRUE(ads.AppOpenCanShow());  // a failed show keeps the advert
  notices.clear();
  ads.ShowAppOpen();
  EXPECT_TRUE(ads.AppOpenShowing());
  EXPECT_FALSE(ads.AppOpenCanShow());
  runtime_->Frame(1 / 60.0);
  ads.CloseAppOpen();
  EXPECT_EQ(notices, (std::vector<std::string>{"opened", "impression", "paid", "closed"}));
  EXPECT_FALSE(ads.AppOpenHeld());
  EXPECT_FALSE(ads.AppOpenCanShow());
}

}  // namespace
}  // namespace qm::services
