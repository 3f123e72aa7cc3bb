#pragma once

#include "platform/ui.h"

namespace qm::ui {

/// The hint graphic of tutorial step `index` (0 bridge, 1 ramp, 2 roof, 3 drop on the switch):
/// the stroke to draw as a dotted path with the hand at its start and a caption above it,
/// drawn around the canvas centre, which the tutorial view puts on the map's tutorial point.
void TutorialHintArt(GameObject& root, int index);

}  // namespace qm::ui
