/*
 * Joins the game, the advert controllers and the mediation network. Awake gathers the controllers
 * and registers for analytics readiness and focus changes; Init later connects the network, starts
 * the full-screen formats and tries the set-up that also needs remote values. Requests pass the
 * gates here before a controller applies its own rules. ToggleIsShowingAds keeps the flag that
 * freezes the game and makes the focus watch ignore returns during an advert. Paid impressions
 * come in on another thread and wait in a locked queue until analytics is ready.
 */
#include "ads/mediation_manager.h"

#include "ads/admob_impression.h"
#include "ads/firebase_manager.h"
#include "ads/tw_config.h"
#include "ads/tw_data.h"
#include "ads/tw_utils.h"
#include "core/config.h"
#include "platform/attribution.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "services/service_set.h"
#include "ui/ui_manager.h"

namespace qm {
namespace {

using TidewellSDK::FirebaseManager;
using TidewellSDK::TW_Data;
using TidewellSDK::TW_Utils;

// The focus loss that lasts this long while frames keep running is a system overlay (the
// screenshot preview, a notification shade), not a trip away from the game.
constexpr float kOverlaySeconds = 0.5f;

// A component already on the object is used as it is, so its settings are kept and no second one
// is added.
template <class T>
T& FindOrAdd(GameObject& obj) {
  if (T* found = obj.GetComponent<T>()) return *found;
  return obj.AddComponent<T>();
}

}  // namespace

void MediationManager::Awake() {
  DontDestroyOnLoad(gameObject());
  // The format controllers live on the facade's own object.
  _interAd = &FindOrAdd<TidewellSDK::Interstitials>(gameObject());
  _rewardAd = &FindOrAdd<TidewellSDK::Rewarded>(gameObject());
  _bannerAd = &FindOrAdd<TidewellSDK::Banner>(gameObject());
  _mrecAd = &FindOrAdd<Mrec>(gameObject());
  // A key set on the component wins; the installed settings only fill a gap.
  if (APP_KEY.empty()) APP_KEY = services::InstalledSettings().mediation.appKey;
  // Impressions queued before analytics is ready go out as soon as it is.
  Ref<MediationManager> self(this);
  // OnDestroy does not take this entry off the list, so the Ref check is what makes it do nothing
  // once the manager is gone.
  FirebaseManager::onFirebaseInitSuccess().push_back([self] {
    if (MediationManager* me = self.get()) me->OnFirebaseInitSuccess();
  });
  _focusListener = device::AddFocusListener([self](bool hasFocus) {
    if (MediationManager* me = self.get()) me->OnApplicationFocus(hasFocus);
  });
}

void MediationManager::OnDestroy() {
  device::RemoveFocusListener(_focusListener);
  // Waits for a notice running on the network's thread: none reaches this object after.
  if (_listensForImpressions) services::MediationService().SetImpressionListener(nullptr);
  TW_Singleton<MediationManager>::OnDestroy();
}

void MediationManager::Init() {
  log::Info("=====> init mediation");
  // Set before CheckAOARemoteConfig is called below, which returns early while this is false.
  IsInit = true;
  // Holds until a CheckResumeAds has run to its end, so the first return it handles after start-up
  // offers no advert.
  IsSkipResumeAds = true;
  // Both listeners are attached before InitializeMediation starts the network, so an early notice
  // is not missed.
  services::Mediation& network = services::MediationService();
  // The notice comes on the network's thread; OnDestroy removes it before this object goes.
  network.SetImpressionListener(
      [this](const services::Impression& impression) { ImpressionDataReadyEvent(impression); });
  // Tells OnDestroy that there is a listener to remove; without Init it leaves the network alone.
  _listensForImpressions = true;
  network.SetInitCompletedListener([] { TW_Utils::Log("Init Mediation Completed"); });
  InitializeMediation();
  FirebaseManager* firebase = FirebaseManager::Instance();
  const bool checked = firebase && firebase->isCheckAOA;
  log::Info(std::string("AOA check mediation:") + TW_Utils::BoolText(checked));
  // When the remote values came first, this call completes the set-up. When they are still on
  // their way it returns, and the fetch calls again later.
  if (firebase && !checked) firebase->CheckAOARemoteConfig();
}

void MediationManager::InitializeMediation() {
  services::Mediation& network = services::MediationService();
  TW_Utils::Log("Initialize Mediation");
  TW_Utils::Log("Validating the mediation integration");
  network.ValidateIntegration();
  // Has to come before network.Init, so the network starts with the consent and privacy values
  // already set.
  SetMetaData();
  TW_Utils::Log("Mediation plug-in version " + network.PluginVersion());
  TW_Utils::Log("Initialising the mediation network");
  network.Init(APP_KEY);
  network.ShouldTrackNetworkState(true);
  // Only the full-screen formats start here. The mediation banner waits for LoadISBanner, because
  // the remote switch "show_collap_ad" may choose the other banner.
  if (auto* inter = _interAd.get()) inter->InitializeInterstitialAds();
  if (auto* reward = _rewardAd.get()) reward->InitializeRewardedAds();
}

void MediationManager::SetMetaData() {
  services::Mediation& network = services::MediationService();
  network.SetConsent(true);
  network.SetMetaData("do_not_sell", "false");
  network.SetMetaData("is_child_directed", "false");
}

// The gates are tried in order and the first to refuse gives the reason. Each request is recorded,
// refused or not, before it is answered. With the test switch on the callback hears false here,
// while the controller's own check for that switch would return without answering.
void MediationManager::ShowInterstitials(bool isResume, int targetLevel,
                                         std::function<void(bool)> callBack) {
  std::string refusal;
  if (store::GetInt("start_game", 0) == 0)
    refusal = "no line drawn yet";
  else if (CONFIG::IS_HACK_ADS)
    refusal = "the advert test switch is on";
  else if (!TW_Data::GetBoolData("hien_qc"))
    refusal = "adverts are switched off remotely";
  interstitialRequests.push_back({isResume, targetLevel, refusal});
  if (!refusal.empty()) {
    log::Debug("interstitial not asked for: " + refusal);
    if (callBack) callBack(false);
    return;
  }
  if (auto* inter = _interAd.get()) inter->ShowInterstitial(isResume, targetLevel, callBack);
}

// The test switch is looked at first, so it grants the reward without an advert even when
// "hien_qc" is off. With both off, the callback hears false and the player sees a message.
void MediationManager::ShowRewarded(std::function<void(bool)> callBack) {
  if (CONFIG::IS_HACK_ADS) {
    if (callBack) callBack(true);
    return;
  }
  if (TW_Data::GetBoolData("hien_qc")) {
    if (auto* reward = _rewardAd.get()) reward->ShowRewarded(std::move(callBack));
    return;
  }
  if (callBack) callBack(false);
  if (UIManager* ui = UIManager::Instance()) ui->ShowToast("No Ads Available!");
}

void MediationManager::ShowBanner(bool isEnable) {
  bannerRequests.push_back(isEnable);
  if (auto* banner = _bannerAd.get()) banner->ShowBanner(isEnable);
}

bool MediationManager::IsRewardedAvailable() const {
  return services::MediationService().IsRewardedAvailable();
}

// A repeated value is ignored, so listeners hear real changes only. Ending an advert sets the time
// scale to exactly 1, not to whatever it was before.
void MediationManager::ToggleIsShowingAds(bool value) {
  if (_isShowingAds == value) return;
  _isShowingAds = value;
  time::SetTimeScale(value ? 0.0f : 1.0f);
  // A copy is walked so that a listener may change the list while it is being told.
  for (auto& listener : std::vector(onAdsStateChange))
    if (listener) listener(value);
}

void MediationManager::LoadISBanner() {
  if (auto* banner = _bannerAd.get()) banner->InitializeBannerAds();
}

void MediationManager::LoadMrec() {
  Mrec* mrec = _mrecAd.get();
  if (!mrec) return;
  // 1 loads the first unit and 2 the second; other values load nothing.
  switch (TW_Data::GetIntData("is_mrec_admob")) {
    case 1:
      mrec->LoadAd(MREC_ID_1(), _mrectPosition);
      break;
    case 2:
      mrec->LoadAd(MREC_ID_2(), _mrectPosition);
      break;
    default:
      break;
  }
}

void MediationManager::ShowMrec(bool isEnable) {
  if (Mrec* mrec = _mrecAd.get()) mrec->ShowMrec(isEnable, true);
}

void MediationManager::HideMrec(bool isCache) {
  if (Mrec* mrec = _mrecAd.get()) mrec->ShowMrec(false, isCache);
}

// Applies again whatever visibility the rectangle itself reports, so the facade keeps no copy of
// it.
void MediationManager::ResumeMrec() {
  if (Mrec* mrec = _mrecAd.get()) mrec->ShowMrec(mrec->IsShow(), false);
}

void MediationManager::InitAdsFormat() {
  if (TW_Data::MediationEnableAd()) _isInitialize = true;
}

// Time is added in state 1 only. At 60 frames a second the step to state 2 takes about 30 frames;
// when the game is suspended no frames run and the state stays 1.
void MediationManager::Update() {
  if (stateCheckScreenShot != 1) return;
  countTimeCheckScreenShot += time::DeltaTime();
  if (countTimeCheckScreenShot >= kOverlaySeconds) stateCheckScreenShot = 2;
}

void MediationManager::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) {
    countTimeCheckScreenShot = 0;
    stateCheckScreenShot = 1;
    return;
  }
  // The state is saved before the reset, since the decision below needs it. A return after 0.2
  // seconds of frames is still in state 1 and starts the resume check; after 0.6 seconds it is in
  // state 2 and counts as an overlay. The early returns leave IsSkipResumeAds as it was.
  const int state = stateCheckScreenShot;
  countTimeCheckScreenShot = 0;
  stateCheckScreenShot = 0;
  if (state == 2) return;
  if (_isShowingAds) return;
  StartSequence(CheckResumeAds());
}

// The flag and the remote switch are read after the wait, so a change during that half second
// still counts. The flag is cleared on each pass: one skip covers one return. The request still
// goes through the gates of ShowInterstitials; -1 stands for the current level.
Sequence MediationManager::CheckResumeAds() {
  co_await WaitSeconds(0.5);
  if (!IsSkipResumeAds && TW_Data::GetBoolData(TidewellSDK::TW_Config::FIREBASE_RESUME_ADS))
    ShowInterstitials(true, -1, nullptr);
  IsSkipResumeAds = false;
}

void MediationManager::ImpressionDataReadyEvent(const services::Impression& impression) {
  using services::EventParameter;
  if (!impression.revenue) return;  // nothing was paid for: no report at all
  // The test above is for presence, not value, so a revenue of 0 is still reported.
  const double revenue = *impression.revenue;
  LogAdImpression({EventParameter::Text("ad_platform", "ironSource"),
                   EventParameter::Text("ad_source", impression.adNetwork),
                   EventParameter::Text("ad_unit_name", impression.instanceName),
                   EventParameter::Text("ad_format", impression.adUnit),
                   EventParameter::Text("currency", "USD"),
                   EventParameter::Number("value", revenue)});
  // Goes to the attribution service at once, whereas the analytics event above may wait in the
  // queue.
  LogAdRevenue(impression.adNetwork, "ironsource", revenue, "USD",
               {{"ad_unit", impression.instanceId}});
}

// Readiness is tested and the entry queued under one lock. InitFirebase raises the ready flag
// before OnFirebaseInitSuccess takes this lock, so an impression that saw "not ready" is in the
// queue before that flush, and none is left behind.
void MediationManager::LogAdImpression(std::vector<services::EventParameter> parameters) {
  std::lock_guard lock(_impressionLock);
  if (!FirebaseManager::IsReady()) {
    _listTempImpressionData.push_back(std::move(parameters));
    return;
  }
  // Impressions queued before readiness go first, whichever thread gets here first.
  SendQueuedImpressionsLocked();
  services::AnalyticsService().LogEvent("ad_impression", parameters);
}

// The caller must already hold _impressionLock; taking it again here would deadlock, as std::mutex
// is not recursive.
void MediationManager::SendQueuedImpressionsLocked() {
  std::vector<std::vector<services::EventParameter>> queued;
  queued.swap(_listTempImpressionData);
  for (const auto& parameters : queued)
    services::AnalyticsService().LogEvent("ad_impression", parameters);
}

// Sends nothing when an impression that arrived just after readiness has already emptied the
// queue.
void MediationManager::OnFirebaseInitSuccess() {
  std::lock_guard lock(_impressionLock);
  SendQueuedImpressionsLocked();
}

size_t MediationManager::queuedImpressions() const {
  std::lock_guard lock(_impressionLock);
  return _listTempImpressionData.size();
}

// Runs on the network's thread when an impression leads here, so it uses no member of the manager
// and needs no lock.
void MediationManager::LogAdRevenue(const std::string& adsNetwork, const std::string& networkType,
                                    double revenue, const std::string& currency,
                                    const std::map<std::string, std::string>& dictionary) {
  services::AttributionService().LogAdRevenue(adsNetwork, networkType, revenue, currency,
                                              dictionary);
  // The text is for the log only. A length above 1 means an entry already follows the brace, so
  // commas fall between entries: two give "{a: 1, b: 2}" and none gives "{}".
  std::string map = "{";
  for (const auto& [key, value] : dictionary)
    map += (map.size() > 1 ? ", " : "") + key + ": " + value;
  map += "}";
  TW_Utils::Log("==> Log ads revenue: NetworkName: " + adsNetwork + " - NetworkType: " +
                networkType + " - Revenue: " + TidewellSDK::ValueText(revenue) +
                " - Currency: " + currency + " - Dictionary: " + map);
}

}  // namespace qm
