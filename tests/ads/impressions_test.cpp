// Paid impressions: the analytics event and the revenue report, the queue kept until
// analytics is ready, and notices arriving from the network's own thread.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "ads/firebase_manager.h"
#include "ads/mediation_manager.h"
#include "ads/retry_delay.h"
#include "services/desktop_mediation.h"
#include "services/desktop_services.h"
#include "support/game_fixture.h"
#include "support/json_lines.h"

namespace qm {
namespace {

using TidewellSDK::FirebaseManager;

// Sends paid-impression notices to the advert manager, directly or through the desktop network's
// listener, and reads back what reached the analytics and attribution files. Paid builds a notice,
// Records parses one file, and Impressions keeps only its ad_impression entries. StartLevel with
// false leaves analytics not ready, so notices wait in the manager's queue until a frame runs. The
// threaded tests join or flush before reading, because the counts are settled only then.
class ImpressionsTest : public test::GameTest {
 protected:
  // ordered_json keeps the keys as they stand in the file. A plain nlohmann::json sorts them by
  // name, which would defeat the check on parameter order.
  std::vector<nlohmann::ordered_json> Records(const char* file) {
    return test::ReadJsonLines(data_.path() / file);
  }
  std::vector<nlohmann::ordered_json> Impressions() {
    std::vector<nlohmann::ordered_json> out;
    for (auto& r : Records(services::kAnalyticsFile))
      if (r["name"] == "ad_impression") out.push_back(r);
    return out;
  }
  // The instance name and the id differ on purpose: the name must come out as ad_unit_name in
  // analytics and the id as ad_unit in the revenue report.
  static services::Impression Paid(double revenue, std::string instance = "inst") {
    services::Impression i;
    i.adNetwork = "house";
    i.instanceName = std::move(instance);
    i.instanceId = "42";
    i.adUnit = "interstitial";
    i.revenue = revenue;
    return i;
  }
};

TEST_F(ImpressionsTest, AnImpressionSendsSixParametersInOrderAndARevenueReport) {
  StartLevel(1);
  Ads().ImpressionDataReadyEvent(Paid(0.012345));
  auto impressions = Impressions();
  ASSERT_EQ(impressions.size(), 1u);
  std::vector<std::string> keys;
  // Collecting the keys by iteration lets one vector comparison check both which parameters are
  // sent and their order.
  for (auto it = impressions[0]["parameters"].begin(); it != impressions[0]["parameters"].end();
       ++it)
    keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                            "currency", "value"}));
  EXPECT_EQ(impressions[0]["parameters"]["ad_source"], "house");
  EXPECT_EQ(impressions[0]["parameters"]["ad_unit_name"], "inst");
  EXPECT_DOUBLE_EQ(impressions[0]["parameters"]["value"].get<double>(), 0.012345);
  auto attribution = Records(services::kAttributionFile);
  // Stops the test here if nothing was written, since back() on an empty vector is undefined.
  ASSERT_FALSE(attribution.empty());
  EXPECT_EQ(attribution.back()["name"], "ad_revenue");
  EXPECT_EQ(attribution.back()["parameters"]["ad_unit"], "42");

  // No revenue in the notice: no report of either kind.
  services::Impression unpaid = Paid(0);
  // Paid(0) still holds a revenue of zero; reset makes it absent, which is the case under test.
  unpaid.revenue.reset();
  Ads().ImpressionDataReadyEvent(unpaid);
  EXPECT_EQ(Impressions().size(), 1u);
  // The vector was read before the unpaid notice, so an equal size means that no report was added.
  EXPECT_EQ(Records(services::kAttributionFile).size(), attribution.size());
}

TEST_F(ImpressionsTest, TheRevenueLineWritesTheRevenueInFull) {
  StartLevel(1);
  struct Case {
    double revenue;
    const char* text;
  };
  // Six fixed decimals would write the smallest as 0.000000 and pad the others.
  for (const Case& c : {Case{0.012345, "0.012345"}, Case{0.01499, "0.01499"}, Case{4e-07, "4e-07"},
                        Case{1.5, "1.5"}}) {
    SCOPED_TRACE(c.text);
    test::LogCapture log;
    Ads().ImpressionDataReadyEvent(Paid(c.revenue));
    // The match runs on past the number into the currency, so a padded 1.500000 would not pass for
    // 1.5.
    EXPECT_TRUE(
        log.Contains("====> Tidewell SDK: ==> Log ads revenue: NetworkName: house - "
                     "NetworkType: ironsource - Revenue: " +
                     std::string(c.text) + " - Currency: USD - Dictionary: {ad_unit: 42}"));
  }
}

TEST_F(ImpressionsTest, ImpressionsBeforeAnalyticsIsReadyAreSentFirstOnceItIs) {
  StartLevel(1, false);
  ASSERT_FALSE(FirebaseManager::IsReady());
  Ads().ImpressionDataReadyEvent(Paid(0.1, "early-1"));
  Ads().ImpressionDataReadyEvent(Paid(0.2, "early-2"));
  EXPECT_EQ(Ads().queuedImpressions(), 2u);
  EXPECT_TRUE(Impressions().empty());
  // One frame is enough both to make analytics ready and to empty the queue.
  Frames(1);
  ASSERT_TRUE(FirebaseManager::IsReady());
  EXPECT_EQ(Ads().queuedImpressions(), 0u);
  // Arrives with the queue already empty, so it must land behind the two early ones.
  Ads().ImpressionDataReadyEvent(Paid(0.3, "late"));
  auto impressions = Impressions();
  ASSERT_EQ(impressions.size(), 3u);
  EXPECT_EQ(impressions[0]["parameters"]["ad_unit_name"], "early-1");
  EXPECT_EQ(impressions[1]["parameters"]["ad_unit_name"], "early-2");
  EXPECT_EQ(impressions[2]["parameters"]["ad_unit_name"], "late");
}

TEST_F(ImpressionsTest, NoticesFromOtherThreadsAcrossReadinessAreEachSentOnce) {
  StartLevel(1, false);
  MediationManager& ads = Ads();
  constexpr int kThreads = 3, kEach = 100;
  std::vector<std::thread> threads;
  // The thread number is captured by value because the loop changes it; the manager can be
  // captured by reference because the threads are joined before the test ends.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&ads, t] {
      for (int i = 0; i < kEach; ++i)
        ads.ImpressionDataReadyEvent(Paid(0.001, std::to_string(t) + ":" + std::to_string(i)));
    });
  Frames(1);  // analytics becomes ready while the notices arrive
  for (auto& th : threads) th.join();
  // No frame runs after the join, so a notice that arrives around the change to ready must not be
  // left waiting for another one.
  EXPECT_EQ(ads.queuedImpressions(), 0u);
  auto impressions = Impressions();
  // 3 threads with 100 notices each give 300: a lost notice makes it fewer, one sent twice makes
  // it more.
  ASSERT_EQ(impressions.size(), static_cast<size_t>(kThreads * kEach));
  // Each thread's notices keep their order.
  std::vector<int> next(kThreads, 0);
  // Threads may interleave freely, so each has its own expected index. For "2:17" the part before
  // the colon selects next[2], which must be 17 by then.
  for (auto& r : impressions) {
    const std::string name = r["parameters"]["ad_unit_name"];
    const int t = std::stoi(name.substr(0, name.find(':')));
    EXPECT_EQ(name, std::to_string(t) + ":" + std::to_string(next[t]));
    ++next[t];
  }
}

TEST_F(ImpressionsTest, TheNetworksOwnThreadQueuesWhileTheMainThreadDrains) {
  StartLevel(1, false);
  MediationManager& ads = Ads();
  services::DesktopMediation& network = Network();
  network.SetImpressionListener(
      [&ads](const services::Impression& i) { ads.ImpressionDataReadyEvent(i); });
  constexpr int kCount = 200;
  for (int i = 0; i < kCount; ++i) {
    network.PostImpression(Paid(0.001, "n" + std::to_string(i)));
    // The frame runs after n100 is posted, which leaves n101 to n199 to arrive once it is over.
    if (i == kCount / 2) Frames(1);  // analytics becomes ready while notices still arrive
  }
  // Posted notices may still be on their way to the listener, so the file is read only after this.
  network.FlushImpressions();
  EXPECT_EQ(ads.queuedImpressions(), 0u);
  auto impressions = Impressions();
  ASSERT_EQ(impressions.size(), static_cast<size_t>(kCount));
  // All notices come from one source here, so the whole sequence must match, across the switch
  // from queued to direct sending too.
  for (int i = 0; i < kCount; ++i)
    EXPECT_EQ(impressions[i]["parameters"]["ad_unit_name"], "n" + std::to_string(i));
}

TEST(RetryDelayTest, DoublesFromTwoSecondsUpToSixtyFour) {
  // The expected delay is 2 to the power of the failure count, with the exponent held at 6: 3
  // failures give 8 s, while 7 and 50 both give 64 s.
  const std::pair<int, double> cases[] = {{1, 2},  {2, 4},  {3, 8},  {4, 16},
                                          {5, 32}, {6, 64}, {7, 64}, {50, 64}};
  for (const auto& [failures, seconds] : cases)
    EXPECT_EQ(TidewellSDK::RetryDelaySeconds(failures), seconds) << failures;
}

}  // namespace
}  // namespace qm
