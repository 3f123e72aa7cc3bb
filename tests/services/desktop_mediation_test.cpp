// The mediation network's desktop stand-in: seeded fills, loads answered after the latency
// in real time, the house advert's countdown and close button, the order of the reward and
// close notices, the banner strip, and paid impressions on a thread of the network's own.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/device/desktop_device.h"
#include "engine/setup/setup.h"
#include "platform/input.h"
#include "platform/time.h"
#include "services/desktop_mediation.h"
#include "support/runtime_fixture.h"

namespace qm::services {
namespace {

using Showing = DesktopMediation::Showing;

// Exercises the desktop mediation network by running engine frames and reading back the notices it
// sends. Make builds a network whose two listeners write into one shared list, heard, so a test
// can check the order of notices across advert kinds. The tests run at least one Frame after a
// request, even at zero latency, before they look for its answer. Impressions travel on a separate
// thread, and FlushImpressions settles them before the totals are compared.
class DesktopMediationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RuntimeOptions options;
    options.dataDir = data_.path();
    runtime_ = CreateEngineRuntime(options);
  }
  void TearDown() override {
    input::InjectPointerUp({0, 0});
    network_.reset();
    runtime_.reset();
  }
  // The new network is built before the assignment destroys the old one, so a reference from an
  // earlier Make dangles once this returns. The listeners go in before Init so that no notice is
  // missed. heard is not cleared here: notices of an earlier network stay in it until the test
  // clears them.
  DesktopMediation& Make(MediationSettings settings = {}, bool adsEnabled = true) {
    network_ = std::make_unique<DesktopMediation>(settings, adsEnabled);
    network_->SetInterstitialListener(InterstitialHeard());
    network_->SetRewardedListener(RewardedHeard());
    network_->Init("key");
    return *network_;
  }
  void Seconds(double s) {
    // The small allowance in end keeps a sum of frame steps that lands a rounding error short of
    // the target from costing one more frame. With s at 0 no frame runs.
    const double end = time::RealNow() + s - 1e-9;
    while (time::RealNow() < end) runtime_->Frame();
  }
  InterstitialListener InterstitialHeard() {
    InterstitialListener l;
    l.onReady = [this](const AdInfo&) { heard.push_back("ready"); };
    l.onLoadFailed = [this](const std::string& e) { heard.push_back("load failed: " + e); };
    l.onOpened = [this](const AdInfo&) { heard.push_back("opened"); };
    l.onClicked = [this](const AdInfo&) { heard.push_back("clicked"); };
    l.onShowSucceeded = [this](const AdInfo&) { heard.push_back("show succeeded"); };
    l.onShowFailed = [this](const std::string& e, const AdInfo&) {
      heard.push_back("show failed: " + e);
    };
    l.onClosed = [this](const AdInfo&) { heard.push_back("closed"); };
    return l;
  }
  RewardedListener RewardedHeard() {
    RewardedListener l;
    l.onOpened = [this](const AdInfo&) { heard.push_back("rewarded opened"); };
    l.onClosed = [this](const AdInfo&) { heard.push_back("rewarded closed"); };
    l.onAvailable = [this](const AdInfo&) { heard.push_back("available"); };
    l.onUnavailable = [this] { heard.push_back("unavailable"); };
    l.onRewarded = [this](const std::string&, const AdInfo&) { heard.push_back("rewarded"); };
    return l;
  }
  std::vector<std::string> heard;
  test::TempDir data_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<DesktopMediation> network_;
};

TEST_F(DesktopMediationTest, FillsFollowTheRateAndTheSeedRepeatsThem) {
  // A call makes a fresh network, so the generator starts again from the seed and entry i of the
  // result is the outcome of load i.
  auto draws = [&](double rate, unsigned seed) {
    MediationSettings s;
    s.fillRate = rate;
    s.seed = seed;
    s.latencySeconds = 0;
    DesktopMediation& network = Make(s);
    std::vector<bool> filled;
    for (int i = 0; i < 40; ++i) {
      heard.clear();
      network.LoadInterstitial();
      runtime_->Frame();
      filled.push_back(network.IsInterstitialReady());
      // A filled advert has to be shown and closed before the next load, or the following check
      // would see the old one still ready. The extra 0.1 s takes the wait past the countdown,
      // before which Close refuses.
      if (network.IsInterstitialReady()) {
        network.ShowInterstitial();
        Seconds(s.interstitialSeconds + 0.1);
        network.Close();
        runtime_->Frame();
      }
    }
    return filled;
  };
  const std::vector<bool> half = draws(0.5, 7);
  // At a rate of 0.5 about 20 of the 40 loads should fill; the bounds accept 9 to 31. The seed is
  // fixed, so the count does not vary from run to run.
  const int filled = static_cast<int>(std::count(half.begin(), half.end(), true));
  EXPECT_GT(filled, 8);
  EXPECT_LT(filled, 32);
  EXPECT_EQ(draws(0.5, 7), half) << "the same seed gives the same fills";
  const std::vector<bool> none = draws(0, 7);
  EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
  const std::vector<bool> all = draws(1, 7);
  EXPECT_EQ(std::count(all.begin(), all.end(), true), 40);
}

TEST_F(DesktopMediationTest, LoadsAnswerAfterTheLatencyInRealTimeAndNoAdsLoadsNothing) {
  MediationSettings s;
  s.latencySeconds = 1;
  DesktopMediation& network = Make(s);
  time::SetTimeScale(0);  // frozen game time does not hold the network back
  network.LoadInterstitial();
  Seconds(0.9);
  EXPECT_FALSE(network.IsInterstitialReady());
  Seconds(0.2);
  EXPECT_TRUE(network.IsInterstitialReady());
  // The test never asks for a rewarded advert: the network loads one by itself.
  EXPECT_TRUE(network.IsRewardedAvailable());
  time::SetTimeScale(1);

  DesktopMediation& off = Make(s, /*adsEnabled=*/false);
  heard.clear();
  off.LoadInterstitial();
  Seconds(1.1);
  EXPECT_FALSE(off.IsInterstitialReady());
  EXPECT_FALSE(off.IsRewardedAvailable());
  // A switched-off network still answers the load, with a failure, so a caller is not left
  // waiting.
  EXPECT_NE(std::find(heard.begin(), heard.end(),
                      "load failed: adverts are switched off for this run (--no-ads)"),
            heard.end());
}

TEST_F(DesktopMediationTest, AnInterstitialClosesOnlyAfterItsCountdownAndNotWhileInTheBackground) {
  MediationSettings s;
  s.latencySeconds = 0;
  s.interstitialSeconds = 3;
  DesktopMediation& network = Make(s);
  network.LoadInterstitial();
  runtime_->Frame();
  heard.clear();
  network.ShowInterstitial();
  runtime_->Frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "show succeeded"}));
  // About 1 s of the 3 passes here, the 5 s without focus count for nothing, and the last 2.1 s
  // cover the 2 s left.
  Seconds(1);
  EXPECT_FALSE(network.Close()) << "still counting down";
  device::Desktop()->SetFocus(false);
  Seconds(5);
  EXPECT_NEAR(network.countdownLeft(), 2, 0.05) << "the countdown waits for the player";
  device::Desktop()->SetFocus(true);
  Seconds(2.1);
  EXPECT_TRUE(network.Close());
  runtime_->Frame();
  EXPECT_EQ(heard.back(), "closed");
  EXPECT_EQ(network.showing(), Showing::None);
  EXPECT_FALSE(network.IsInterstitialReady()) << "a shown advert is used up";
  // Unlike a rewarded advert, an interstitial is not reloaded by itself, so a second show without
  // a load ends in a failure notice.
  network.ShowInterstitial();
  runtime_->Frame();
  EXPECT_EQ(heard.back(), "show failed: no interstitial is loaded");
}

TEST_F(DesktopMediationTest, ARewardedAdvertRewardsOnlyAfterItsCountdownInTheSetOrder) {
  struct Case {
    const char* what;
    bool rewardBeforeClose;
    double watched;
    std::vector<std::string> afterClose;
  };
  // The rows set 5.1 s or 2 s of watching against a 5 s countdown, so only the first two earn the
  // reward.
  const Case cases[] = {
      {"watched, reward first", true, 5.1, {"rewarded", "rewarded closed"}},
      {"watched, close first", false, 5.1, {"rewarded closed", "rewarded"}},
      {"closed after 2 s", true, 2, {"rewarded closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MediationSettings s;
    s.latencySeconds = 0;
    s.rewardedSeconds = 5;
    s.rewardBeforeClose = c.rewardBeforeClose;
    DesktopMediation& network = Make(s);
    runtime_->Frame();
    ASSERT_TRUE(network.IsRewardedAvailable());
    network.ShowRewarded();
    Seconds(c.watched);
    // Cleared after the watching and before the close, so endings can only hold what the close
    // brought about: a reward sent at the end of the countdown would be missing from it and fail
    // the row.
    heard.clear();
    EXPECT_TRUE(network.Close()) << "a rewarded advert may be closed at any time";
    for (int i = 0; i < 3; ++i) runtime_->Frame();
    std::vector<std::string> endings;
    for (const std::string& h : heard)
      if (h == "rewarded" || h == "rewarded closed") endings.push_back(h);
    EXPECT_EQ(endings, c.afterClose);
    EXPECT_TRUE(network.IsRewardedAvailable()) << "the next one is loaded by itself";
  }
}

TEST_F(DesktopMediationTest, TheCardsCloseButtonTakesAPointerPressAndTheBackdropTakesTheRest) {
  MediationSettings s;
  s.latencySeconds = 0;
  s.rewardedSeconds = 1;
  DesktopMediation& network = Make(s);
  runtime_->Frame();
  network.ShowRewarded();
  runtime_->Frame();
  // A press beside the card lands on the backdrop: nothing happens.
  input::InjectPointerDown({40, 1880});
  input::InjectPointerUp({40, 1880});
  runtime_->Frame();
  EXPECT_EQ(network.showing(), Showing::Rewarded);
  Seconds(1.1);
  // This point lies on the card's close button. Press and release are both injected before the
  // next frame and must still count as a click.
  input::InjectPointerDown({900, 380});
  input::InjectPointerUp({900, 380});
  for (int i = 0; i < 3; ++i) runtime_->Frame();
  EXPECT_EQ(network.showing(), Showing::None);
  EXPECT_NE(std::find(heard.begin(), heard.end(), "rewarded"), heard.end());
}

TEST_F(DesktopMediationTest, TheBannerStripShowsOnceLoadedAndPaysOncePerLoad) {
  MediationSettings s;
  s.latencySeconds = 0.5;
  DesktopMediation& network = Make(s);
  std::atomic<int> paid{0};
  network.SetImpressionListener([&](const Impression& i) {
    if (i.adUnit == "banner") ++paid;
  });
  network.LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
  // The request is remembered: the strip appears when the load answers, without a second call.
  network.DisplayBanner();
  EXPECT_FALSE(network.bannerShown()) << "nothing to show before the load answers";
  Seconds(0.6);
  EXPECT_TRUE(network.bannerShown());
  network.HideBanner();
  EXPECT_FALSE(network.bannerShown());
  network.DisplayBanner();
  network.FlushImpressions();
  EXPECT_EQ(paid.load(), 1) << "shown again, the same banner pays no second time";
  network.LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
  Seconds(0.6);
  network.FlushImpressions();
  EXPECT_EQ(paid.load(), 2);
}

TEST_F(DesktopMediationTest, PaidImpressionsArriveOnTheNetworksOwnThreadInOrder) {
  MediationSettings s;
  s.latencySeconds = 0;
  s.revenuePerImpression = 0.02;
  DesktopMediation& network = Make(s);
  std::mutex m;
  std::vector<std::thread::id> threads;
  std::vector<std::string> units;
  std::vector<double> revenue;
  network.SetImpressionListener([&](const Impression& i) {
    std::lock_guard lock(m);
    threads.push_back(std::this_thread::get_id());
    units.push_back(i.adUnit);
    // A missing revenue becomes -1, which the lower bound below rejects.
    revenue.push_back(i.revenue.value_or(-1));
  });
  network.LoadInterstitial();
  runtime_->Frame();
  network.ShowInterstitial();
  runtime_->Frame();
  network.ShowRewarded();  // refused: another advert is on screen
  // This must outlast the default interstitialSeconds; otherwise Close refuses and the second
  // ShowRewarded is turned down like the first.
  Seconds(3.1);
  network.Close();
  runtime_->Frame();
  network.ShowRewarded();
  runtime_->Frame();
  network.FlushImpressions();
  std::lock_guard lock(m);
  EXPECT_EQ(units, (std::vector<std::string>{"interstitial", "rewarded_video"}));
  for (std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
  // With 0.02 set per impression the amount may vary by half either way, which gives 0.01 to 0.03.
  for (double r : revenue) {
    EXPECT_GE(r, 0.01);
    EXPECT_LE(r, 0.03);
  }
}

TEST_F(DesktopMediationTest, AReplacedImpressionListenerIsNoLongerCalled) {
  DesktopMediation& network = Make();
  std::atomic<int> calls{0};
  network.SetImpressionListener([&](const Impression&) { ++calls; });
  for (int i = 0; i < 50; ++i) network.PostImpression({});
  // Replacing the listener has to wait for a call already running on the other thread, or calls
  // could still rise after seen is read. How many of the 50 got through by then, from 0 to 50,
  // does not matter.
  network.SetImpressionListener(nullptr);
  const int seen = calls.load();
  for (int i = 0; i < 50; ++i) network.PostImpression({});
  network.FlushImpressions();
  EXPECT_EQ(calls.load(), seen) << "nothing runs the old listener once it is replaced";
}

}  // namespace
}  // namespace qm::services
