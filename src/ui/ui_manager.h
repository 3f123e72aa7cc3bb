#pragma once
// The screen manager: makes the five popups once from their view assets, parks them hidden
// under one parent and shows them on request; it also shows the rate-limited toast. The shop,
// the largest of them by far (a cell with a picture for every skin and trail), is made when
// it is first wanted: most sessions never open it (a headless run never does).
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
  Ref<ShopView> _shopView;        // made on first use: see Shop()
  Ref<SettingView> _settingView;  // made on first use: see SettingsPopup()
  Ref<TutorialView> _tutorialView;
  Ref<ShopHintView> _shopHintView;
  PrefabPtr _toast;
  bool _allowToast = false;
  // Shop() and SettingsPopup() have tried to make theirs (a missing asset is logged once).
  bool _shopAsked = false, _settingAsked = false;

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

  /// The shop, made, filled and parked hidden the first time it is asked for; nullptr (logged
  /// once) when its view asset did not load, or while the manager is going.
  ShopView* Shop();
  /// The settings popup, made and parked hidden the first time it is asked for; nullptr
  /// (logged once) when its view asset did not load, or while the manager is going.
  SettingView* SettingsPopup();
  /// The tutorial and settings views; a bare stand-in when the view's asset did not load,
  /// so the level flow runs on without the screen.
  TutorialView& Tutorial();
  SettingView& Settings();

  /// One popup made from its view asset, parked hidden under the popup parent; none (and a
  /// logged error naming the asset) when the asset is missing or its root is not a T.
  template <class T>
  Ref<T> LoadPopup(const std::string& path);

 private:
  // `view` made from `path` the first time; `asked` remembers that it was tried.
  template <class T>
  T* LoadOnFirstUse(Ref<T>& view, bool& asked, const std::string& path);
  Sequence CheckToast();
};

}  // namespace qm
