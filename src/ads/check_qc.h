#pragma once
// The remote advert gate. On a device's first launch it seeds the master switch "hien_qc"
// from its scene setting; once the remote configuration has answered (whether or not the
// fetch worked) it starts the consent flow, which starts mediation when adverts are allowed.
#include <string>

#include "platform/scene.h"

namespace qm::TidewellSDK {

class CheckQC : public Component {
 public:
  std::string TypeName() const override { return "CheckQC"; }
  /// The one gate of this run (nullptr before it is created or once it is destroyed).
  static CheckQC* Instance();

  /// The master switch's value on a device's very first launch.
  bool _isEnableQC = true;
  bool _isAndroidPlatform = true;

  void Awake() override;

  static bool CheckUniqueKey(const std::string& key);
  static void SetUniqueKey(const std::string& key);
  static int BoolToInt(bool value) { return value ? 1 : 0; }
  static bool IntToBool(int value) { return value == 1; }
  /// The master switch on the phone platforms, true elsewhere.
  bool CheckCondition() const;
  /// Starts the consent flow; mediation starts when it allows adverts.
  void CheckQCState();
  /// The remote configuration's first answer; later ones are ignored.
  void OnRemoteConfigFetched(bool result);

 private:
  bool _listening = false;
};

}  // namespace qm::TidewellSDK
