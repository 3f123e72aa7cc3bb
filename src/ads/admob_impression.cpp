/*
 * Turns one paid notice into an analytics event and an attribution revenue report.
 * LogAdMobImpression decides whether exceptions are caught, and Report collects the values and
 * feeds both services. When analytics is not ready, only the event moves into a waiting sequence
 * on the owner; the revenue report goes out in the same call.
 */
#include "ads/admob_impression.h"

#include <charconv>
#include <exception>
#include <map>

#include "ads/firebase_manager.h"
#include "ads/tw_utils.h"
#include "platform/attribution.h"

namespace qm::TidewellSDK {
namespace {

using services::EventParameter;
using Parameters = std::vector<EventParameter>;

// The attribution service's name for the mobile-ads network.
constexpr const char* kAdMobNetworkType = "admob";

// Replaces the first {0}, {1} and {2} in turn and skips a mark that is absent. "{0} - {1}" with a
// = "x" and b = "2" gives "x - 2", and c goes unused.
std::string Fill(std::string text, const std::string& a, const std::string& b,
                 const std::string& c) {
  const std::string marks[3] = {"{0}", "{1}", "{2}"};
  const std::string* values[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i)
    if (size_t at = text.find(marks[i]); at != std::string::npos)
      text.replace(at, marks[i].size(), *values[i]);
  return text;
}

void SendImpression(const AdMobImpressionFormat& format, const Parameters& parameters) {
  TW_Utils::Log(format.readyLine);
  services::AnalyticsService().LogEvent("ad_impression", parameters);
}

// The parameters are taken by value because Report has returned by the time the wait ends. The
// format stays a reference, so it must outlive the sequence, as the constants below do.
Sequence SendFirebaseImpression(const AdMobImpressionFormat& format, Parameters parameters,
                                double delay) {
  // Waits 2, 4, 8 ... seconds until analytics is ready; the line carries "{delay}" as is.
  for (;;) {
    TW_Utils::Log(format.notReadyLine);
    co_await WaitSeconds(delay);
    // Checked only after a wait: starting from a delay of 2, the checks come after 2, 6 and 14
    // seconds of waiting in total. There is no upper limit; the loop ends on success or when the
    // owner's sequences are stopped.
    if (FirebaseManager::IsReady()) {
      SendImpression(format, parameters);
      co_return;
    }
    delay *= 2;
  }
}

void Report(Component& owner, const AdMobImpressionFormat& format, const services::PaidEvent& paid,
            const services::ResponseInfo& response) {
  const double value = PaidValue(paid);
  const std::string& sourceId = response.adSourceId;
  const std::string& sourceName = response.adSourceName;
  TW_Utils::Log(format.impressionLine);
  Parameters parameters = {EventParameter::Text("ad_platform", "Admob"),
                           EventParameter::Text("ad_source", sourceName),
                           EventParameter::Text("ad_unit_name", sourceId),
                           EventParameter::Text("ad_format", format.adFormat),
                           EventParameter::Number("value", value),
                           EventParameter::Text("currency", paid.currency)};
  if (FirebaseManager::IsReady())
    SendImpression(format, parameters);
  else
    owner.StartSequence(SendFirebaseImpression(format, parameters, 2));
  // The attribution extras are text, so the amount goes through ValueText here, while the
  // analytics event above carries it as a number.
  const std::map<std::string, std::string> extra = {
      {"ad_platform", "Admob"},       {"ad_source", sourceName},   {"ad_unit_name", sourceId},
      {"ad_format", format.adFormat}, {"value", ValueText(value)}, {"currency", paid.currency}};
  services::AttributionService().LogAdRevenue(sourceName, kAdMobNetworkType, value, paid.currency,
                                              extra);
  TW_Utils::Log(Fill(std::string(format.revenueTag) +
                         ": Log adRevenue - adSourceName {0} - value {1} - currencyCode {2}",
                     sourceName, ValueText(value), paid.currency));
}

}  // namespace

// Only the line built from revenueTag passes through Fill; braces in the other lines are logged
// literally.
const AdMobImpressionFormat kCollapsibleBannerImpression = {
    "collapsible_banner",
    "collapsible_banner: Impression Data Value {value.GetType()} {value}",
    "collapsible_banner: Firebase ready! Send collapsible_banner impression",
    "collapsible_banner: Firebase Not ready! resend collapsible_banner impression after {delay} "
    "seconds",
    "collapsible_banner",
    true};
const AdMobImpressionFormat kMrecImpression = {
    "MREC",
    " MREC: Impression Data Value {value.GetType()} {value}",
    " MREC: Firebase ready! Send MREC impression",
    " MREC: Firebase Not ready! resend MREC impression after {delay} seconds",
    " MREC",
    false};
const AdMobImpressionFormat kAppOpenImpression = {
    "Open Ads",
    " AOA: Impression Data Value {value.GetType()} {value}",
    " AOA: Firebase ready! SendAOA impression",
    " AOA: Firebase Not ready! resend AOA impression after {delay} seconds",
    " AOA",
    false};

double PaidValue(const services::PaidEvent& paid) {
  // For example 2500 micros give 0.0025; the divisor is a double, so the fraction is kept.
  return static_cast<double>(paid.valueMicros) / 1000000.0;
}

std::string ValueText(double value) {
  char buffer[64];
  // to_chars writes no closing zero, so the string is built from the range up to end. 0.0025 gives
  // "0.0025", while 0.00001 gives the shorter "1e-05".
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

void LogAdMobImpression(Component& owner, const AdMobImpressionFormat& format,
                        const services::PaidEvent& paid, const services::ResponseInfo& response) {
  // Without catchErrors an exception travels on to whoever raised the paid notice.
  if (!format.catchErrors) {
    Report(owner, format, paid, response);
    return;
  }
  // Covers what runs before Report returns. A resend that resumes after its wait is outside this
  // block, and an event already sent stays sent if a later step throws.
  try {
    Report(owner, format, paid, response);
  } catch (const std::exception& e) {
    TW_Utils::Log(std::string("log ad impression ") + format.adFormat + " error", LogKind::Error);
    TW_Utils::Log(e.what(), LogKind::Error);
  }
}

}  // namespace qm::TidewellSDK
