#pragma once
// Strokes built from shapes (segments, polylines, arcs), sampled the way a finger draws: one
// point per frame, a brisk hand's spacing apart. The lazy strokes of `check` and the
// candidates of `solve` are made here.
#include <vector>

#include "app/level_session.h"

namespace qm {

/// Spacing of drawn points: a brisk but human drawing speed (a 5 m stroke takes ~1.3 s).
inline constexpr float kDrawSpacing = 0.065f;

/// Points along the polyline through `corners`, `spacing` apart, ending on the last corner.
Stroke StrokeAlong(const std::vector<Vec2>& corners, float spacing = kDrawSpacing);
/// A straight stroke of `length` centred on `centre`, at `degrees` from the x axis.
Stroke StraightStroke(Vec2 centre, float length, float degrees);
/// A circular arc from `from` to `to` whose middle is `sag` to the left of the chord
/// (drawn left to right, a positive sag bulges up: a hump; a negative one a dip).
Stroke ArcStroke(Vec2 from, Vec2 to, float sag);

}  // namespace qm
