// The paid-impression report of the mobile-ads formats: the value read from micros, the six
// parameters in order, the revenue report, and the resend loop while analytics is not ready.
#include <gtest/gtest.h>

#include "ads/ad_mob_banner.h"
#include "ads/admob_impression.h"
#include "ads/firebase_manager.h"
#include "ads/mrec.h"
#include "mobile_ads_fixture.h"

namespace qm {
namespace {

using services::BannerSlot;

// Follows a paid advert event from the amount in micros to the two records it leaves: a revenue
// report for attribution and an impression event for analytics. The tests trigger the payment
// themselves, then read both service files and the log back. The revenue report does not depend on
// analytics being ready; the impression event does, and is tried again after growing delays until
// it can be sent.
class AdMobImpressionTest : public test::MobileAdsTest {};

TEST_F(AdMobImpressionTest, MicrosReadAsCurrencyUnits) {
  const std::pair<int64_t, const char*> cases[] = {
      {12345, "0.012345"}, {1000000, "1"}, {480, "0.00048"}, {0, "0"}, {2500000, "2.5"}};
  // The text form drops trailing zeros and stays in plain decimals: 2500000 micros become 2.5, and
  // 480 become 0.00048.
  for (const auto& [micros, text] : cases) {
    const double value = TidewellSDK::PaidValue({micros, "USD"});
    EXPECT_DOUBLE_EQ(value, micros / 1e6) << micros;
    EXPECT_EQ(TidewellSDK::ValueText(value), text) << micros;
  }
}

TEST_F(AdMobImpressionTest, APaidEventOfEachFormatSendsSixParametersAndARevenueReport) {
  struct Case {
    const char* what;
    const char* adFormat;
    const char* revenueLine;
  };
  const Case cases[] = {
      {"collapsible banner", "collapsible_banner",
       "collapsible_banner: Log adRevenue - adSourceName Tidewell House Ads - value 0.012345 - "
       "currencyCode USD"},
      {"medium rectangle", "MREC",
       " MREC: Log adRevenue - adSourceName Tidewell House Ads - value 0.012345 - currencyCode "
       "USD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // Written before the services start, so the values are there when they are read at start-up.
    WriteRemote({{"is_mrec_admob", 1}});
    StartServices();
    ASSERT_TRUE(TidewellSDK::FirebaseManager::IsReady());
    // Showing an advert must not pay by itself here, or its event would be added to the one sent
    // below and the counts of 1 would fail.
    Network().SetPayOnImpression(false);
    const bool banner = std::string(c.adFormat) == "collapsible_banner";
    const BannerSlot slot = banner ? BannerSlot::CollapsibleBanner : BannerSlot::MediumRectangle;
    if (banner) {
      AdMobBanner::Instance()->canShow = true;
      JumpTo(100);
      AdMobBanner::Instance()->ReloadBanner();
    } else {
      CreateObject("Mrec").AddComponent<Mrec>().LoadAd("mrec-unit", services::AdPosition::Center);
    }
    Frames(60);  // loaded
    const services::ResponseInfo response = Network().BannerResponse(slot);
    ASSERT_FALSE(response.adSourceId.empty());
    test::LogCapture log;
    Network().Pay(slot, {12345, "USD"});

    auto impressions = Named(services::kAnalyticsFile, "ad_impression");
    ASSERT_EQ(impressions.size(), 1u);
    const auto& p = impressions[0]["parameters"];
    std::vector<std::string> keys;
    // Walks the parameters in stored order, so `Named` must return JSON that keeps insertion
    // order. A plain `nlohmann::json` sorts its keys and would put ad_format first.
    for (auto it = p.begin(); it != p.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                              "ad_format", "value", "currency"}));
    EXPECT_EQ(p["ad_platform"], "Admob");
    EXPECT_EQ(p["ad_source"], response.adSourceName);
    // The unit name field carries the id of the ad source, while `ad_source` above carries its
    // readable name.
    EXPECT_EQ(p["ad_unit_name"], response.adSourceId);
    EXPECT_EQ(p["ad_format"], c.adFormat);
    EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.012345);
    EXPECT_EQ(p["currency"], "USD");

    auto revenue = Named(services::kAttributionFile, "ad_revenue");
    ASSERT_EQ(revenue.size(), 1u);
    const auto& r = revenue[0]["parameters"];
    EXPECT_EQ(r["network"], response.adSourceName);
    EXPECT_EQ(r["network_type"], "admob");
    EXPECT_DOUBLE_EQ(r["revenue"].get<double>(), 0.012345);
    EXPECT_EQ(r["value"], "0.012345");
    EXPECT_EQ(r["ad_format"], c.adFormat);
    EXPECT_TRUE(log.Contains(c.revenueLine));
    EXPECT_TRUE(log.Contains(std::string(banner ? "" : " MREC") +
                             (banner ? "collapsible_banner" : "") +
                             ": Impression Data Value {value.GetType()} {value}"));
  }
}

TEST_F(AdMobImpressionTest, NotReadyTheEventIsResentAfterTwoFourEightSixteenSeconds) {
  // No analytics manager yet: the service is not ready.
  ASSERT_FALSE(TidewellSDK::FirebaseManager::IsReady());
  GameObject& owner = CreateObject("Owner");
  // The component serves as the owner passed with the report and loads no advert. The label in the
  // log comes from the impression kind, so it reads collapsible_banner although the owner is an
  // `Mrec`.
  Component& component = owner.AddComponent<Mrec>();
  test::LogCapture log;
  services::ResponseInfo response{"House", "house-1", "r1"};
  TidewellSDK::LogAdMobImpression(component, TidewellSDK::kCollapsibleBannerImpression,
                                  {12345, "USD"}, response);
  // Compared as it stands, braces included, so one string counts the lines of all the delays.
  const std::string notReady =
      "collapsible_banner: Firebase Not ready! resend collapsible_banner impression after "
      "{delay} seconds";
  // Revenue goes at once; the analytics event waits.
  EXPECT_EQ(Named(services::kAttributionFile, "ad_revenue").size(), 1u);
  // At each scaled time, how many not-ready lines have been written.
  const std::pair<double, int> marks[] = {{0, 1}, {1.9, 1},  {2, 2},  {5.9, 2},
                                          {6, 3}, {13.9, 3}, {14, 4}, {29.9, 4}};
  // The delays add up to checks at 0, 2, 6, 14 and 30 s, and most marks sit just before or right
  // on one of them. Frames are at most 0.1 s long and the last is shortened, so the clock lands on
  // the mark itself and not up to a frame past it.
  for (const auto& [at, lines] : marks) {
    while (time::Now() < at - 1e-9) runtime_->Frame(std::min(0.1, at - time::Now()));
    EXPECT_EQ(Count(log, notReady), lines) << "at " << at << " s";
  }
  EXPECT_TRUE(Named(services::kAnalyticsFile, "ad_impression").empty());
  // Analytics starts before the check at 30 s, which now sends the event.
  StartServices();
  ASSERT_TRUE(TidewellSDK::FirebaseManager::IsReady());
  // Becoming ready sends nothing by itself; the event stays with the wait already running until 30
  // s.
  EXPECT_TRUE(Named(services::kAnalyticsFile, "ad_impression").empty());
  while (time::Now() < 30 - 1e-9) runtime_->Frame(std::min(0.1, 30 - time::Now()));
  // The loop may stop a hair short of 30 s because of its tolerance, so one more frame makes sure
  // the check has run.
  Frames(1);
  EXPECT_EQ(Named(services::kAnalyticsFile, "ad_impression").size(), 1u);
  // Still four lines: the check at 30 s sent the event instead of reporting a fifth time.
  EXPECT_EQ(Count(log, notReady), 4);
  EXPECT_TRUE(
      log.Contains("collapsible_banner: Firebase ready! Send collapsible_banner impression"));
}

}  // namespace
}  // namespace qm
