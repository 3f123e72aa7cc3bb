#pragma once
// The start-up manager: keeps its object across the scene switch and fills the asset tables
// that the rest of the game indexes by skin, trail or avatar number.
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

  void Awake() override;
  /// Loads the six tables in their fixed order.
  void LoadAssetTables();
  /// The car template for a stored skin index; an index outside the table falls back to
  /// skin 0 (nullptr only when there are no car models at all).
  PrefabPtr CarModel(int skin) const;
};

}  // namespace qm
