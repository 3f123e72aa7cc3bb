#pragma once
// The start-up manager: applies the frame and input settings, keeps its object (with the
// loading view and the network dialog) across the scene switch, fills the asset tables that the
// rest of the game indexes by skin, trail or avatar number, and shows the network dialog while
// the device reports no network.
#include <vector>

#include "core/singleton.h"
#include "platform/resources.h"

namespace qm {

class GameManager : public Singleton<GameManager> {
 public:
  std::string TypeName() const override { return "GameManager"; }
  /// Car templates; skin i places model i.
  std::vector<PrefabPtr> _carModels;
  /// Shop pictures, drawn from prefabs like everything else.
  std::vector<PrefabPtr> _carSkins;
  std::vector<PrefabPtr> _carShadow;
  std::vector<PrefabPtr> _trailSprites;
  /// On-car trail templates; trail n >= 1 uses entry n - 1.
  std::vector<PrefabPtr> _trailsOnCar;
  std::vector<PrefabPtr> _fakeBotAvatars;
  /// Shown exactly while the device reports no network (set by the loading scene).
  Ref<GameObject> _internetDailog;

  void Awake() override;
  /// The network check, after every frame's updates.
  void LateUpdate() override;
  /// The network dialog's button: opens the device's Wi-Fi settings.
  void GoToSetting();
  /// Writes `log` to the log (for bindings; the game does not call it).
  void ShowLog(const std::string& log);
  /// Loads the six tables in their fixed order.
  void LoadAssetTables();
  /// The car template for a stored skin index; an index outside the table falls back to
  /// skin 0 (nullptr only when there are no car models at all).
  PrefabPtr CarModel(int skin) const;
};

}  // namespace qm
