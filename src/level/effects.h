#pragma once
// The level's effect templates: "Effects/Explosion" and "Effects/Impact".

namespace qm {

void RegisterEffectPrefabs();

}  // namespace qm
