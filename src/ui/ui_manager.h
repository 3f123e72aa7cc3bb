#pragma once
// The screen manager: opens the popups and holds the tutorial view. The popups themselves
// come with the screens; until then each request is recorded so the level flow can be
// played and tested headless.
#include <vector>

#include "core/singleton.h"
#include "platform/math.h"

namespace qm {

/// The tutorial hand shown on the tutorial levels.
class TutorialView : public Component {
 public:
  std::string TypeName() const override { return "TutorialView"; }
  bool isShown = false;
  bool isHidden = false;
  Vec3 pointAt;
  int steps = 0;
  void Show(Vec3 worldPos) {
    isShown = true;
    isHidden = false;
    pointAt = worldPos;
  }
  void HideTut(bool hide) { isHidden = hide; }
  void DisposeTut() { isShown = false; }
  void NextStep() { ++steps; }
};

/// The settings popup, as far as the debug panel needs it.
class SettingView : public Component {
 public:
  std::string TypeName() const override { return "SettingView"; }
  bool isOpen = false;
  void OnClickClose() { isOpen = false; }
};

class UIManager : public Singleton<UIManager> {
 public:
  std::string TypeName() const override { return "UIManager"; }
  TutorialView* _tutorialView = nullptr;
  SettingView* _settingView = nullptr;

  enum class View { ShopHint, Win, Shop, Setting };
  /// Popups asked for, in order.
  std::vector<View> requests;

  void Awake() override;
  void ShowShopHintView() { requests.push_back(View::ShopHint); }
  void ShowTutorialView(Vec3 pos) { Tutorial().Show(pos); }
  void ShowWinView() { requests.push_back(View::Win); }
  void ShowShopView() { requests.push_back(View::Shop); }
  void ShowSettingView();
  void HideTut(bool hide) { Tutorial().HideTut(hide); }
  void DisposeTut() { Tutorial().DisposeTut(); }
  int Count(View v) const;

  TutorialView& Tutorial();
  SettingView& Settings();
};

}  // namespace qm
