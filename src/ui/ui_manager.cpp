#include "ui/ui_manager.h"

#include <algorithm>

namespace qm {

void UIManager::Awake() {
  Tutorial();
  Settings();
}

TutorialView& UIManager::Tutorial() {
  if (!_tutorialView) _tutorialView = &gameObject().AddComponent<TutorialView>();
  return *_tutorialView;
}

SettingView& UIManager::Settings() {
  if (!_settingView) _settingView = &gameObject().AddComponent<SettingView>();
  return *_settingView;
}

void UIManager::ShowSettingView() {
  requests.push_back(View::Setting);
  Settings().isOpen = true;
}

int UIManager::Count(View v) const {
  return static_cast<int>(std::count(requests.begin(), requests.end(), v));
}

}  // namespace qm
