// LineRenderer: a stroke kept in per-point chunks so that a growing line (one point per
// frame while the player draws) only builds its newest piece.
#include <algorithm>
#include <string>

#include "engine/render/canvas.h"
#include "engine/render/geometry.h"
#include "engine/render/stroke.h"
#include "platform/log.h"
#include "platform/render.h"

namespace qm {

// Keeps a polyline as one triangle mesh plus a separate mesh for its end caps. The setters change
// positions_ or width_ and call MarkFrom, which only lowers validChunks_ and marks the caps;
// nothing is built until Draw reaches UpdateGeometry. Rebuild then cuts the mesh back to the
// chunks still valid and appends the rest, so several edits between two draws cost one rebuild.
// Points stay in the object's own space, and Draw applies the transform and colour, so changing
// those rebuilds nothing.
void LineRenderer::MarkFrom(size_t point) {
  // A point shapes the joins at itself and at both neighbours; chunk k uses the joins at
  // points k-1 and k, so chunks from point-1 on must be rebuilt.
  validChunks_ = std::min(validChunks_, point > 0 ? point - 1 : 0);
  capsDirty_ = true;
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    log::Warning("LineRenderer on '" + gameObject().name() + "': position count " +
                 std::to_string(count) + " is negative; using 0");
    count = 0;
  }
  const size_t n = static_cast<size_t>(count);
  if (n == positions_.size()) return;
  // Shrinking also changes the new last point, whose join loses its next neighbour. Going from 5
  // points to 3 calls MarkFrom(3), which leaves chunks 0 and 1 valid and has chunk 2 rebuilt.
  MarkFrom(std::min(n, positions_.size()));
  positions_.resize(n);
}

void LineRenderer::SetPosition(int i, Vec3 position) {
  if (i < 0 || i >= positionCount()) {
    log::Warning("LineRenderer on '" + gameObject().name() + "': SetPosition(" + std::to_string(i) +
                 ") outside the " + std::to_string(positionCount()) + " positions; ignored");
    return;
  }
  const size_t k = static_cast<size_t>(i);
  if (positions_[k] == position) return;
  positions_[k] = position;
  MarkFrom(k);
}

Vec3 LineRenderer::GetPosition(int i) const {
  if (i < 0 || i >= positionCount()) {
    log::Warning("LineRenderer on '" + gameObject().name() + "': GetPosition(" + std::to_string(i) +
                 ") outside the " + std::to_string(positionCount()) + " positions");
    return {};
  }
  return positions_[static_cast<size_t>(i)];
}

void LineRenderer::AddPosition(Vec3 position) {
  positions_.push_back(position);
  // For a sixth point this is MarkFrom(5): validChunks_ falls to 4, so a line that was up to date
  // builds only chunks 4 and 5.
  MarkFrom(positions_.size() - 1);
}

void LineRenderer::SetPositions(const std::vector<Vec3>& positions) {
  positions_ = positions;
  MarkFrom(0);
}

void LineRenderer::SetWidth(float width) {
  width = std::max(width, 0.0f);
  if (width == width_) return;
  width_ = width;
  MarkFrom(0);
}

// Chunk k holds the fill of the join at point k-1 and the segment from there to point k. The two
// start tables say where each chunk begins, with one extra entry for the end. Chunks lie in order,
// so dropping a stale tail is a plain resize.
void LineRenderer::Rebuild() const {
  const size_t n = positions_.size();
  const float h = width_ * 0.5f;
  auto point = [&](size_t i) { return positions_[i].xy(); };
  auto join = [&](size_t i) {
    Vec2 prev = i > 0 ? point(i - 1) : Vec2{}, next = i + 1 < n ? point(i + 1) : Vec2{};
    return render::MakeJoin(i > 0 ? &prev : nullptr, point(i), i + 1 < n ? &next : nullptr, h);
  };
  validChunks_ = std::min(validChunks_, n);
  chunkVertexStart_.resize(n + 1);
  chunkIndexStart_.resize(n + 1);
  // Chunk 0 is empty: the first point has no segment arriving.
  if (validChunks_ <= 1) {
    vertices_.clear();
    indices_.clear();
    validChunks_ = std::min<size_t>(n, 1);
  } else {
    vertices_.resize(chunkVertexStart_[validChunks_]);
    indices_.resize(chunkIndexStart_[validChunks_]);
  }
  chunkVertexStart_[0] = chunkIndexStart_[0] = 0;
  render::Mesh m;
  // The first rebuilt chunk starts at the join where its valid predecessor ended, so that join is
  // computed again here; later chunks take it over from the turn before.
  render::StrokeJoin from =
      n > 1 ? join(std::max<size_t>(validChunks_, 1) - 1) : render::StrokeJoin{};
  for (size_t k = std::max<size_t>(validChunks_, 1); k < n; ++k) {
    chunkVertexStart_[k] = vertices_.size();
    chunkIndexStart_[k] = indices_.size();
    m.Clear();
    render::StrokeJoin to = join(k);
    render::AddJoinFill({m}, from);
    render::AddSegment({m}, from, to);
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), m.points.begin(), m.points.end());
    for (uint32_t i : m.indices) indices_.push_back(base + i);
    from = to;
  }
  chunkVertexStart_[n] = vertices_.size();
  chunkIndexStart_[n] = indices_.size();
  validChunks_ = n;

  if (capsDirty_) {
    m.Clear();
    if (n >= 1) {
      // Each cap faces away from the nearest point that differs from its end.
      size_t first = 1, last = n >= 2 ? n - 2 : 0;
      auto same = [](Vec2 a, Vec2 b) { return render::Direction(a, b) == Vec2{0, 0}; };
      while (first < n && same(point(first), point(0))) ++first;
      while (last > 0 && same(point(last), point(n - 1))) --last;
      // With points A, A, B, B the searches stop at first = 2 and last = 1, so both caps still get
      // a direction. A single point leaves first at 1, equal to n, and becomes a dot.
      if (first == n) {
        render::AddDot({m}, point(0), h);  // every point is the same
      } else {
        Vec2 a = point(first), b = point(last);
        render::AddStartCap({m}, render::MakeJoin(nullptr, point(0), &a, h));
        render::AddEndCap({m}, render::MakeJoin(&b, point(n - 1), nullptr, h));
      }
    }
    capVertices_ = std::move(m.points);
    capIndices_ = std::move(m.indices);
    capsDirty_ = false;
  }
}

void LineRenderer::UpdateGeometry() const {
  // Once the line is emptied both counts are 0, so only capsDirty_ gets the old mesh thrown away.
  if (validChunks_ != positions_.size() || capsDirty_) Rebuild();
}

void LineRenderer::Draw(render::Canvas& canvas) const {
  UpdateGeometry();
  if (width_ <= 0) return;
  const render::Affine place = render::Affine::Of(transform());
  canvas.AddMesh(place, vertices_, indices_, color);
  canvas.AddMesh(place, capVertices_, capIndices_, color);
}

Bounds LineRenderer::bounds() const {
  const render::Affine place = render::Affine::Of(transform());
  if (positions_.empty()) {
    Vec2 o = place.Apply({0, 0});
    return {o, o};
  }
  Vec2 p0 = place.Apply(positions_[0].xy());
  Bounds b{p0, p0};
  for (const Vec3& p : positions_) b.Encapsulate(place.Apply(p.xy()));
  // Round caps and joins reach half the width around every point.
  const Vec2 grow = place.CircleExtents(width_ * 0.5f);
  return {b.min - grow, b.max + grow};
}

}  // namespace qm
