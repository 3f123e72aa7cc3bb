/*
 * Applies the device settings once in Awake, keeps its object alive across scene changes and fills
 * the asset tables. After that it does two jobs: LateUpdate matches the network dialog to the
 * connection state, and CarModel turns a stored skin number into a template from the table loaded
 * at the start.
 */
#include "startup/game_manager.h"

#include "core/config.h"
#include "platform/device.h"
#include "platform/log.h"

namespace qm {

void GameManager::Awake() {
  device::SetTargetFrameRate(60);
  device::SetVSync(false);
  device::SetMultiTouch(false);
  DontDestroyOnLoad(gameObject());
  LoadAssetTables();
}

void GameManager::LoadAssetTables() {
  _carModels = resources::LoadAllPrefabs("Models/Cars");
  // The pictures of the shop, the trails and the bot flags have no assets yet; their tables
  // stay empty without a warning for each start.
  constexpr bool kMayBeEmpty = false;
  _carSkins = resources::LoadAllPrefabs(Config::PATH_CAR_SKIN, kMayBeEmpty);
  _carShadow = resources::LoadAllPrefabs("Sprites/CarShadows", kMayBeEmpty);
  _trailsOnCar = resources::LoadAllPrefabs("Models/TrailsOnCar", kMayBeEmpty);
  _trailSprites = resources::LoadAllPrefabs("Sprites/TrailSprites", kMayBeEmpty);
  _fakeBotAvatars = resources::LoadAllPrefabs("Sprites/Flags", kMayBeEmpty);
  if (_carModels.empty()) log::Error("no car models under Models/Cars: levels cannot place a car");
}

void GameManager::LateUpdate() {
  GameObject* dialog = _internetDailog.get();
  if (!dialog) return;
  const bool offline = !device::IsNetworkReachable();
  // Acts only when the state changes, so the dialog is not switched again on every frame.
  if (dialog->activeSelf() != offline) dialog->SetActive(offline);
}

void GameManager::GoToSetting() { device::OpenSystemSettings("android.settings.WIFI_SETTINGS"); }

void GameManager::ShowLog(const std::string& text) { log::Info(text); }

PrefabPtr GameManager::CarModel(int skin) const {
  // Must come before the fallback below, which relies on entry 0 existing. With five models, skin
  // 4 gives model 4, while 5 or -1 logs a warning and gives model 0.
  if (_carModels.empty()) return nullptr;
  if (skin < 0 || static_cast<size_t>(skin) >= _carModels.size()) {
    log::Warning("selected skin " + std::to_string(skin) +
                 " is not in the car table; using skin 0");
    skin = 0;
  }
  return _carModels[static_cast<size_t>(skin)];
}

}  // namespace qm
