#pragma once
// The mobile-ads network: collapsible banner, medium rectangle and app-open adverts.
#include <cstdint>
#include <functional>
#include <string>

namespace qm::services {

enum class MobileAdFormat { CollapsibleBanner, MediumRectangle, AppOpen };

/// A paid event: value in micros of the currency (12,345 micros are 0.012345).
struct PaidEvent {
  int64_t valueMicros = 0;
  std::string currency = "USD";
};

struct MobileAdListener {
  std::function<void()> onLoaded;
  std::function<void(const std::string& error)> onLoadFailed;
  std::function<void()> onOpened;
  std::function<void()> onClosed;
  std::function<void()> onClicked;
  std::function<void(const PaidEvent&)> onPaid;
};

class MobileAds {
 public:
  virtual ~MobileAds() = default;
  virtual void Init(std::function<void()> done) = 0;
  virtual void Load(MobileAdFormat format, const std::string& unitId,
                    MobileAdListener listener) = 0;
  virtual void Show(MobileAdFormat format) = 0;
  virtual void Hide(MobileAdFormat format) = 0;
};

/// The run's service (a silent one when none is installed).
MobileAds& MobileAdsService();

}  // namespace qm::services
