#pragma once
// Registers the car skins ("Models/Cars/Car0".."Car6") and the on-car trails
// ("Models/TrailsOnCar/Trail0".."Trail5") as prefabs built by code.

namespace qm {

void RegisterCarPrefabs();

}  // namespace qm
