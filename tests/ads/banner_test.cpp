// The mediation banner: hidden until the game asks for it, shown only with the master switch
// on, reloaded with the 2, 4 ... 64 s back-off after failures.
#include <gtest/gtest.h>

#include "actors/flag.h"
#include "actors/person.h"
#include "actors/trigger.h"
#include "ads/ads_fixture.h"
#include "core/config.h"
#include "data/user_data.h"
#include "level/game_controller.h"

namespace qm {
namespace {

// Runs the banner and the medium rectangle against a simulated advert network, whose load counter,
// shown flag and scripted results the tests read back. Calls go in through Ads() and their effect
// is read from Network() or from the log. The remote switches are written with store::SetInt just
// before the call they are to influence. The last test shows no advert and only compares object
// positions in each map with the banner's height.
class BannerTest : public test::AdsTest {};

TEST_F(BannerTest, ShownAtTheGamesCallOnlyOnceStartedAndWithTheMasterSwitchOn) {
  StartLevel(1);
  store::SetInt("hien_qc", 1);
  const int loads = Network().bannerLoads();
  Ads().ShowBanner(true);
  RunSeconds(1);
  EXPECT_FALSE(Network().bannerShown()) << "nothing before the banner is started";
  EXPECT_EQ(Network().bannerLoads(), loads);

  // Mediation starts; the remote set-up chooses the mediation banner (no collapsible one).
  StartMediation();
  EXPECT_EQ(Network().bannerLoads(), loads + 1);
  RunSeconds(1);
  EXPECT_TRUE(Network().bannerLoaded());
  EXPECT_FALSE(Network().bannerShown()) << "loaded, kept hidden";

  struct Step {
    bool isEnable;
    int masterSwitch;
    bool shown;
  };
  // Neighbouring rows differ in one value, so a wrong result points at either the call or the
  // switch. The last row makes a call that asks for the banner while the switch is off, and this
  // must hide the banner that is on show.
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
  // Seven failures and one success make eight loads, hence the seven gaps measured below. The
  // latency is 0, so a gap holds the back-off alone.
  Network().ScriptLoads(services::DesktopMediation::Format::Banner,
                        {false, false, false, false, false, false, false, true});
  StartWithAdverts(1);  // the remote set-up starts the mediation banner
  const double step = 0.25;
  const std::vector<double> gaps = LoadGaps([&] { return Network().bannerLoads(); }, 7, step, true);
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  ASSERT_EQ(gaps.size(), std::size(expected));
  for (size_t i = 0; i < gaps.size(); ++i) {
    // Time moves in steps of 0.25 s, so a wait of 2 s may be measured as anything up to 2.25 s.
    EXPECT_GE(gaps[i], expected[i] - 1e-6) << i;
    EXPECT_LE(gaps[i], expected[i] + step + 1e-6) << i;
  }
  Frames(2);
  EXPECT_TRUE(Network().bannerLoaded());
  EXPECT_EQ(Ads().banner()->_retryAttempt, 0);
}

TEST_F(BannerTest, TheMediumRectangleLoadsTheUnitPairTheRemoteSwitchNames) {
  const std::pair<int, const char*> cases[] = {
      {0, nullptr}, {1, "unit-one"}, {2, "unit-two"}, {3, nullptr}};
  for (const auto& [pair, unit] : cases) {
    SCOPED_TRACE("is_mrec_admob " + std::to_string(pair));
    // gtest calls SetUp once per test, so each case tears down the runtime and builds a new one by
    // hand.
    runtime_.reset();
    SetUp();
    StartWithAdverts(1);
    Ads().MREC_ANDROID_ID = "unit-one";
    Ads().MREC_ANDROID_ID_2 = "unit-two";
    store::SetInt("is_mrec_admob", pair);
    test::LogCapture log;
    Ads().LoadMrec();
    if (unit)
      EXPECT_TRUE(log.Contains(std::string("===> MREC set:") + unit + "    Center"));
    else
      EXPECT_FALSE(log.Contains("===> MREC set:"));
    // Shown or resumed, it stays hidden; only the wish is kept.
    Ads().ShowMrec(true);
    // The value 3 loads neither unit, yet the wish is kept as for 1 and 2.
    EXPECT_EQ(Ads().mrec()->IsShow(), pair != 0);
    Ads().HideMrec(false);
    EXPECT_EQ(Ads().mrec()->IsShow(), pair != 0) << "not cached";
  }
}

TEST_F(BannerTest, TheStripAtTheBottomLeavesThePlayOfEveryMapInView) {
  // Cars, flags, the person and the switches of every map stand above the strip's top edge.
  const float stripTop = 1920 - services::DesktopMediation::kBannerHeight;
  StartLevel(1);
  for (int level = 1; level <= Config::MAX_MAP_INDEX; ++level) {
    UserData::_currentLevel(level);
    Controller().LoadMap();
    Frames(1);
    for (GameObject* o : AllObjects()) {
      if (o->IsDestroyPending() || !o->activeInHierarchy()) continue;
      const bool play = o->GetComponent<Flag>() || o->GetComponent<Person>() ||
                        o->GetComponent<Trigger>() || o->CompareTag("Player") ||
                        o->CompareTag("GreenCar") || o->CompareTag("BotCar");
      if (!play) continue;
      const Vec3 at = o->transform().position();
      // Screen y grows downwards, so a smaller y is higher up.
      EXPECT_LT(ToScreen({at.x, at.y}).y, stripTop) << "level " << level << ": " << o->name();
    }
  }
}

}  // namespace
}  // namespace qm
