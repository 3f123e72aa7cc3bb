#pragma once
// The template every drawn stroke is copied from ("Prefabs/Line"), and the pen object.
#include "platform/scene.h"

namespace qm {

/// Collision half-thickness of a drawn line (also the radius of its free-point test).
constexpr float kLineEdgeRadius = 0.09f;

void RegisterLinePrefab();
/// Builds the pen under `parent`: a small sensor on the "Line" layer that follows the finger.
GameObject& BuildPen(GameObject& parent);

}  // namespace qm
