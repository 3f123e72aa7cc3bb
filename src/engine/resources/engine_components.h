#pragma once
// Registers the engine's components (physics, rendering, UI, audio) with the prefab loader.

namespace qm {

class ComponentRegistry;

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace qm
