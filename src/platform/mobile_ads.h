#pragma once
// The mobile-ads network: banner views (the collapsible banner and the medium rectangle),
// app-open adverts, paid events and the application's foreground and background notices.
// Every notice and answer arrives on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace qm::services {

/// The two banner views the game uses; each has at most one view at a time.
enum class BannerSlot { CollapsibleBanner, MediumRectangle };
enum class AdPosition { Top, Bottom, Center };
enum class AppState { Background, Foreground };

/// "Top", "Bottom", "Center".
const char* AdPositionName(AdPosition position);
/// "Background", "Foreground".
const char* AppStateName(AppState state);

/// A paid event: value in micros of the currency (12,345 micros are 0.012345).
struct PaidEvent {
  int64_t valueMicros = 0;
  std::string currency = "USD";
};

/// What the network tells about the adapter that served the loaded advert.
struct ResponseInfo {
  std::string adSourceName;
  std::string adSourceId;
  std::string responseId;
  /// A one-line description for log lines.
  std::string ToString() const;
};

/// Notices of one banner view or app-open advert.
struct MobileAdListener {
  std::function<void()> onLoaded;                              // banner views only
  std::function<void(const std::string& error)> onLoadFailed;  // banner views only
  std::function<void(const PaidEvent&)> onPaid;
  std::function<void()> onImpression;
  std::function<void()> onClicked;
  std::function<void()> onOpened;                              // full-screen content opened
  std::function<void()> onClosed;                              // full-screen content closed
  std::function<void(const std::string& error)> onShowFailed;  // app-open adverts only
};

class MobileAds {
 public:
  virtual ~MobileAds() = default;
  /// Starts the network; `done` is called once it is ready.
  virtual void Init(std::function<void()> done) = 0;
  /// Foreground and background notices; the current state is reported soon after.
  virtual void SetAppStateListener(std::function<void(AppState)> listener) = 0;

  /// Creates the slot's view (replacing any) with the unit, position and notices. A view
  /// shows its advert once one is loaded, unless it is hidden.
  virtual void CreateBannerView(BannerSlot slot, const std::string& unitId, AdPosition position,
                                MobileAdListener listener) = 0;
  virtual bool HasBannerView(BannerSlot slot) const = 0;
  /// Loads a request with these text extras into the slot's view.
  virtual void LoadBanner(BannerSlot slot, const std::map<std::string, std::string>& extras) = 0;
  virtual void HideBanner(BannerSlot slot) = 0;
  virtual void DestroyBannerView(BannerSlot slot) = 0;
  virtual ResponseInfo BannerResponse(BannerSlot slot) const = 0;

  /// Loads one app-open advert; `done` gets "" when one is held, else the error.
  virtual void LoadAppOpen(const std::string& unitId,
                           std::function<void(const std::string& error)> done) = 0;
  /// The held app-open advert's notices.
  virtual void SetAppOpenListener(MobileAdListener listener) = 0;
  virtual bool AppOpenCanShow() const = 0;
  virtual void ShowAppOpen() = 0;
  virtual void DestroyAppOpen() = 0;
  virtual ResponseInfo AppOpenResponse() const = 0;
};

/// The run's service (a silent one when none is installed).
MobileAds& MobileAdsService();

}  // namespace qm::services
