#pragma once
// The advertising-consent flow, run once per process before any mediation advert is asked
// for. It knows nothing of adverts: it only decides when, and whether, the callback that
// starts them runs, and pauses the game while the consent form may be up.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"

namespace qm::TidewellSDK {

class UMPManager : public TW_Singleton<UMPManager> {
 public:
  std::string TypeName() const override { return "UMPManager"; }

  /// Asks the consent service to behave as in the European Economic Area (for testing).
  bool _isDebug = false;
  /// Hashed ids of the devices the consent service treats as test devices in debug mode.
  std::vector<std::string> _testDeviceIds;

  void Awake() override;
  void Start() override;

  /// Keeps the three callbacks (any may be empty) and starts one consent flow.
  void InitUMP(std::function<void()> callback, std::function<void()> pauseFunc,
               std::function<void()> resumeFunc);
  /// Requests the consent information update.
  void Init();
  /// The consent service's answer to the update; an empty error is success.
  void OnConsentInfoUpdated(const std::string& error);

  void PauseGame();
  void ResumeGame();

 private:
  void OnFormHandled(const std::string& error);
  static void Run(std::function<void()> fn);

  std::function<void()> _callback;
  std::function<void()> _pauseFunc;
  std::function<void()> _resumeFunc;
};

}  // namespace qm::TidewellSDK

namespace qm {
using TidewellSDK::UMPManager;
}  // namespace qm
