#include "app/screen_shots.h"
#include "app/level_session.h"

#include <iostream>

#include "ads/ad_mob_banner.h"
#include "ads/mediation_manager.h"
#include "app/game_setup.h"
#include "drawing/draw_utils.h"
#include "engine/device/desktop_device.h"
#include "platform/render.h"
#include "platform/store.h"
#include "services/desktop_consent.h"
#include "services/desktop_mediation.h"
#include "services/desktop_mobile_ads.h"
#include "services/service_set.h"
#include "startup/loading_scene.h"
#include "startup/loading_view.h"

namespace qm::app {
namespace {

// Level 1 under the mediation banner and, for `fullScreen`, under an interstitial asked for as
// a resume advert (the level rules keep regular ones off level 1).
void ShowHouseAdvert(Runtime& runtime, bool fullScreen) {
  MediationManager* ads = MediationManager::Instance();
  services::DesktopMediation* network = services::InstalledDesktopMediation();
  if (!ads || !network) return;
  store::SetInt("start_game", 1);
  ads->LoadISBanner();
  for (int i = 0; i < 600 && !(network->IsInterstitialReady() && network->bannerLoaded()); ++i)
    runtime.Frame();
  ads->ShowBanner(true);
  if (fullScreen) ads->ShowInterstitials(true, -1, nullptr);
  runtime.Frame();
}

// A first start where consent is required: the consent service asks, and its form shows
// over the loading screen. The answer is never kept, so the shot changes nothing in the data
// folder (a kept answer there is not read either).
void ShowConsentFormAtStart(Runtime& runtime) {
  auto* set = runtime.Service<services::ServiceSet>();
  if (!set) return;
  services::DesktopConsent::Options options;
  options.outcome = services::ConsentOutcome::Required;
  auto consent = std::make_unique<services::DesktopConsent>(options);
  services::DesktopConsent& form = *consent;
  set->consent = std::move(consent);
  LoadScene("Loading");
  for (int i = 0; i < 600 && !form.form(); ++i) runtime.Frame();
}

// A later start: the app-open advert over the loading screen.
void ShowAppOpenAdvert(Runtime& runtime) {
  store::SetInt("IS_NEW_USER_DF", 1);
  LoadScene("Loading");
  for (int i = 0; i < 600; ++i) {
    runtime.Frame();
    services::DesktopMobileAds* network = services::DesktopMobileAdsStandIn();
    if (network && network->AppOpenShowing()) return;
  }
}

// Level 1 under the collapsible banner, folded into its strip.
void ShowCollapsibleBanner(Runtime& runtime) {
  AdMobBanner* banner = AdMobBanner::Instance();
  services::DesktopMobileAds* network = services::DesktopMobileAdsStandIn();
  if (!banner || !network) return;
  banner->canShow = true;
  banner->LoadAd();
  for (int i = 0; i < 600 && !network->BannerVisible(services::BannerSlot::CollapsibleBanner); ++i)
    runtime.Frame();
  network->SetCollapsibleExpanded(false);
}

}  // namespace

bool ShotOfStartupScreen(const std::string& screen, const std::filesystem::path& dataDir,
                         const std::filesystem::path& out, int width, int height) {
  std::filesystem::path tempDir;
  RuntimeOptions options;
  options.dataDir = dataDir;
  if (options.dataDir.empty()) {
    tempDir = MakePrivateDataDir();
    options.dataDir = tempDir;
  }
  bool ok = false;
  {
    auto runtime = CreateGameRuntime(options);
    if (screen == "loading") {
      // The fake progress alone, stopped with the bar half full.
      RegisterScene("LoadingShot", [] { BuildLoadingScene(false); });
      LoadScene("LoadingShot");
      runtime->Frame();
      if (LoadingView* view = LoadingView::Instance()) view->SetPercent(0.5f);
    } else if (screen == "consent") {
      ShowConsentFormAtStart(*runtime);
      runtime->Frame();
    } else if (screen == "app-open") {
      ShowAppOpenAdvert(*runtime);
    } else {
      LoadScene("Loading");
      for (int i = 0; i < 600; ++i) {
        runtime->Frame();
        auto* draw = FindFirstActive<DrawUtils>();
        LoadingView* view = LoadingView::Instance();
        if (draw && draw->_isAllowDraw && view && view->_isDoneLoading) break;
      }
      if (screen == "advert" || screen == "banner")
        ShowHouseAdvert(*runtime, screen == "advert");
      else if (screen == "collapsible")
        ShowCollapsibleBanner(*runtime);
      else if (device::DesktopDevice* desktop = device::Desktop())
        desktop->SetNetworkReachable(false);
      runtime->Frame();
    }
    ok = RenderToPng(out, width, height);
  }
  if (!tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }
  if (!ok) std::cerr << "quillmarsh shot: could not write " << out.string() << "\n";
  return ok;
}

}  // namespace qm::app
