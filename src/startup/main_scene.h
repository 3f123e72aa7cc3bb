#pragma once
// Builds the game scene "Main" (registered under that name by the game's setup).

namespace qm {

void BuildMainScene();

}  // namespace qm
