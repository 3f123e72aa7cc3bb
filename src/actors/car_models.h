#pragma once
// Registers the car skins ("Models/Cars/Car0".."Car6") and the on-car trails
// ("Models/TrailsOnCar/Trail0".."Trail5") as prefabs built by code.

namespace qm {

class GameObject;

void RegisterCarPrefabs();

/// The drawn parts of car skin `skin` alone (no bodies, colliders or logic), car-local in
/// world units under `root`: the same shapes the car prefab is drawn with. False for a skin
/// that does not exist (nothing is added).
bool BuildCarLook(GameObject& root, int skin);

}  // namespace qm
