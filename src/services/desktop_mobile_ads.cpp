/*
 * Simulates an advert network on the desktop: banner views kept per slot and one app-open advert,
 * each with a listener that hears the results. A load draws its outcome through NextFill at once
 * and delivers it later through After; only then do the flags and response change, Redraw run and
 * the listener hear of it. A banner slot needs CreateBannerView before LoadBanner, and an app-open
 * advert must be held before ShowAppOpen. Banners and app-open loads share one queue of scripted
 * outcomes, one random generator and one response counter.
 */
#include "services/desktop_mobile_ads.h"

#include "engine/core/runtime.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "services/desktop_mobile_ads_view.h"
#include "services/service_clock.h"

namespace qm::services {
namespace {

const char* SlotFormat(BannerSlot slot) {
  return slot == BannerSlot::CollapsibleBanner ? "collapsible banner" : "medium rectangle";
}

}  // namespace

const char* AdPositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::Center:
      return "Center";
  }
  // Reached only by a value outside the enumerators, since each case returns.
  return "Unknown";
}

const char* AppStateName(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

std::string ResponseInfo::ToString() const {
  return "{ResponseId: " + responseId + ", AdSourceName: " + adSourceName +
         ", AdSourceId: " + adSourceId + "}";
}

DesktopMobileAds::DesktopMobileAds(AdNetworkSettings settings, bool adsEnabled)
    : settings_(settings), adsEnabled_(adsEnabled) {}

// Defined here because the header only forward-declares MobileAdsOverlay, and destroying the
// unique_ptr to it needs the complete type.
DesktopMobileAds::~DesktopMobileAds() = default;

DesktopMobileAds* DesktopMobileAdsStandIn() {
  return dynamic_cast<DesktopMobileAds*>(&MobileAdsService());
}

void DesktopMobileAds::After(double seconds, std::function<void()> fn) {
  // Answers come in the engine's frame, never inside the call that asked.
  AfterRealSeconds(seconds, std::move(fn));
}

// Scripted outcomes go first and leave the generator untouched, so they don't shift later random
// draws. With adverts off the queue isn't consumed either. The draw lies in [0, 1): at a fill rate
// of 0.75 a draw of 0.6 fills and 0.8 doesn't, a rate of 0 never fills and a rate of 1 always
// does.
bool DesktopMobileAds::NextFill() {
  if (!adsEnabled_) return false;
  if (!scripted_.empty()) {
    const bool fill = scripted_.front();
    scripted_.pop_front();
    return fill;
  }
  return std::uniform_real_distribution<double>(0, 1)(fillRandom_) < settings_.fillRate;
}

ResponseInfo DesktopMobileAds::MakeResponse(const std::string& format) {
  ResponseInfo info;
  info.adSourceName = "Tidewell House Ads";
  info.adSourceId = "house-" + format;
  // The counter is raised before use, so the first filled load of either kind gets "desktop-1" and
  // the next "desktop-2".
  info.responseId = "desktop-" + std::to_string(++responseCount_);
  return info;
}

void DesktopMobileAds::Init(std::function<void()> done) {
  ++initCalls_;
  After(settings_.latencySeconds, [done = std::move(done)] {
    if (done) done();
  });
}

void DesktopMobileAds::SetAppStateListener(std::function<void(AppState)> listener) {
  appStateListener_ = std::move(listener);
  if (!appStateListener_) return;  // unsubscribed (also while the game shuts down)
  // Zero means no focus handler is registered yet. One registration serves every later listener,
  // because SetAppState reads appStateListener_ when the focus changes; registering again would
  // report each change twice.
  if (focusListener_ == 0) {
    // The device outlives no stand-in it calls: the handler checks that this one is alive.
    std::weak_ptr<bool> alive = alive_;
    focusListener_ = device::AddFocusListener([this, alive](bool hasFocus) {
      if (alive.expired()) return;
      SetAppState(hasFocus ? AppState::Foreground : AppState::Background);
    });
  }
  // The network reports where the application stands soon after the subscription.
  After(0,
        [this] { SetAppState(device::HasFocus() ? AppState::Foreground : AppState::Background); });
}

void DesktopMobileAds::SetAppState(AppState state) {
  if (appStateListener_) appStateListener_(state);
}

// Creating a view in an occupied slot replaces the old one with its listener, load count and
// hidden flag. As HideBanner has no counterpart, this is how a hidden slot becomes visible again.
void DesktopMobileAds::CreateBannerView(BannerSlot slot, const std::string& unitId,
                                        AdPosition position, MobileAdListener listener) {
  auto view = std::make_unique<View>();
  view->unitId = unitId;
  view->position = position;
  view->listener = std::move(listener);
  views_[slot] = std::move(view);
  Redraw();
}

bool DesktopMobileAds::HasBannerView(BannerSlot slot) const { return BannerView(slot) != nullptr; }

const DesktopMobileAds::View* DesktopMobileAds::BannerView(BannerSlot slot) const {
  auto it = views_.find(slot);
  return it == views_.end() ? nullptr : it->second.get();
}

bool DesktopMobileAds::BannerVisible(BannerSlot slot) const {
  const View* view = BannerView(slot);
  return view && view->loaded && !view->hidden;
}

void DesktopMobileAds::LoadBanner(BannerSlot slot,
                                  const std::map<std::string, std::string>& extras) {
  auto it = views_.find(slot);
  if (it == views_.end()) {
    log::Warning(std::string("mobile ads: a load into the ") + SlotFormat(slot) +
                 " without a view; nothing loaded");
    // Leaves before NextFill, so a load without a view uses up no scripted outcome.
    return;
  }
  View* view = it->second.get();
  ++view->loads;
  view->lastExtras = extras;
  // Drawn at the request and not at the answer, so scripted outcomes match the order of the load
  // calls even if the latency changes between them.
  const bool fill = NextFill();
  // The answer goes to the view that asked; a view destroyed meanwhile hears nothing.
  After(settings_.latencySeconds, [this, slot, view, fill, extras] {
    auto now = views_.find(slot);
    if (now == views_.end() || now->second.get() != view) return;
    // A failed reload leaves loaded and response alone, so an advert that filled earlier stays
    // visible.
    if (!fill) {
      if (view->listener.onLoadFailed)
        view->listener.onLoadFailed(adsEnabled_ ? "No fill." : "Adverts are switched off.");
      return;
    }
    view->loaded = true;
    // Only the presence of the "collapsible" key counts, not its value. Each fill sets this
    // afresh, so a reload without the key collapses an expanded banner. Setting the field directly
    // sends no onOpened.
    view->expanded = slot == BannerSlot::CollapsibleBanner && extras.count("collapsible") > 0;
    view->response = MakeResponse(slot == BannerSlot::CollapsibleBanner ? "banner" : "mrec");
    // State and drawing are brought up to date before onLoaded, so a listener that asks for
    // BannerResponse or BannerVisible sees the new advert.
    Redraw();
    if (view->listener.onLoaded) view->listener.onLoaded();
    if (view->hidden) return;  // a hidden view records no impression
    if (view->listener.onImpression) view->listener.onImpression();
    // 480 micros make 0.00048 USD.
    if (payOnImpression_) Pay(slot, {kBannerMicros, "USD"});
  });
}

void DesktopMobileAds::HideBanner(BannerSlot slot) {
  auto it = views_.find(slot);
  if (it == views_.end()) return;
  it->second->hidden = true;
  Redraw();
}

void DesktopMobileAds::DestroyBannerView(BannerSlot slot) {
  views_.erase(slot);
  Redraw();
}

ResponseInfo DesktopMobileAds::BannerResponse(BannerSlot slot) const {
  const View* view = BannerView(slot);
  return view ? view->response : ResponseInfo{};
}

// Looks the view up at the time of the call and doesn't ask whether it is loaded or visible, so a
// test can send a paid event at any point; an empty slot ignores it.
void DesktopMobileAds::Pay(BannerSlot slot, PaidEvent paid) {
  const View* view = BannerView(slot);
  if (view && view->listener.onPaid) view->listener.onPaid(paid);
}

void DesktopMobileAds::ClickBanner(BannerSlot slot) {
  const View* view = BannerView(slot);
  if (view && view->listener.onClicked) view->listener.onClicked();
}

void DesktopMobileAds::SetCollapsibleExpanded(bool expanded) {
  auto it = views_.find(BannerSlot::CollapsibleBanner);
  // Asking for the present state does nothing, so onOpened and onClosed each stand for a real
  // change.
  if (it == views_.end() || it->second->expanded == expanded) return;
  it->second->expanded = expanded;
  Redraw();
  // Opening and closing the expanded banner is its full-screen content.
  const MobileAdListener& l = it->second->listener;
  if (expanded && l.onOpened) l.onOpened();
  if (!expanded && l.onClosed) l.onClosed();
}

void DesktopMobileAds::LoadAppOpen(const std::string& unitId,
                                   std::function<void(const std::string& error)> done) {
  ++appOpenLoads_;
  lastAppOpenUnit_ = unitId;
  const bool fill = NextFill();
  After(settings_.latencySeconds, [this, fill, done = std::move(done)] {
    // Without a fill an advert held from an earlier load stays available.
    if (fill) {
      appOpen_.held = true;
      appOpen_.showing = false;
      appOpen_.response = MakeResponse("app-open");
    }
    if (done) done(fill ? "" : (adsEnabled_ ? "No fill." : "Adverts are switched off."));
  });
}

void DesktopMobileAds::SetAppOpenListener(MobileAdListener listener) {
  appOpen_.listener = std::move(listener);
}

bool DesktopMobileAds::AppOpenCanShow() const { return appOpen_.held && !appOpen_.showing; }

void DesktopMobileAds::ShowAppOpen() {
  if (!AppOpenCanShow()) {
    log::Warning("mobile ads: ShowAppOpen without a loaded app-open advert; nothing shown");
    return;
  }
  if (!nextShowError_.empty()) {
    // Taking the error out makes just one show fail. The advert stays held, so the next
    // ShowAppOpen can open it.
    std::string error = std::exchange(nextShowError_, {});
    After(0, [this, error] {
      if (appOpen_.listener.onShowFailed) appOpen_.listener.onShowFailed(error);
    });
    return;
  }
  // Set at once, while the notices wait for a later frame, so a second ShowAppOpen in between is
  // refused.
  appOpen_.showing = true;
  Redraw();
  After(0, [this] {
    // The advert may have been closed or destroyed before this runs. The flag is tested again
    // after each notice, because a listener may close the advert from onOpened or onImpression;
    // the remaining notices are then dropped.
    if (!appOpen_.showing) return;
    const MobileAdListener& l = appOpen_.listener;
    if (l.onOpened) l.onOpened();
    if (appOpen_.showing && l.onImpression) l.onImpression();
    if (appOpen_.showing && payOnImpression_) PayAppOpen({kAppOpenMicros, "USD"});
  });
}

void DesktopMobileAds::CloseAppOpen() {
  if (!appOpen_.showing) return;
  // A shown app-open advert is used up.
  appOpen_.showing = false;
  // Both flags are cleared before onClosed, so the listener finds AppOpenCanShow false and a
  // nested CloseAppOpen returns at the guard.
  appOpen_.held = false;
  Redraw();
  if (appOpen_.listener.onClosed) appOpen_.listener.onClosed();
}

void DesktopMobileAds::PayAppOpen(PaidEvent paid) {
  if (appOpen_.listener.onPaid) appOpen_.listener.onPaid(paid);
}

// Drops the listener without calling onClosed, so SetAppOpenListener is needed again before
// further notices can arrive.
void DesktopMobileAds::DestroyAppOpen() {
  appOpen_.held = false;
  appOpen_.showing = false;
  appOpen_.listener = {};
  Redraw();
}

// Closing and destroying keep the response, so it describes the last filled load until another one
// fills.
ResponseInfo DesktopMobileAds::AppOpenResponse() const { return appOpen_.response; }

void DesktopMobileAds::Redraw() {
  // Without a running engine nothing is drawn, yet the flags and notices work the same. The
  // overlay is built on the first redraw that finds a runtime.
  if (!Runtime::Exists()) return;
  if (!overlay_) overlay_ = std::make_unique<MobileAdsOverlay>(*this);
  overlay_->Sync();
}

}  // namespace qm::services
