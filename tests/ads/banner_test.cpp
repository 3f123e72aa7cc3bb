// The mediation banner: hidden until the game asks for it, shown only with the master switch
// on, reloaded with the 2, 4 ... 64 s back-off after failures.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"

namespace qm {
namespace {

class BannerTest : public test::AdsTest {};

TEST_F(BannerTest, ShownAtTheGamesCallOnlyOnceStartedAndWithTheMasterSwitchOn) {
  StartWithAdverts(1);
  const int loads = Network().bannerLoads();
  Ads().ShowBanner(true);
  RunSeconds(1);
  EXPECT_FALSE(Network().bannerShown()) << "nothing before the banner is started";
  EXPECT_EQ(Network().bannerLoads(), loads);

  Ads().LoadISBanner();
  EXPECT_EQ(Network().bannerLoads(), loads + 1);
  RunSeconds(1);
  EXPECT_TRUE(Network().bannerLoaded());
  EXPECT_FALSE(Network().bannerShown()) << "loaded, kept hidden";

  struct Step {
    bool isEnable;
    int masterSwitch;
    bool shown;
  };
  const Step steps[] = {
      {true, 0, false}, {true, 1, true}, {false, 1, false}, {true, 1, true}, {true, 0, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string("ShowBanner(") + (s.isEnable ? "true" : "false") + ") with hien_qc " +
                 std::to_string(s.masterSwitch));
    store::SetInt("hien_qc", s.masterSwitch);
    Ads().ShowBanner(s.isEnable);
    EXPECT_EQ(Network().bannerShown(), s.shown);
  }
}

TEST_F(BannerTest, FailedLoadsAreRetriedAfterTwoFourEightUpToSixtyFourSeconds) {
  Network().settings().latencySeconds = 0;
  Network().ScriptLoads(services::DesktopMediation::Format::Banner,
                        {false, false, false, false, false, false, false, true});
  StartWithAdverts(1);
  Ads().LoadISBanner();
  const double step = 0.25;
  const std::vector<double> gaps = LoadGaps([&] { return Network().bannerLoads(); }, 7, step, true);
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  ASSERT_EQ(gaps.size(), std::size(expected));
  for (size_t i = 0; i < gaps.size(); ++i) {
    EXPECT_GE(gaps[i], expected[i] - 1e-6) << i;
    EXPECT_LE(gaps[i], expected[i] + step + 1e-6) << i;
  }
  Frames(2);
  EXPECT_TRUE(Network().bannerLoaded());
  EXPECT_EQ(Ads().banner()->_retryAttempt, 0);
}

}  // namespace
}  // namespace qm
