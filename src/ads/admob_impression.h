#pragma once
// The paid-impression report of the mobile-ads formats (collapsible banner, medium rectangle,
// app-open advert): the analytics event "ad_impression", resent with doubling waits while
// analytics is not ready, and the attribution revenue report, which is never delayed.
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/mobile_ads.h"
#include "platform/scene.h"

namespace qm::TidewellSDK {

/// One format's "ad_format" value and log lines.
struct AdMobImpressionFormat {
  const char* adFormat;
  const char* impressionLine;
  const char* readyLine;
  const char* notReadyLine;
  const char* revenueTag;  // the revenue line's opening, before ": Log adRevenue"
  bool catchErrors;        // an error ends the report with an error line
};

extern const AdMobImpressionFormat kCollapsibleBannerImpression;
extern const AdMobImpressionFormat kMrecImpression;
extern const AdMobImpressionFormat kAppOpenImpression;

/// The paid amount as the report gives it: micros / 1,000,000.
double PaidValue(const services::PaidEvent& paid);
/// A double as the reports write it: the shortest text that reads back the same value.
std::string ValueText(double value);

/// Sends the report of one paid event; a resend while analytics is not ready is a timed
/// sequence of `owner` (stopping the owner's sequences stops it).
void LogAdMobImpression(Component& owner, const AdMobImpressionFormat& format,
                        const services::PaidEvent& paid, const services::ResponseInfo& response);

}  // namespace qm::TidewellSDK
