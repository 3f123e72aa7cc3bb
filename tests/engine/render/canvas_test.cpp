// The canvas cuts large triangles into bands before SDL fills them: the picture must be what
// the triangles describe, with no cracks between pieces, nothing blended twice and
// gradients that still run smoothly.
#include "engine/render/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/geometry.h"
#include "render_fixture.h"

namespace qm::render::test {
namespace {

constexpr int kW = 300, kH = 400;
constexpr Color kBack{0, 0, 1, 1};

float Cross(Vec2 a, Vec2 b, Vec2 p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

float SegmentDistance(Vec2 a, Vec2 b, Vec2 p) {
  const Vec2 d = b - a;
  const float len2 = d.x * d.x + d.y * d.y;
  const float t = len2 > 0 ? std::clamp(((p - a).x * d.x + (p - a).y * d.y) / len2, 0.0f, 1.0f) : 0;
  return (p - (a + d * t)).Length();
}

// Draws through a canvas into a software renderer, as the window and PNG paths do.
class CanvasDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_XRGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    const SDL_Color b = ToSdl(kBack);
    SDL_SetRenderDrawColor(renderer_, b.r, b.g, b.b, 255);
    SDL_RenderClear(renderer_);
  }
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  template <typename Fill>
  Picture Draw(Fill fill) {
    {
      Canvas canvas(renderer_, kW, kH);
      fill(canvas);
      canvas.Flush();
    }
    SDL_RenderFlush(renderer_);
    return FromSurface(surface_);
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

struct MeshCase {
  std::string name;
  std::vector<Vec2> points;
  std::vector<uint32_t> indices;  // empty: Triangulate(points)
};
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class OpaqueMeshes : public CanvasDrawing, public ::testing::WithParamInterface<MeshCase> {};

// Every pixel centre clearly inside the mesh shows the fill, edges shared by two triangles
// included (a crack there shows the background); clearly outside, the background. Pixels
// within a pixel and a half of the outline may go either way.
TEST_P(OpaqueMeshes, CoverWhatTheTrianglesDescribeWithoutCracks) {
  const MeshCase& c = GetParam();
  const std::vector<uint32_t> indices = c.indices.empty() ? Triangulate(c.points) : c.indices;
  const Color fill{1, 0.5f, 0, 1};
  const Picture pic =
      Draw([&](Canvas& canvas) { canvas.AddMesh(Affine{}, c.points, indices, fill); });
  // The outline: edges used by one triangle only.
  std::map<std::pair<uint32_t, uint32_t>, int> uses;
  for (size_t t = 0; t + 2 < indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      uint32_t i = indices[t + k], j = indices[t + (k + 1) % 3];
      ++uses[{std::min(i, j), std::max(i, j)}];
    }
  int inside = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      bool in = false;
      for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec2 a = c.points[indices[t]], b = c.points[indices[t + 1]],
                   d = c.points[indices[t + 2]];
        const float s = Cross(a, b, d) > 0 ? 1.0f : -1.0f;
        if (s * Cross(a, b, p) >= 0 && s * Cross(b, d, p) >= 0 && s * Cross(d, a, p) >= 0)
          in = true;
      }
      float nearest = INFINITY;
      for (const auto& [edge, count] : uses)
        if (count == 1)
          nearest =
              std::min(nearest, SegmentDistance(c.points[edge.first], c.points[edge.second], p));
      if (nearest <= 1.5f) continue;
      if (in) ++inside;
      ASSERT_TRUE(ColorNear(pic.At(x, y), in ? fill : kBack, 0))
          << (in ? "inside" : "outside") << " at " << x << ", " << y;
    }
  }
  EXPECT_GT(inside, 1000);
}

std::vector<uint32_t> FanFromFirst(size_t n) {
  std::vector<uint32_t> out;
  for (uint32_t i = 1; i + 1 < n; ++i) out.insert(out.end(), {0, i, i + 1});
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OpaqueMeshes,
    ::testing::Values(
        // Two triangles over the whole target and far past it, like the ground's body.
        MeshCase{"FarPastTheTarget", {{-3000, 150}, {3300, 130}, {3300, 900}, {-3000, 900}}, {}},
        // Wedges from one rim point: tiny ones near it, huge ones across; they share edges.
        MeshCase{"FanOfWedges", CircleEdge({150, 200}, 140, 64), FanFromFirst(64)},
        MeshCase{"StripDisc", CircleEdge({150, 200}, 140, 64), {}},
        // A long thin sliver lying across many bands.
        MeshCase{"Sliver", {{5, 20}, {295, 380}, {290, 390}}, {0, 1, 2}},
        MeshCase{"Concave", {{10, 390}, {150, 10}, {290, 390}, {150, 250}}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(CanvasDrawing, TranslucentPiecesAreBlendedExactlyOnce) {
  const Color half{1, 0, 0, 0.5f};
  const Picture pic = Draw([&](Canvas& canvas) {
    canvas.AddMesh(Affine{}, CircleEdge({150, 200}, 190, 64), FanFromFirst(64), half);
  });
  const Color want{0.5f, 0, 0.5f, 1};
  for (int y = 40; y < 360; ++y) {
    for (int x = 40; x < 260; ++x) {
      if (std::hypot(x + 0.5f - 150, y + 0.5f - 200) < 185) {
        ASSERT_TRUE(ColorNear(pic.At(x, y), want, 2)) << "at " << x << ", " << y;
      }
    }
  }
}

TEST_F(CanvasDrawing, TallGradientsRunSmoothlyFromTopToBottom) {
  const Color top{0.1f, 0.4f, 0.9f, 1}, bottom{0.9f, 0.8f, 0.2f, 1};
  const std::vector<Vec2> box{{0, 0}, {kW, 0}, {kW, kH}, {0, kH}};
  const Picture pic = Draw([&](Canvas& canvas) {
    canvas.AddMesh(Affine{}, box, {0, 1, 2, 0, 2, 3}, std::vector<Color>{top, top, bottom, bottom});
  });
  for (int y = 0; y < kH; ++y) {
    const Color want = Lerp(top, bottom, (y + 0.5f) / kH);
    for (int x : {2, kW / 2, kW - 3})
      ASSERT_TRUE(ColorNear(pic.At(x, y), want, 2)) << "at " << x << ", " << y;
  }
}

TEST_F(CanvasDrawing, SideToSideGradientsKeepTheirColoursAcrossEachBand) {
  const Color left{1, 0, 0, 1}, right{0, 1, 0, 1};
  const std::vector<Vec2> box{{0, 0}, {kW, 0}, {kW, kH}, {0, kH}};
  const Picture pic = Draw([&](Canvas& canvas) {
    canvas.AddMesh(Affine{}, box, {0, 1, 2, 0, 2, 3}, std::vector<Color>{left, right, right, left});
  });
  for (int y : {5, kH / 2, kH - 5})
    for (int x = 0; x < kW; x += 7)
      ASSERT_TRUE(ColorNear(pic.At(x, y), Lerp(left, right, (x + 0.5f) / kW), 3))
          << "at " << x << ", " << y;
}

}  // namespace
}  // namespace qm::render::test
