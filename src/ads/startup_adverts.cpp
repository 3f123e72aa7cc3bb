#include "ads/startup_adverts.h"

#include "ads/ad_mob_banner.h"
#include "ads/app_open_ad_manager.h"
#include "ads/firebase_manager.h"
#include "ads/mediation_manager.h"
#include "ads/sdk_objects.h"
#include "ads/tw_utils.h"
#include "ads/ump_manager.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace qm {
namespace {

using TidewellSDK::FirebaseManager;

// Mediation start once consent allows adverts: the facade is marked started and the remote
// set-up runs if the remote answer is already in.
void InitMediation() {
  log::Info("=====> init mediation");
  MediationManager* ads = MediationManager::Instance();
  if (!ads) return;
  ads->IsInit = true;
  FirebaseManager* firebase = FirebaseManager::Instance();
  if (!firebase) return;
  log::Info(std::string("AOA check mediation:") +
            TidewellSDK::TW_Utils::BoolText(firebase->isCheckAOA));
  if (!firebase->isCheckAOA) firebase->CheckAOARemoteConfig();
}

// The remote advert gate: the first remote answer starts the consent flow, whose go-ahead
// starts mediation. The game is paused from the consent update until the form step answers.
class StartupAdvertGate : public Component {
 public:
  std::string TypeName() const override { return "StartupAdvertGate"; }
  void Awake() override {
    DontDestroyOnLoad(gameObject());
    Ref<StartupAdvertGate> self(this);
    FirebaseManager::OnRemoteConfigFetched().push_back([self](bool result) {
      if (StartupAdvertGate* me = self.get()) me->OnRemoteConfigFetched(result);
    });
  }

 private:
  void OnRemoteConfigFetched(bool result) {
    if (answered_) return;  // later answers are not heard
    answered_ = true;
    log::Info(std::string("Check QC Receive firebase result ") +
              TidewellSDK::TW_Utils::BoolText(result));
    CheckQCState();
  }
  // Consent first; its go-ahead starts mediation. The game stands still while it may ask.
  static void CheckQCState() {
    log::Info("===> start ump");
    if (TidewellSDK::UMPManager* ump = TidewellSDK::UMPManager::Instance())
      ump->InitUMP(
          InitMediation, [] { time::SetTimeScale(0); }, [] { time::SetTimeScale(1); });
  }
  bool answered_ = false;
};

// Managers of the layer live for the whole process: made here, they survive the switch to
// the game scene, where the game finds them.
template <class T>
void KeepManager() {
  if (T* manager = T::Instance()) DontDestroyOnLoad(manager->gameObject());
}

}  // namespace

void AddStartupAdverts() {
  TidewellSDK::AddSdkManagers();
  KeepManager<MediationManager>();
  KeepManager<AdMobBanner>();
  KeepManager<AppOpenAdManager>();
  TidewellSDK::UMPManager::Instance();
  CreateObject("StartupAdvertGate").AddComponent<StartupAdvertGate>();
}

}  // namespace qm
