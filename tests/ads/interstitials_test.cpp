// Interstitials: the level floor and the interval with their refusal line, resume requests,
// adverts that are not loaded or fail to show, the display counter's events and the retry
// delays after failed loads.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "data/user_data.h"

namespace qm {
namespace {

// Sends interstitial requests through the advert facade to the desktop network and checks the
// caller's answer, the log and the attribution events. A request is refused at once, answered yes
// when its advert closes, or answered no when the show fails. The state shared between requests is
// _timeInter, which grows with game time and starts again at a close. Tests that need an advert
// therefore wait for a load first and call WatchAdvert to close it before the next request.
class InterstitialsTest : public test::AdsTest {};

TEST_F(InterstitialsTest, LevelFloorAndIntervalRefuseWithTheSecondsLeft) {
  // The shipped remote values: "ads_interval" 30 s, "ads_local_show" 3.
  struct Case {
    const char* what;
    int storedLevel;
    // -1 stands for no target, and the stored level is used instead.
    int targetLevel;
    float sinceLastClose;
    bool shown;
    const char* line;  // the refusal line, "" when shown
  };
  // The seconds left are the interval minus the elapsed time: 30 - 12.5 = 17.5, and 30 - 100 =
  // -70. A negative figure therefore means that the level floor refused, not the interval. Level 3
  // is still below the floor and 4 is past it, while exactly 30 s already passes.
  const Case cases[] = {
      {"level 3 is refused whatever the time", 3, 3, 100, false,
       "Interstitial threshold not reacherd -70 sec left"},
      {"level 4 before the interval has passed", 4, 4, 12.5f, false,
       "Interstitial threshold not reacherd 17.5 sec left"},
      {"level 4 once the interval has passed", 4, 4, 30, true, ""},
      {"target -1 reads the stored level (3)", 3, -1, 100, false,
       "Interstitial threshold not reacherd -70 sec left"},
      {"target -1 reads the stored level (10)", 10, -1, 100, true, ""},
      {"target 10 wins over the stored level", 3, 10, 100, true, ""},
  };
  StartWithAdverts(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaitForInterstitial();
    UserData::_currentLevel(c.storedLevel);
    // Set after the wait, because frames run while waiting would add to the count.
    Inter()._timeInter = c.sinceLastClose;
    // The cases share one runtime and the events pile up, so only the difference belongs to this
    // case.
    const int eligible = Sent("af_inters_ad_eligible");
    test::LogCapture log;
    std::vector<bool> answers;
    Ads().ShowInterstitials(false, c.targetLevel, [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(Network().showing() == Showing::Interstitial, c.shown);
    EXPECT_EQ(Sent("af_inters_ad_eligible") - eligible, c.shown ? 1 : 0);
    if (!c.shown) {
      // No frame has run since the request, so a refusal must be answered within the call itself.
      EXPECT_EQ(answers, std::vector<bool>{false});
      EXPECT_TRUE(log.Contains(std::string("====> Tidewell SDK: ") + c.line)) << c.line;
      continue;
    }
    EXPECT_FALSE(log.Contains("Interstitial threshold not reacherd"));
    WatchAdvert();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_LT(Inter()._timeInter, 0.1f) << "the interval counts from the close";
  }
}

TEST_F(InterstitialsTest, TheIntervalGrowsWithGameTimeOnly) {
  // Level 5 is above the floor of 3, which leaves the interval alone to decide.
  StartWithAdverts(5);
  WaitForInterstitial();
  const float start = Inter()._timeInter;
  RunCoarse(2);
  EXPECT_NEAR(Inter()._timeInter - start, 2, 1e-3);
  time::SetTimeScale(0);
  RunCoarse(5);
  time::SetTimeScale(1);
  EXPECT_NEAR(Inter()._timeInter - start, 2, 1e-3) << "frozen game time does not count";
  // 2 + 28 adds 30 s of game time to the starting count and so reaches the interval without the 5
  // frozen seconds.
  RunCoarse(28);
  std::vector<bool> answers;
  Ads().ShowInterstitials(false, -1, [&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(Network().showing(), Showing::Interstitial) << "30 s after initialisation";
}

TEST_F(InterstitialsTest, AResumeRequestSkipsBothRules) {
  StartWithAdverts(1);
  // The second round is still at level 1 and follows directly on a close, so both rules would
  // refuse it if they applied.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "level 1" : "right after another closed");
    WaitForInterstitial();
    std::vector<bool> answers;
    Ads().ShowInterstitials(true, -1, [&](bool ok) { answers.push_back(ok); });
    ASSERT_EQ(Network().showing(), Showing::Interstitial);
    WatchAdvert();
    EXPECT_EQ(answers, std::vector<bool>{true});
  }
}

TEST_F(InterstitialsTest, NotLoadedOrFailingToShowAnswersNoAndLoadsNothingMore) {
  // Has to come before the start, which already requests the first load.
  Network().settings().latencySeconds = 5;  // the first load is still on its way
  StartWithAdverts(1);
  ASSERT_FALSE(Network().IsInterstitialReady());
  const int loads = Network().interstitialLoads();
  test::LogCapture log;
  std::vector<bool> answers;
  // A resume request skips the floor and the interval, so only the missing advert can cause the
  // no.
  Ads().ShowInterstitials(true, -1, [&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(log.Contains("====> Tidewell SDK: Interstitial Ad not ready"));
  EXPECT_FALSE(Ads().IsShowingAds());
  EXPECT_EQ(Network().interstitialLoads(), loads) << "the pending load goes on";

  // Lets the pending load finish; the load count taken above must still hold afterwards.
  WaitForInterstitial();
  Network().FailNextShow("the screen is busy");
  answers.clear();
  Ads().ShowInterstitials(true, -1, [&](bool ok) { answers.push_back(ok); });
  EXPECT_TRUE(Ads().IsShowingAds()) << "frozen from the show request";
  EXPECT_EQ(time::TimeScale(), 0);
  // The failure is reported on a later frame, so the game stays frozen from the request until then
  // and must be released by the failure.
  Frames(2);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(Ads().IsShowingAds());
  EXPECT_EQ(time::TimeScale(), 1);
  EXPECT_EQ(Network().interstitialLoads(), loads) << "a failed show requests no new load";
}

TEST_F(InterstitialsTest, TheTwentiethOpeningIsCountedAndTheTwentyFirstIsNot) {
  StartWithAdverts(1);
  // Starts one short of 20, so the first opening is the twentieth.
  store::SetInt("af_inters_displayed_times", 19);
  for (int opening = 20; opening <= 21; ++opening) {
    WaitForInterstitial();
    Ads().ShowInterstitials(true, -1, nullptr);
    WatchAdvert();
  }
  // The counter and the plain event go on past 20; only the numbered event stops.
  EXPECT_EQ(store::GetInt("af_inters_displayed_times", 0), 21);
  EXPECT_EQ(Sent("af_inters_displayed"), 2);
  EXPECT_EQ(Sent("af_inters_displayed_20_times"), 1);
  EXPECT_EQ(Sent("af_inters_displayed_21_times"), 0);
  EXPECT_TRUE(InOrder(AttributionEvents(), {"af_inters_ad_eligible", "af_inters_displayed",
                                            "af_inters_displayed_20_times", "af_inters_ad_eligible",
                                            "af_inters_displayed"}));
}

TEST_F(InterstitialsTest, FailedLoadsAreRetriedAfterTwoFourEightUpToSixtyFourSeconds) {
  // With no latency, the gap between two loads is the retry delay alone.
  Network().settings().latencySeconds = 0;
  // Eight failures and then a success make nine loads, hence eight gaps. The script must be in
  // place before mediation starts, as that uses up its first entry.
  Network().ScriptLoads(services::DesktopMediation::Format::Interstitial,
                        {false, false, false, false, false, false, false, false, true});
  StartLevel(1);
  StartMediation();  // asks for the first load
  const double step = 0.25;
  const std::vector<double> gaps =
      LoadGaps([&] { return Network().interstitialLoads(); }, 8, step, true);
  const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  ASSERT_EQ(gaps.size(), std::size(expected));
  for (size_t i = 0; i < gaps.size(); ++i) {
    EXPECT_GE(gaps[i], expected[i] - 1e-6) << i;
    // Loads are noticed only at a step's end, so a gap may look up to 0.25 s too long: the first
    // may lie between 2 and 2.25 s.
    EXPECT_LE(gaps[i], expected[i] + step + 1e-6) << i;
  }
  // The ninth load is requested but its success not yet delivered, so the count still stands at 8;
  // the next frames bring the result and the reset.
  EXPECT_EQ(Inter()._retryAttempt, 8);
  Frames(2);
  EXPECT_TRUE(Network().IsInterstitialReady());
  EXPECT_EQ(Inter()._retryAttempt, 0) << "a successful load resets the count";
}

}  // namespace
}  // namespace qm
