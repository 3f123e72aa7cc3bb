/*
 * Brings up the analytics and remote-configuration service and turns its answers into stored
 * settings and advert set-up. Start asks for a dependency check; a good answer marks the run
 * ready, flushes queued events, starts the play-time marks and begins a first fetch. Whatever that
 * fetch gives, a second one follows, whose values are copied into the store. The advert set-up
 * needs mediation started and remote values in, which can come in either order, so both sides call
 * CheckAOARemoteConfig and the later one gets through.
 */
#include "ads/firebase_manager.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <limits>

#include "ads/ad_mob_banner.h"
#include "ads/app_open_ad_manager.h"
#include "ads/mediation_manager.h"
#include "ads/sdk_manager.h"
#include "ads/tw_data.h"
#include "ads/tw_utils.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/store.h"
#include "startup/loading_screen.h"

namespace qm::TidewellSDK {
namespace {

// What the layer keeps for the whole process; a new runtime is a new process.
struct RunState {
  // The run the lists below belong to; Process() compares it with the current one.
  uint64_t generation = 0;
  std::vector<std::function<void()>> onInitSuccess;
  std::vector<std::function<void(bool)>> onRemoteConfigFetched;
};

// The first call in a new run empties both lists, so callbacks registered in an earlier run are
// not called again.
RunState& Process() {
  static RunState s;
  if (s.generation != RuntimeGeneration()) {
    s = RunState{};
    s.generation = RuntimeGeneration();
  }
  return s;
}

// Truncates toward zero, kept inside the stored integer's range (NaN reads as 0).
int TruncateToInt(double value) {
  // NaN has to go first: both range comparisons below would be false for it and it would reach the
  // cast.
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  // The range is tested before the cast because converting an out-of-range double to int is
  // undefined. 3e9 gives 2147483647, while -2.7 passes both tests as -2.
  if (t >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

// Read from the mediation network's impression thread too: the run in which the service
// became ready (0: not ready).
std::atomic<uint64_t> readyInRun{0};

}  // namespace

// Comparing runs instead of keeping a flag makes a value left by an earlier run read as not ready.
bool FirebaseManager::IsReady() { return readyInRun.load() == RuntimeGeneration(); }
std::vector<std::function<void()>>& FirebaseManager::onFirebaseInitSuccess() {
  return Process().onInitSuccess;
}
std::vector<std::function<void(bool)>>& FirebaseManager::OnRemoteConfigFetched() {
  return Process().onRemoteConfigFetched;
}

void FirebaseManager::Awake() {
  // The variable list is read as soon as the manager exists, so that reads made before its
  // first frame already know the variables.
  _remoteConfigData = TW_RemoteConfig::Load();
  if (!_remoteConfigData)
    TW_Utils::Log("Remote Config not set", LogKind::Warning);
  else
    TW_Utils::Log("Remote Config setup success");
}

void FirebaseManager::Start() {
  // Until the check answers, LogEvent queues instead of sending.
  readyInRun.store(0);
  Ref<FirebaseManager> self(this);
  services::AnalyticsService().CheckDependencies([self](services::DependencyStatus status) {
    if (FirebaseManager* me = self.get()) me->OnDependenciesChecked(status);
  });
}

void FirebaseManager::OnDependenciesChecked(services::DependencyStatus status) {
  if (status != services::DependencyStatus::Available) {
    // The service cannot run: no events, no remote values, so consent and mediation never
    // start in this process either.
    TW_Utils::Log(std::string("Could not resolve all Firebase dependencies: ") +
                      services::DependencyStatusName(status),
                  LogKind::Warning);
    return;
  }
  // Comes before the listeners, so they find IsReady() true and the events queued earlier have
  // already been handed on.
  InitFirebase();
  LogSession();
  // The loop walks a copy, because a listener that adds another one would invalidate the iterators
  // of the live list.
  for (auto& listener : std::vector(onFirebaseInitSuccess()))
    if (listener) listener();
}

void FirebaseManager::InitFirebase() {
  // Raised before the flush, so an event that reaches LogEvent during the loop below is sent and
  // not queued again.
  readyInRun.store(RuntimeGeneration());
  std::vector<std::string> queued = std::move(_listTempEventFirebase);
  _listTempEventFirebase.clear();
  for (const std::string& name : queued) SDKManager::AddTrackingEvent(name);
  services::RemoteConfigService().SetDefaults({{"draw_theme", 1.0}});
  services::AnalyticsService().SetSessionTimeout(30 * 60);
  FetchDataAsync();
}

// Queued names keep their order until InitFirebase hands them on. When the dependency check fails
// they stay in the queue.
void FirebaseManager::LogEvent(const std::string& log) {
  if (!IsReady()) {
    _listTempEventFirebase.push_back(log);
    return;
  }
  services::AnalyticsService().LogEvent(log, {});
  log::Info("Firebase log: " + log);
}

const RemoteConfigData* FirebaseManager::GetRemoteConfigData(const std::string& key) const {
  if (!_remoteConfigData) return nullptr;
  for (const RemoteConfigData& data : _remoteConfigData->Data())
    if (data.VariableName == key) return &data;
  return nullptr;
}

void FirebaseManager::LogSession() {
  static constexpr std::pair<int, const char*> kMarks[] = {{2, "2m"},   {5, "5m"},   {10, "10m"},
                                                           {15, "15m"}, {20, "20m"}, {30, "30m"}};
  // The six timers start together and each counts from now, so "5m" comes five minutes after
  // readiness, not five minutes after "2m".
  for (const auto& [minutes, label] : kMarks) StartSequence(DelayForSession(minutes, label));
}

// The label is taken by value because the sequence is suspended for minutes and has to own its
// text. For 2 and "2m" it waits 120 seconds and then sends "session_2m".
Sequence FirebaseManager::DelayForSession(int minutes, std::string label) {
  co_await WaitSeconds(minutes * 60.0);
  SDKManager::AddTrackingEvent("session_" + label);
}

void FirebaseManager::FetchDataAsync() {
  log::Info("Fetching data...");
  Ref<FirebaseManager> self(this);
  services::RemoteConfigService().Fetch(0, [self](bool ok) {
    if (FirebaseManager* me = self.get()) me->FetchComplete(ok);
  });
}

// After a failure the listeners hear false at once and the advert set-up goes ahead on the values
// already stored. Both outcomes then continue to GetRemoteConfig, so the same listeners can hear
// true later, once values have been copied.
void FirebaseManager::FetchComplete(bool ok) {
  services::RemoteConfig& rc = services::RemoteConfigService();
  if (!ok) {
    for (auto& listener : std::vector(OnRemoteConfigFetched()))
      if (listener) listener(false);
    // Set before the call, since CheckAOARemoteConfig stops while it is false.
    isGetRemoteConfig = true;
    CheckAOARemoteConfig();
  }
  // The status decides only what is logged and whether the values are activated here; the second
  // fetch follows in each case.
  switch (rc.LastFetchStatus()) {
    case services::FetchStatus::Success:
      rc.Activate([&rc] {
        log::Info("Remote data loaded and ready (last fetch time " + rc.LastFetchTime() + ").");
      });
      break;
    case services::FetchStatus::Failure:
      if (rc.LastFailureReason() == services::FetchFailureReason::Throttled)
        log::Info("Fetch throttled until " + rc.ThrottledEndTime());
      else
        log::Info("Fetch failed for unknown reason");
      break;
    case services::FetchStatus::Pending:
      log::Info("Latest Fetch call still pending.");
      break;
  }
  GetRemoteConfig();
}

// The copy runs inside Activate's callback, so it reads the values after activation and not
// before.
void FirebaseManager::GetRemoteConfig() {
  log::Info("==========> Get Remote Config");
  Ref<FirebaseManager> self(this);
  services::RemoteConfigService().Fetch(0, [self](bool) {
    // Whatever the second fetch gave, the values the service now reports are copied.
    services::RemoteConfigService().Activate([self] {
      if (FirebaseManager* me = self.get()) me->CopyRemoteValues();
    });
  });
}

void FirebaseManager::CopyRemoteValues() {
  // Without a list there are no names to ask for, so the store is untouched and the listeners are
  // not told.
  if (!_remoteConfigData) {
    TW_Utils::Log("Remote Config not set", LogKind::Warning);
    return;
  }
  services::RemoteConfig& rc = services::RemoteConfigService();
  for (const RemoteConfigData& data : _remoteConfigData->Data()) {
    const std::string& name = data.VariableName;
    switch (data.Type) {
      case DATA_TYPE::NUMBER:
        // Numbers arrive as doubles and are kept as integers: 12.9 is stored as 12.
        store::SetInt(name, TruncateToInt(rc.GetDouble(name)));
        // The value is read back through TW_Data, so the log shows what later readers will get.
        TW_Utils::Log("Remote Config fetch success! variable: " + name +
                      ", value: " + std::to_string(TW_Data::GetIntData(name)) + ", type Number");
        break;
      case DATA_TYPE::BOOLEAN:
        store::SetInt(name, TW_Utils::BoolToInt(rc.GetBool(name)));
        TW_Utils::Log("Remote Config fetch success! variable: " + name + ", value: " +
                      TW_Utils::BoolText(TW_Data::GetBoolData(name)) + ", type Boolean");
        break;
      // A type that is neither number nor boolean is stored as text.
      default:
        store::SetString(name, rc.GetString(name));
        TW_Utils::Log("Remote Config fetch success! variable: " + name +
                      ", value: " + TW_Data::GetStringData(name) + ", type String");
        break;
    }
  }
  log::Info("remote load done");
  // The order matters: the values are stored, then the flag lets the advert set-up through, and
  // the listeners run last, when both are done.
  isGetRemoteConfig = true;
  CheckAOARemoteConfig();
  for (auto& listener : std::vector(OnRemoteConfigFetched()))
    if (listener) listener(true);
}

// A call that comes before both conditions hold only logs and returns, so calling early is
// harmless. isCheckAOA records that a call got through; it does not block later calls here, but
// MediationManager::Init reads it to decide whether to call.
void FirebaseManager::CheckAOARemoteConfig() {
  const bool mediationReady = MediationManager::Exists() && MediationManager::Instance()->IsInit;
  log::Info(std::string("===> check remote config:") + TW_Utils::BoolText(mediationReady) + "   " +
            TW_Utils::BoolText(isGetRemoteConfig));
  if (!mediationReady || !isGetRemoteConfig) return;
  isCheckAOA = true;

  // One pass prepares either the AdMob banner or the mediation banner, not both.
  if (TW_Data::GetBoolData("show_collap_ad")) {
    if (AdMobBanner* banner = AdMobBanner::Instance()) banner->canShow = true;
  } else if (MediationManager* ads = MediationManager::Instance()) {
    ads->LoadISBanner();  // the facade's mediation banner
  }

  const int newUser = store::GetInt("IS_NEW_USER_DF", 0);
  log::Info("===>check new user:" + std::to_string(newUser));
  // The mark is written before the switch is read, so the first-open rule applies to one pass
  // only. With "show_open_ads_first_open" off that pass ends without an advert; with it on, it
  // falls through to the rule for returning players.
  if (newUser == 0) {
    store::SetInt("IS_NEW_USER_DF", 1);
    if (!TW_Data::GetBoolData("show_open_ads_first_open")) {
      InitAppOpenWithoutAdvert();
      return;
    }
  }
  if (TW_Data::GetBoolData("show_open_ads") && TW_Data::GetBoolData("hien_qc")) {
    if (AppOpenAdManager* aoa = AppOpenAdManager::Instance()) aoa->Init(true);
  } else {
    InitAppOpenWithoutAdvert();
  }
}

void FirebaseManager::InitAppOpenWithoutAdvert() {
  // The set-up always completes: an error here is logged and the loading screen still goes.
  try {
    if (AppOpenAdManager* aoa = AppOpenAdManager::Instance()) aoa->Init(false);
  } catch (const std::exception& e) {
    TW_Utils::Log(std::string("app-open set-up failed: ") + e.what(), LogKind::Error);
  }
  try {
    if (LoadingScreen* screen = FindFirstActive<LoadingScreen>()) screen->LoadSceneImmediately();
  } catch (const std::exception& e) {
    TW_Utils::Log(std::string("finishing the loading screen failed: ") + e.what(), LogKind::Error);
  }
}

}  // namespace qm::TidewellSDK
