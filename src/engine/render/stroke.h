#pragma once
// Strokes: polylines turned into triangles with round joins and round caps, without seams.
//
// Pieces that touch meet at corners with identical coordinates, so the rasteriser leaves no
// hairline gaps between them. Each segment is a quad from the join at its start to the join
// at its end. A join is mitred when the turn is slight; rounded (a fan from its inner corner
// over an arc on the outer side) when it is larger; and broken (two square ends under a full
// disc) when the turn is too sharp, or its segments too short, for a clean inner corner. Open
// ends get half discs fanned from an end corner.
#include <vector>

#include "engine/render/geometry.h"

namespace qm::render {

/// Segments of a full circle for caps, dots and rounded joins.
constexpr int kRoundSegments = 20;

struct StrokeJoin {
  enum class Kind : uint8_t {
    None,   // nothing arrives or leaves (an isolated point)
    Start,  // the line starts here: only the out side is set
    End,    // the line ends here: only the in side is set
    Miter,
    Round,
    Break,  // sides square to each segment (a side is unset when its segment has no length)
  };
  Kind kind = Kind::None;
  Vec2 point;
  float halfWidth = 0;
  Vec2 inLeft, inRight;    // corners where the arriving segment ends
  Vec2 outLeft, outRight;  // corners where the leaving segment starts
  // Round joins: a fan from the pivot (the inner corner) over the arc around the point.
  Vec2 pivot, arcFrom, arcTo;
  float sweep = 0;  // radians from arcFrom to arcTo, counter-clockwise positive
};

/// The join at p between the segment from prev and the one to next; a null neighbour means
/// the line starts (prev) or ends (next) at p.
StrokeJoin MakeJoin(const Vec2* prev, Vec2 p, const Vec2* next, float halfWidth);

/// Where strokes go: the mesh and, when set, one colour for every point added.
struct StrokeSink {
  Mesh& mesh;
  std::vector<Color>* colors = nullptr;
};

/// The arc of a round join, or the disc of a broken one.
void AddJoinFill(StrokeSink out, const StrokeJoin& join, Color color = {});
/// The quad from one join's out side to the next join's in side (nothing when they coincide).
void AddSegment(StrokeSink out, const StrokeJoin& from, const StrokeJoin& to, Color fromColor = {},
                Color toColor = {});
/// Half discs behind a Start join and beyond an End join.
void AddStartCap(StrokeSink out, const StrokeJoin& start, Color color = {});
void AddEndCap(StrokeSink out, const StrokeJoin& end, Color color = {});
/// A full disc.
void AddDot(StrokeSink out, Vec2 center, float radius, Color color = {});

/// A whole polyline of one width; a closed one joins its last point to its first and has no
/// caps. Repeated points are skipped; a single point is a dot.
void StrokePolyline(Mesh& out, const std::vector<Vec2>& points, float halfWidth, bool closed);

}  // namespace qm::render
