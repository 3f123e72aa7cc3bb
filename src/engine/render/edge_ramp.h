#pragma once
// Anti-aliased edges without supersampling: around the outline of a mesh already placed on
// the target, a strip one pixel wide whose colour fades from the mesh's own to clear. The
// mesh itself is left as it is, so pieces that abut (a box and its rounded end) meet
// without a seam; the price is a shape that looks about half a pixel fuller.
#include <cstdint>
#include <vector>

#include "engine/render/canvas.h"

namespace qm::render {

/// Working memory kept between meshes (no allocation per mesh once it has grown).
struct EdgeRampScratch {
  struct Edge {
    uint32_t lo, hi;    // the edge's two corners by position (lo < hi)
    uint32_t from, to;  // its two vertices as the triangle has them
    uint32_t opposite;  // the triangle's third vertex
  };
  // A hash table from 64-bit keys to the first value given for each (open addressing; a
  // generation count empties it without touching its memory).
  struct Slots {
    std::vector<uint64_t> keys;
    std::vector<uint32_t> values, stamps;
    uint32_t generation = 0;
    void Reset(size_t count);
    uint32_t FindOrAdd(uint64_t key, uint32_t value);
  };
  Slots slots;
  std::vector<uint32_t> uses;    // per edge: how many triangles have it
  std::vector<uint32_t> corner;  // vertex -> the first vertex at the same position
  std::vector<Edge> edges;
  std::vector<Edge> outline;
  std::vector<Vec2> outward;  // per outline edge
  std::vector<Vec2> normalSum, shift;
  std::vector<uint8_t> edgesAt;
};

/// The mesh is `vertices[base..]` with triangles `indices[firstIndex..]`, in target pixels.
/// Its outline is every edge that only one triangle has (corners compared by position, so
/// pieces that meet at equal points join up). Appends the ramp, `width` pixels wide, to
/// `rampVertices` / `rampIndices` (indices counted from `rampBase`). Edges well outside the
/// target of `target` pixels get none.
void AddEdgeRamp(const std::vector<CanvasVertex>& vertices, const std::vector<uint32_t>& indices,
                 uint32_t base, size_t firstIndex, float width, Vec2 target,
                 EdgeRampScratch& scratch, std::vector<CanvasVertex>& rampVertices,
                 std::vector<uint32_t>& rampIndices, uint32_t rampBase);

}  // namespace qm::render
