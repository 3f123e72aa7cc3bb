#pragma once
// Assembles the whole game on top of the engine: the game's components and prefabs, the
// physics layers it relies on, and its scenes.
#include <memory>

#include "engine/setup/setup.h"

namespace qm {

std::unique_ptr<Runtime> CreateGameRuntime(RuntimeOptions options,
                                           RuntimeMode mode = RuntimeMode::Headless);

}  // namespace qm
