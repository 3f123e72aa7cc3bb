// Rewarded adverts: what the caller hears for each order of the reward and close notices, a
// second request before any notice, and the no-advert answer with its toast.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"

namespace qm {
namespace {

class RewardedTest : public test::AdsTest {};

TEST_F(RewardedTest, TheCallerHearsTheRewardOnceWhicheverNoticeComesFirst) {
  struct Case {
    const char* what;
    bool rewardBeforeClose;
    bool watchedToTheEnd;
    std::vector<bool> answers;
  };
  const Case cases[] = {
      {"reward, then close: true once", true, true, {true}},
      {"close, then reward: false, then true", false, true, {false, true}},
      {"closed before the countdown ran out: false only", true, false, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runtime_.reset();
    SetUp();
    Network().settings().rewardBeforeClose = c.rewardBeforeClose;
    StartWithAdverts(1);
    WaitForRewarded();
    const int displayed = Sent("af_rewarded_ad_displayed");
    std::vector<bool> answers;
    Ads().ShowRewarded([&](bool ok) { answers.push_back(ok); });
    ASSERT_EQ(Network().showing(), Showing::Rewarded);
    EXPECT_EQ(time::TimeScale(), 0);
    if (c.watchedToTheEnd) {
      WatchAdvert();
    } else {
      RunSeconds(1);
      EXPECT_TRUE(Network().Close());
      Frames(3);
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_FALSE(Ads().IsShowingAds());
    EXPECT_EQ(time::TimeScale(), 1);
    EXPECT_EQ(Sent("af_rewarded_ad_displayed") - displayed, 1);
  }
}

TEST_F(RewardedTest, OnlyTheSecondOfTwoRequestsBeforeAnyNoticeIsAnswered) {
  StartWithAdverts(1);
  WaitForRewarded();
  std::vector<bool> first, second;
  Ads().ShowRewarded([&](bool ok) { first.push_back(ok); });
  Ads().ShowRewarded([&](bool ok) { second.push_back(ok); });
  WatchAdvert();
  EXPECT_TRUE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_TRUE(second.back()) << "the reward goes to the waiting request";
  EXPECT_EQ(std::count(second.begin(), second.end(), true), 1);
}

TEST_F(RewardedTest, NoAdvertShowsTheToastAndTheSameCallerHearsALaterClose) {
  StartWithAdverts(1);
  WaitForRewarded();
  Frames(40);  // the start-up's toast rate limit has passed
  std::vector<bool> watching;
  Ads().ShowRewarded([&](bool ok) { watching.push_back(ok); });
  ASSERT_EQ(Network().showing(), Showing::Rewarded);
  // A second request while the only advert is on screen: none is available.
  test::LogCapture log;
  std::vector<bool> late;
  Ads().ShowRewarded([&](bool ok) { late.push_back(ok); });
  EXPECT_EQ(late, std::vector<bool>{false});
  EXPECT_TRUE(log.Contains("====> Tidewell SDK: Rewarded Ad not ready"));
  Frames(2);
  EXPECT_TRUE(ToastShown());
  // The advert is closed early: the close notice finds the late request's callback.
  EXPECT_TRUE(Network().Close());
  Frames(3);
  EXPECT_EQ(late, (std::vector<bool>{false, false}));
  EXPECT_TRUE(watching.empty());
}

}  // namespace
}  // namespace qm
