// LineRenderer: a stroke kept in per-point chunks so that a growing line (one point per
// frame while the player draws) only builds its newest piece.
#include <algorithm>
#include <string>

#include "engine/render/canvas.h"
#include "engine/render/geometry.h"
#include "platform/log.h"
#include "platform/render.h"

namespace qm {

void LineRenderer::MarkFrom(size_t point) {
  validChunks_ = std::min(validChunks_, point);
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

void LineRenderer::Rebuild() const {
  const size_t n = positions_.size();
  const float h = width_ * 0.5f;
  validChunks_ = std::min(validChunks_, n);
  // Chunk 0 is empty (the first point has no segment); chunk k needs points k-2..k.
  chunkVertexStart_.resize(n + 1);
  chunkIndexStart_.resize(n + 1);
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
  for (size_t k = std::max<size_t>(validChunks_, 1); k < n; ++k) {
    chunkVertexStart_[k] = vertices_.size();
    chunkIndexStart_[k] = indices_.size();
    m.Clear();
    const Vec2 a = positions_[k - 1].xy(), b = positions_[k].xy();
    render::StrokeSegment(m, a, b, h, h);
    if (k >= 2) {
      const Vec2 before = positions_[k - 2].xy();
      const Vec2 in = render::Direction(before, a), out = render::Direction(a, b);
      // Next to a repeated point the turn is unknown: round the point all the way.
      if (in == Vec2{0, 0} || out == Vec2{0, 0})
        render::StrokeDot(m, a, h);
      else
        render::StrokeJoin(m, a, in, out, h);
    }
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), m.points.begin(), m.points.end());
    for (uint32_t i : m.indices) indices_.push_back(base + i);
  }
  chunkVertexStart_[n] = vertices_.size();
  chunkIndexStart_[n] = indices_.size();
  validChunks_ = n;

  if (capsDirty_) {
    m.Clear();
    if (n == 1) render::StrokeDot(m, positions_[0].xy(), h);
    if (n >= 2) {
      // Each cap faces away from the nearest point that differs from its end.
      size_t first = 1, last = n - 2;
      while (first + 1 < n &&
             render::Direction(positions_[0].xy(), positions_[first].xy()) == Vec2{0, 0})
        ++first;
      while (last > 0 &&
             render::Direction(positions_[n - 1].xy(), positions_[last].xy()) == Vec2{0, 0})
        --last;
      Vec2 startOut = render::Direction(positions_[first].xy(), positions_[0].xy());
      Vec2 endOut = render::Direction(positions_[last].xy(), positions_[n - 1].xy());
      if (startOut == Vec2{0, 0}) {
        render::StrokeDot(m, positions_[0].xy(), h);  // every point is the same
      } else {
        render::StrokeCap(m, positions_[0].xy(), startOut, h);
        render::StrokeCap(m, positions_[n - 1].xy(), endOut, h);
      }
    }
    capVertices_ = std::move(m.points);
    capIndices_ = std::move(m.indices);
    capsDirty_ = false;
  }
}

void LineRenderer::Draw(render::Canvas& canvas) const {
  if (validChunks_ != positions_.size() || capsDirty_) Rebuild();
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
