/*
 * Makes popups from their prefabs, parks them inactive under a common parent and, on request,
 * activates them, brings them to the front and starts their fade. Awake loads three of them; the
 * shop and settings go through LoadOnFirstUse. A view that failed to load stays null, and the Show
 * methods then return after noting the request.
 */
#include "ui/ui_manager.h"

#include <algorithm>

#include "platform/log.h"
#include "ui/toast.h"

namespace qm {

void UIManager::Awake() {
  // Popups and toasts draw, and take the pointer, above the level's own buttons.
  if (!gameObject().GetComponent<UICanvas>())
    gameObject().AddComponent<UICanvas>().sortingOrder = 10;
  // The parent has to exist before LoadAllPopups, because LoadPopup hangs each view under it.
  if (!_popupParent) {
    GameObject& parent = CreateObject("Popups");
    parent.transform().SetParent(&transform(), false);
    _popupParent = &parent;
  }
  if (!_toast) _toast = resources::LoadPrefab("Views/Toast");
  LoadAllPopups();
  _allowToast = true;
}

template <class T>
Ref<T> UIManager::LoadPopup(const std::string& path) {
  PrefabPtr prefab = resources::LoadPrefab(path);
  if (!prefab) {
    log::Error("popup \"" + path + "\" is missing; the game goes on without it");
    return nullptr;
  }
  T* view = prefab->InstantiateAs<T>();
  if (!view) {
    log::Error("popup \"" + path +
               "\" has no view of the wanted type on its root; the game goes on without it");
    return nullptr;
  }
  if (GameObject* parent = _popupParent.get())
    view->transform().SetParent(&parent->transform(), true);
  view->Reset();
  view->gameObject().SetActive(false);
  return view;
}

void UIManager::LoadAllPopups() {
  _winView = LoadPopup<WinView>("Views/WinView");
  _tutorialView = LoadPopup<TutorialView>("Views/TutorialView");
  _shopHintView = LoadPopup<ShopHintView>("Views/ShopHintView");
}

void UIManager::ShowWinView() {
  // Noted before the null check, so Count includes requests whose view did not load.
  requests.push_back(View::Win);
  WinView* view = _winView.get();
  if (!view) return;
  view->gameObject().SetActive(true);
  view->transform().SetAsLastSibling();
  view->OnFadeIn();
}

template <class T>
T* UIManager::LoadOnFirstUse(Ref<T>& view, bool& asked, const std::string& path) {
  if (!asked && !gameObject().IsDestroyPending()) {
    // Set before the load, so a failed load is not tried and logged again.
    asked = true;
    view = LoadPopup<T>(path);
  }
  return view.get();
}

ShopView* UIManager::Shop() {
  // Read before LoadOnFirstUse sets the flag; afterwards the first call could not be told from
  // later ones, and LoadShopData must run once.
  const bool first = !_shopAsked;
  ShopView* shop = LoadOnFirstUse(_shopView, _shopAsked, "Views/ShopView");
  if (first && shop) shop->LoadShopData();
  return shop;
}

SettingView* UIManager::SettingsPopup() {
  return LoadOnFirstUse(_settingView, _settingAsked, "Views/SettingView");
}

void UIManager::ShowShopView() {
  requests.push_back(View::Shop);
  ShopView* view = Shop();
  if (!view) return;
  view->gameObject().SetActive(true);
  view->transform().SetAsLastSibling();
  view->OnFadeIn();
}

void UIManager::ShowSettingView() {
  requests.push_back(View::Setting);
  SettingView* view = SettingsPopup();
  if (!view) return;
  view->gameObject().SetActive(true);
  view->transform().SetAsLastSibling();
  // The qualified call runs Popup's own fade-in without virtual dispatch.
  view->Popup::OnFadeIn();
  view->SetupSetting();
}

void UIManager::ShowShopHintView() {
  requests.push_back(View::ShopHint);
  ShopHintView* view = _shopHintView.get();
  if (!view) return;
  view->gameObject().SetActive(true);
  view->transform().SetAsLastSibling();
  view->Popup::OnFadeIn();
}

void UIManager::ShowTutorialView(Vec3 pos) {
  TutorialView* view = _tutorialView.get();
  if (!view) return;
  // Not brought to the front: it lies under whatever popup is open.
  view->gameObject().SetActive(true);
  view->Popup::OnFadeIn();
  view->SetupTutorial(pos);
}

void UIManager::ShowToast(const std::string& message) {
  // A message that comes too early is dropped, not queued: after a toast at 0 s, one at 0.3 s is
  // lost and one at 0.7 s appears.
  if (!_allowToast) return;
  if (!_toast) {
    log::Error("toast \"Views/Toast\" is missing; message not shown: " + message);
    return;
  }
  Toast* toast = _toast->InstantiateAs<Toast>();
  if (!toast) return;
  toast->transform().SetParent(&transform(), true);
  // Placed before the call below, which reads the position as the start of the rise.
  toast->transform().SetLocalPosition({});
  toast->ShowToast(message, 300, 3);
  _allowToast = false;
  StartSequence(CheckToast());
}

Sequence UIManager::CheckToast() {
  co_await WaitRealSeconds(0.6);
  _allowToast = true;
}

// The template's body is in this source, so these instantiations let other sources link calls for
// the two types.
template Ref<WinView> UIManager::LoadPopup<WinView>(const std::string&);
template Ref<ShopView> UIManager::LoadPopup<ShopView>(const std::string&);

int UIManager::Count(View v) const {
  return static_cast<int>(std::count(requests.begin(), requests.end(), v));
}

TutorialView& UIManager::Tutorial() {
  if (!_tutorialView) _tutorialView = &gameObject().AddComponent<TutorialView>();
  return *_tutorialView;
}

SettingView& UIManager::Settings() {
  if (!SettingsPopup()) _settingView = &gameObject().AddComponent<SettingView>();
  return *_settingView;
}

}  // namespace qm
