#pragma once
// Registers the game's components with the prefab loader, and the prefabs built by code.

namespace qm {

class ComponentRegistry;

/// Every game component that maps, cars and views may name, with its loadable fields.
void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace qm
