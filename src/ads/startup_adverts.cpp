#include "ads/startup_adverts.h"

#include "ads/ad_mob_banner.h"
#include "ads/app_open_ad_manager.h"
#include "ads/check_qc.h"
#include "ads/mediation_manager.h"
#include "ads/sdk_objects.h"
#include "ads/ump_manager.h"
#include "platform/scene.h"

namespace qm {
namespace {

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
  // The remote advert gate: the first remote answer starts consent, whose go-ahead starts
  // mediation. It listens before the analytics manager's first frame fetches.
  if (!TidewellSDK::CheckQC::Instance())
    CreateObject("CheckQC").AddComponent<TidewellSDK::CheckQC>();
}

}  // namespace qm
