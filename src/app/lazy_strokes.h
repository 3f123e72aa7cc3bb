#pragma once
// Strokes a player draws without thinking: flat lines, diagonals, short sticks, arcs and
// walls dropped at many places, lines drawn through the ground and through the car, and tiny
// token strokes in the sky. A map that forces its idea rarely falls to them.
#include <string>
#include <vector>

#include "app/map_probe.h"
#include "app/stroke_shapes.h"

namespace qm {

struct NamedStroke {
  std::string name;  // family and placement, e.g. "stick 1.0m 45deg at (-1.8, 0.5)"
  Stroke stroke;
};

/// The fixed family of lazy strokes for a map, placed on a grid over its field and road.
std::vector<NamedStroke> LazyStrokes(const MapProbe& map);

/// A few points high up in the sky's corners and middle: must never win.
std::vector<NamedStroke> TokenStrokes(const MapProbe& map);

}  // namespace qm
