#include "ads/sdk_objects.h"

#include "ads/firebase_manager.h"
#include "ads/mediation_manager.h"
#include "ads/sdk_manager.h"

namespace qm::TidewellSDK {

void AddSdkManagers() {
  if (FirebaseManager* firebase = FirebaseManager::Instance())
    DontDestroyOnLoad(firebase->gameObject());
  SDKManager::Instance();
  // The facade watches the focus from the start (the resume interstitial).
  MediationManager::Instance();
}

}  // namespace qm::TidewellSDK
