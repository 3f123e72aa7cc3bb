#pragma once
// Plane geometry for building collision shapes: splitting a simple polygon into convex
// pieces the physics engine accepts, and checking that a piece is not degenerate.
#include <string>
#include <vector>

#include "platform/math.h"

namespace qm::physics_geometry {

/// Twice the signed area (positive for counter-clockwise points).
double SignedArea2(const std::vector<Vec2>& polygon);

/// Drops points closer than `weld` to their predecessor (closing the ring too) and points
/// that lie on the straight line through their neighbours.
std::vector<Vec2> CleanRing(const std::vector<Vec2>& polygon, float weld);

/// A convex piece with at least three vertices and an area above the engine's minimum,
/// with no two vertices closer than `weld`.
bool IsUsableConvex(const std::vector<Vec2>& piece, float weld);

/// Splits a simple polygon (either winding) into counter-clockwise convex pieces of at most
/// `maxVertices` vertices: ear clipping, then merging neighbouring triangles while the union
/// stays convex. A self-crossing or degenerate outline gives no piece and sets `error`.
std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& polygon, int maxVertices,
                                            float weld, std::string* error);

/// Douglas-Peucker: the points of an open polyline to keep so that every dropped point lies
/// within `tolerance` of the simplified line. The first and last points are always kept.
std::vector<Vec2> SimplifyPolyline(const std::vector<Vec2>& points, float tolerance);

/// Distance from p to the segment ab.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b);

}  // namespace qm::physics_geometry
