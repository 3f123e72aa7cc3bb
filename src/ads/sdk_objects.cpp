#include "ads/sdk_objects.h"

#include "ads/firebase_manager.h"
#include "ads/sdk_manager.h"

namespace qm::TidewellSDK {

void AddSdkManagers() {
  if (FirebaseManager* firebase = FirebaseManager::Instance())
    DontDestroyOnLoad(firebase->gameObject());
  SDKManager::Instance();
}

}  // namespace qm::TidewellSDK
