/*
 * Holds the mediation adverts back until the remote configuration has answered. Awake stores the
 * starting value of the advert switch and subscribes; the first answer leads to CheckQCState,
 * which hands the consent step a callback that starts mediation.
 */
#include "ads/check_qc.h"

#include "ads/firebase_manager.h"
#include "ads/mediation_manager.h"
#include "ads/tw_data.h"
#include "ads/tw_utils.h"
#include "ads/ump_manager.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"

namespace qm::TidewellSDK {
namespace {

struct InstanceState {
  uint64_t generation = 0;
  Ref<CheckQC> instance;
};

// A new runtime is a new process: the gate of an earlier one is forgotten.
InstanceState& State() {
  static InstanceState s;
  if (s.generation != RuntimeGeneration()) s = InstanceState{RuntimeGeneration(), nullptr};
  return s;
}

}  // namespace

CheckQC* CheckQC::Instance() { return State().instance.get(); }

bool CheckQC::CheckUniqueKey(const std::string& key) { return store::GetInt(key, 0) == 1; }

void CheckQC::SetUniqueKey(const std::string& key) { store::SetInt(key, 1); }

void CheckQC::Awake() {
  DontDestroyOnLoad(gameObject());
  State().instance = this;
  // The key marks the starting value as written, so a later Awake does not overwrite what
  // "hien_qc" holds by then.
  if (!CheckUniqueKey("remote_check_qc")) {
    store::SetInt("hien_qc", BoolToInt(_isEnableQC));
    SetUniqueKey("remote_check_qc");
  }
  Ref<CheckQC> self(this);
  _listening = true;
  FirebaseManager::OnRemoteConfigFetched().push_back([self](bool result) {
    if (CheckQC* me = self.get()) me->OnRemoteConfigFetched(result);
  });
  _isAndroidPlatform = true;
}

bool CheckQC::CheckCondition() const {
  return _isAndroidPlatform ? TW_Data::GetBoolData("hien_qc") : true;
}

void CheckQC::OnRemoteConfigFetched(bool result) {
  // Only the first answer counts: the listener stays in the list but no longer acts.
  if (!_listening) return;
  _listening = false;
  log::Info(std::string("Check QC Receive firebase result ") + TW_Utils::BoolText(result));
  // Runs for a failed fetch too; the result is only logged.
  CheckQCState();
}

void CheckQC::CheckQCState() {
  log::Info("===> start ump");
  UMPManager* ump = UMPManager::Instance();
  // Without a UMPManager the chain ends here and mediation is not started.
  if (!ump) return;
  // The three callbacks start mediation, freeze scaled game time and set it running again at scale
  // 1.
  ump->InitUMP(
      [] {
        if (MediationManager* ads = MediationManager::Instance()) ads->Init();
      },
      [] { time::SetTimeScale(0); }, [] { time::SetTimeScale(1); });
}

}  // namespace qm::TidewellSDK
