#include "ads/ump_manager.h"

#include "platform/consent.h"
#include "platform/log.h"

namespace qm::TidewellSDK {

void UMPManager::Awake() { DontDestroyOnLoad(gameObject()); }

void UMPManager::Start() { log::Info("===> start ump"); }

void UMPManager::InitUMP(std::function<void()> callback, std::function<void()> pauseFunc,
                         std::function<void()> resumeFunc) {
  _callback = std::move(callback);
  _pauseFunc = std::move(pauseFunc);
  _resumeFunc = std::move(resumeFunc);
  Init();
}

void UMPManager::Init() {
  services::ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  if (_isDebug) {
    parameters.hasDebugSettings = true;
    parameters.debugGeography = services::DebugGeography::EEA;
    parameters.testDeviceIds = _testDeviceIds;
  }
  Ref<UMPManager> self(this);
  services::ConsentService().RequestUpdate(parameters, [self](const std::string& error) {
    if (UMPManager* me = self.get()) me->OnConsentInfoUpdated(error);
  });
}

void UMPManager::OnConsentInfoUpdated(const std::string& error) {
  if (!error.empty()) {
    // Consent could not be updated: adverts start anyway.
    log::Info("ump error:" + error);
    Run(_callback);
    return;
  }
  // The game stands still from here until the form step answers, even when no form shows.
  Run(_pauseFunc);
  Ref<UMPManager> self(this);
  services::ConsentService().ShowFormIfRequired([self](const std::string& formError) {
    if (UMPManager* me = self.get()) me->OnFormHandled(formError);
  });
}

void UMPManager::OnFormHandled(const std::string& error) {
  Run(_resumeFunc);
  if (!error.empty()) {
    log::Info("ump error:" + error);
    Run(_callback);
    return;
  }
  // A refusal ends the flow here: no mediation in this process.
  if (services::ConsentService().CanRequestAds()) Run(_callback);
}

void UMPManager::PauseGame() { Run(_pauseFunc); }
void UMPManager::ResumeGame() { Run(_resumeFunc); }

void UMPManager::Run(std::function<void()> fn) {  // a copy: the callback may start a new flow
  if (fn) fn();
}

}  // namespace qm::TidewellSDK
