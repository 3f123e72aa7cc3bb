#pragma once
// The settings popup: sound and vibration toggles, each shown by an on or an off icon.
#include <array>

#include "ui/popup.h"

namespace qm {

class SettingView : public Popup {
 public:
  std::string TypeName() const override { return "SettingView"; }
  std::array<Ref<GameObject>, 2> _iconSound;
  std::array<Ref<GameObject>, 2> _iconVibrate;

  void SetupSetting() { CheckButtonState(); }
  void CheckButtonState();
  void OnClickSound();
  void OnClickVibrate();
  void OnClickClose();
};

}  // namespace qm
