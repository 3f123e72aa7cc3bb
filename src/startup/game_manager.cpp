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
  _carSkins = resources::LoadAllPrefabs(Config::PATH_CAR_SKIN);
  _carShadow = resources::LoadAllPrefabs("Sprites/CarShadows");
  _trailsOnCar = resources::LoadAllPrefabs("Models/TrailsOnCar");
  _trailSprites = resources::LoadAllPrefabs("Sprites/TrailSprites");
  _fakeBotAvatars = resources::LoadAllPrefabs("Sprites/Flags");
  if (_carModels.empty()) log::Error("no car models under Models/Cars: levels cannot place a car");
}

PrefabPtr GameManager::CarModel(int skin) const {
  if (_carModels.empty()) return nullptr;
  if (skin < 0 || static_cast<size_t>(skin) >= _carModels.size()) {
    log::Warning("selected skin " + std::to_string(skin) +
                 " is not in the car table; using skin 0");
    skin = 0;
  }
  return _carModels[static_cast<size_t>(skin)];
}

}  // namespace qm
