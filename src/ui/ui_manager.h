#pragma once
// The screen manager: makes the five popups once from their view assets, parks them hidden
// under one parent and shows them on request; it also shows the rate-limited toast.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/math.h"
#include "platform/resources.h"
#include "ui/setting_view.h"
#include "ui/shop_view.h"
#include "ui/tutorial_view.h"
#include "ui/win_view.h"

namespace qm {

class UIManager : public Singleton<UIManager> {
 public:
  std::string TypeName() const override { return "UIManager"; }
  Ref<GameObject> _popupParent;
  Ref<WinView> _winView;
  Ref<ShopView> _shopView;
  Ref<SettingView> _settingView;
  Ref<TutorialView> _tutorialView;
  Ref<ShopHintView> _shopHintView;
  PrefabPtr _toast;
  bool _allowToast = false;

  enum class View { ShopHint, Win, Shop, Setting };
  /// Popups asked for, in order (the level flow's tests read it).
  std::vector<View> requests;

  void Awake() override;
  void LoadAllPopups();
  void ShowWinView();
  void ShowShopView();
  void ShowSettingView();
  void ShowShopHintView();
  void ShowTutorialView(Vec3 pos);
  void ShowToast(const std::string& message);
  void HideTut(bool hide) { Tutorial().HideTut(hide); }
  void DisposeTut() { Tutorial().DisposeTut(); }
  int Count(View v) const;

  /// The tutorial and settings views; a bare stand-in when the view's asset did not load,
  /// so the level flow runs on without the screen.
  TutorialView& Tutorial();
  SettingView& Settings();

  /// One popup made from its view asset, parked hidden under the popup parent; none (and a
  /// logged error naming the asset) when the asset is missing or its root is not a T.
  template <class T>
  Ref<T> LoadPopup(const std::string& path);

 private:
  Sequence CheckToast();
};

}  // namespace qm
