#pragma once
// The desktop stand-in of the mobile-ads network. Loads answer after the settings' latency
// (real time, in the engine's frame) and fill by the settings' fill rate from a seeded
// generator; tests script the outcomes of the next loads, paid events, clicks and the
// application state exactly. In the window the collapsible banner is a strip at the bottom
// that opens expanded and collapses with its chevron, and the app-open advert covers the
// screen with a close button; the medium rectangle is never shown (the game keeps it hidden).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/mobile_ads.h"
#include "services/service_settings.h"

namespace qm::services {

class MobileAdsOverlay;

class DesktopMobileAds : public MobileAds {
 public:
  DesktopMobileAds(AdNetworkSettings settings, bool adsEnabled);
  ~DesktopMobileAds() override;

  void Init(std::function<void()> done) override;
  void SetAppStateListener(std::function<void(AppState)> listener) override;
  void CreateBannerView(BannerSlot slot, const std::string& unitId, AdPosition position,
                        MobileAdListener listener) override;
  bool HasBannerView(BannerSlot slot) const override;
  void LoadBanner(BannerSlot slot, const std::map<std::string, std::string>& extras) override;
  void HideBanner(BannerSlot slot) override;
  void DestroyBannerView(BannerSlot slot) override;
  ResponseInfo BannerResponse(BannerSlot slot) const override;
  void LoadAppOpen(const std::string& unitId,
                   std::function<void(const std::string& error)> done) override;
  void SetAppOpenListener(MobileAdListener listener) override;
  bool AppOpenCanShow() const override;
  void ShowAppOpen() override;
  void DestroyAppOpen() override;
  ResponseInfo AppOpenResponse() const override;

  // --- Scripting (tests, and the window's buttons) ---
  /// The outcomes of the next loads, in order (true fills); the fill rate decides after.
  void ScriptLoads(std::vector<bool> fills) {
    scripted_.insert(scripted_.end(), fills.begin(), fills.end());
  }
  void SetLatency(double seconds) { settings_.latencySeconds = seconds; }
  /// The next ShowAppOpen fails with this error instead of opening.
  void FailNextShow(std::string error) { nextShowError_ = std::move(error); }
  /// Whether a paid event follows each shown impression (on by default).
  void SetPayOnImpression(bool pay) { payOnImpression_ = pay; }
  /// A paid event on the slot's view, or on the app-open advert.
  void Pay(BannerSlot slot, PaidEvent paid);
  void PayAppOpen(PaidEvent paid);
  void ClickBanner(BannerSlot slot);
  /// What the app-open advert's close button does.
  void CloseAppOpen();
  /// The collapsible banner's chevron.
  void SetCollapsibleExpanded(bool expanded);
  void SetAppState(AppState state);

  // --- What tests read ---
  struct View {
    std::string unitId;
    AdPosition position = AdPosition::Bottom;
    MobileAdListener listener;
    bool loaded = false;
    bool hidden = false;
    bool expanded = false;  // collapsible banners open expanded
    int loads = 0;
    std::map<std::string, std::string> lastExtras;
    ResponseInfo response;
  };
  const View* BannerView(BannerSlot slot) const;
  bool BannerVisible(BannerSlot slot) const;
  bool AppOpenHeld() const { return appOpen_.held; }
  bool AppOpenShowing() const { return appOpen_.showing; }
  int InitCalls() const { return initCalls_; }
  int AppOpenLoads() const { return appOpenLoads_; }
  std::string LastAppOpenUnit() const { return lastAppOpenUnit_; }
  /// Micros of the paid event that follows each impression, per format.
  static constexpr int64_t kBannerMicros = 480;
  static constexpr int64_t kAppOpenMicros = 6200;

 private:
  void After(double seconds, std::function<void()> fn);
  bool NextFill();
  void Redraw();
  ResponseInfo MakeResponse(const std::string& format);

  AdNetworkSettings settings_;
  bool adsEnabled_;
  std::mt19937 fillRandom_{0x5eed};
  std::deque<bool> scripted_;
  std::function<void(AppState)> appStateListener_;
  uint64_t focusListener_ = 0;
  std::map<BannerSlot, std::unique_ptr<View>> views_;
  struct AppOpen {
    bool held = false;
    bool showing = false;
    ResponseInfo response;
    MobileAdListener listener;
  } appOpen_;
  std::string nextShowError_;
  bool payOnImpression_ = true;
  int initCalls_ = 0;
  int appOpenLoads_ = 0;
  int responseCount_ = 0;
  std::string lastAppOpenUnit_;
  std::unique_ptr<MobileAdsOverlay> overlay_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The installed desktop stand-in, or nullptr when the run has another (or a silent) one.
DesktopMobileAds* DesktopMobileAdsStandIn();

}  // namespace qm::services
