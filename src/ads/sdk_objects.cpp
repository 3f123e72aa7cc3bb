#include "ads/sdk_objects.h"

#include "ads/check_qc.h"
#include "ads/firebase_manager.h"
#include "ads/mediation_manager.h"
#include "ads/sdk_manager.h"

namespace qm::TidewellSDK {

void AddSdkManagers() {
  if (FirebaseManager* firebase = FirebaseManager::Instance())
    DontDestroyOnLoad(firebase->gameObject());
  SDKManager::Instance();
  MediationManager::Instance();
  // The remote advert gate listens for the first remote-config answer, so it must be there
  // before the analytics manager starts its fetch.
  if (!CheckQC::Instance()) CreateObject("CheckQC").AddComponent<CheckQC>();
}

}  // namespace qm::TidewellSDK
