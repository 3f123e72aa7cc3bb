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

// Smooth edges: pixels along the outline take part of the fill (without smoothing each is
// either the fill or the background); inside and well outside stay exact, whatever the
// edge's slant.
TEST_F(CanvasDrawing, SmoothEdgesBlendPixelsAlongTheOutline) {
  const Color fill{1, 0.5f, 0, 1};
  const std::vector<Vec2> shape{{20, 30}, {280, 70}, {200, 380}, {40, 300}};
  for (bool smooth : {false, true}) {
    const Picture pic = Draw([&](Canvas& canvas) {
      canvas.SetSmoothEdges(smooth);
      canvas.AddMesh(Affine{}, shape, Triangulate(shape), fill);
    });
    int blended = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Vec2 p{x + 0.5f, y + 0.5f};
        float distance = INFINITY;  // to the outline
        bool in = true;
        for (size_t k = 0; k < shape.size(); ++k) {
          const Vec2 a = shape[k], b = shape[(k + 1) % shape.size()];
          in = in && Cross(a, b, p) >= 0;
          distance = std::min(distance, SegmentDistance(a, b, p));
        }
        const SDL_Color c = pic.At(x, y);
        if (in && distance > 1.5f) {
          ASSERT_TRUE(ColorNear(c, fill, 0)) << "inside at " << x << ", " << y;
        } else if (!in && distance > 2.5f) {  // a sharp corner's mitre reaches two pixels
          ASSERT_TRUE(ColorNear(c, kBack, 0)) << "outside at " << x << ", " << y;
        } else if (c.r > 8 && c.r < 247 && c.b > 8 && c.b < 247) {
          ++blended;
        }
      }
    // The outline is about 1,100 pixels long.
    if (smooth)
      EXPECT_GT(blended, 700);
    else
      EXPECT_EQ(blended, 0);
  }
}

// Pieces that abut, as one mesh of separate pieces (a stroke's segments) or as two meshes
// (a box and its rounded end), meet without a lighter seam between them.
TEST_F(CanvasDrawing, SmoothEdgesLeaveNoSeamWhereSameColouredPiecesMeet) {
  const Color fill{1, 0.5f, 0, 1};
  const std::vector<Vec2> left{{30, 40}, {160, 50}, {140, 360}, {20, 350}};
  const std::vector<Vec2> right{{160, 50}, {280, 60}, {270, 370}, {140, 360}};
  for (bool oneMesh : {true, false}) {
    const Picture pic = Draw([&](Canvas& canvas) {
      canvas.SetSmoothEdges(true);
      if (oneMesh) {
        std::vector<Vec2> both = left;
        both.insert(both.end(), right.begin(), right.end());
        canvas.AddMesh(Affine{}, both, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, fill);
      } else {
        canvas.AddMesh(Affine{}, left, Triangulate(left), fill);
        canvas.AddMesh(Affine{}, right, Triangulate(right), fill);
      }
    });
    for (int y = 60; y < 350; ++y) {
      // Along the shared edge from (160, 50) to (140, 360).
      const float t = (y + 0.5f - 50) / 310.0f;
      const int x = static_cast<int>(160 - 20 * t);
      for (int dx = -2; dx <= 2; ++dx)
        // A ramp over its own colour may round a channel by a step; a seam shows the back.
        ASSERT_TRUE(ColorNear(pic.At(x + dx, y), fill, 2))
            << (oneMesh ? "one mesh" : "two meshes") << " at " << x + dx << ", " << y << ": "
            << int(pic.At(x + dx, y).r) << " " << int(pic.At(x + dx, y).g) << " "
            << int(pic.At(x + dx, y).b);
    }
  }
}

// Ramps are kept between frames for meshes that land where they landed before: a mesh that
// changes colour or moves gets its ramp anew, and the same mesh again draws the same picture.
TEST_F(CanvasDrawing, KeptRampsFollowAMeshThatChangesColourOrMoves) {
  const std::vector<Vec2> box{{50, 50}, {150, 50}, {150, 150}, {50, 150}};
  struct Frame {
    Color fill;
    float shift;
  };
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};  // the background is blue
  std::vector<Picture> shown;
  for (const Frame& f : {Frame{red, 0}, Frame{green, 0}, Frame{green, 10}, Frame{red, 0}}) {
    const SDL_Color back = ToSdl(kBack);
    SDL_SetRenderDrawColor(renderer_, back.r, back.g, back.b, 255);
    SDL_RenderClear(renderer_);
    shown.push_back(Draw([&](Canvas& canvas) {
      canvas.SetSmoothEdges(true);
      canvas.AddMesh(Affine::Translate({f.shift, 0}), box, {0, 1, 2, 0, 2, 3}, f.fill);
    }));
    // The column just right of the edge is the ramp: part fill, part background.
    const SDL_Color ramp = shown.back().At(150 + static_cast<int>(f.shift), 100);
    const SDL_Color fill = ToSdl(f.fill);
    EXPECT_FALSE(ColorNear(ramp, kBack, 8)) << "no ramp right of the edge at shift " << f.shift;
    if (fill.r == 255)
      EXPECT_GT(ramp.r, ramp.g) << "a ramp in the colour before";
    else
      EXPECT_GT(ramp.g, ramp.r) << "a ramp in the colour before";
  }
  EXPECT_TRUE(shown[0] == shown[3]);
}

// A mesh that only moves, turns or mirrors (a car, a wheel) keeps one ramp, made in its own
// space, placed with it frame after frame: each placement must draw what a ramp made from the
// points as placed draws. The first placement makes the ramp, the others reuse it.
TEST_F(CanvasDrawing, AMovedTurnedOrMirroredMeshGetsTheRampOfItsPlacedPoints) {
  const std::vector<Vec2> local{{-60, -40}, {70, -50}, {40, 10}, {80, 60}, {-50, 70}, {-20, 5}};
  const std::vector<uint32_t> triangles = Triangulate(local);
  struct Placement {
    const char* what;
    Affine place;
  };
  const Vec2 centre{150.3f, 200.6f};
  const std::vector<Placement> placements{
      {"moved", Affine::Translate(centre)},
      {"moved a fraction of a pixel", Affine::Translate(centre + Vec2{0.37f, -0.21f})},
      {"turned", Affine::Translate(centre) * Affine::Rotate(33)},
      {"mirrored", Affine::Translate(centre) * Affine::Scale({-1, 1})},
      {"turned the other way", Affine::Translate(centre) * Affine::Rotate(-101)},
      {"larger", Affine::Translate(centre) * Affine::Rotate(12) * Affine::Scale({1.4f, 1.4f})},
  };
  const Color fill{0.9f, 0.3f, 0.1f, 1};
  const std::vector<Color> gradient{fill, {0.1f, 0.8f, 0.2f, 1}, fill,
                                    fill, {0.2f, 0.2f, 0.9f, 1}, fill};
  for (bool perPoint : {false, true})
    for (const Placement& p : placements) {
      SCOPED_TRACE(std::string(p.what) + (perPoint ? ", a colour per point" : ""));
      auto draw = [&](const Affine& place, const std::vector<Vec2>& points) {
        const SDL_Color back = ToSdl(kBack);
        SDL_SetRenderDrawColor(renderer_, back.r, back.g, back.b, 255);
        SDL_RenderClear(renderer_);
        return Draw([&](Canvas& canvas) {
          canvas.SetSmoothEdges(true);
          if (perPoint)
            canvas.AddMesh(place, points, triangles, gradient);
          else
            canvas.AddMesh(place, points, triangles, fill);
        });
      };
      const Picture moved = draw(p.place, local);
      std::vector<Vec2> placed;
      for (Vec2 v : local) placed.push_back(p.place.Apply(v));
      const Picture want = draw(Affine{}, placed);
      int ramped = 0, off = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const SDL_Color a = moved.At(x, y), b = want.At(x, y);
          if (!ColorNear(a, kBack, 8) && !ColorNear(a, fill, 8)) ++ramped;
          if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6) ++off;
        }
      if (!perPoint) {
        EXPECT_GT(ramped, 300) << "no ramp along the outline";
      }
      EXPECT_LE(off, 3) << "pixels off the ramp of the placed points";
    }
}

// A ground-like gradient under a wavy edge: many triangles whose colours, rounded to bytes,
// slope a little differently. They are cut on one grid, so no pixel inside is left unfilled.
TEST_F(CanvasDrawing, GradientMeshesOfManyTrianglesHaveNoCracks) {
  std::vector<Vec2> ground;
  for (int k = 0; k <= 30; ++k)
    ground.push_back(
        {static_cast<float>(k) * 10, 60 + 25 * std::sin(static_cast<float>(k) * 0.7f)});
  ground.push_back({300, 400});
  ground.push_back({0, 400});
  std::vector<Color> colours;
  for (Vec2 p : ground)
    colours.push_back(Lerp({0.55f, 0.36f, 0.22f, 1}, {0.45f, 0.28f, 0.16f, 1}, p.y / 400));
  const Picture pic =
      Draw([&](Canvas& canvas) { canvas.AddMesh(Affine{}, ground, Triangulate(ground), colours); });
  for (int y = 100; y < kH - 2; ++y)
    for (int x = 2; x < kW - 2; ++x)
      ASSERT_LT(pic.At(x, y).b, 100) << "a crack at " << x << ", " << y;
}

// A probe tells whether what it was given shares pixels with some boxes: by the triangles, not
// their boxes (a long diagonal triangle's box covers much it does not).
TEST(CanvasWatch, NotesWhetherATriangleMeetsOneOfTheBoxes) {
  struct Case {
    const char* what;
    std::vector<Vec2> triangle;
    SDL_FRect box;
    bool meets;
  };
  const std::vector<Case> cases = {
      {"inside the box", {{10, 10}, {20, 10}, {10, 20}}, {0, 0, 40, 40}, true},
      {"around the box", {{0, 0}, {100, 0}, {0, 100}}, {10, 10, 5, 5}, true},
      {"crossing one side", {{-10, 5}, {10, 5}, {-10, 15}}, {0, 0, 40, 40}, true},
      {"its box over the box, the triangle past its corner",
       {{0, 0}, {100, 0}, {0, 100}},
       {60, 60, 30, 30},
       false},
      {"far away", {{200, 200}, {210, 200}, {200, 210}}, {0, 0, 40, 40}, false},
  };
  for (const Case& c : cases) {
    Canvas probe(nullptr, 300, 300);
    const std::vector<SDL_FRect> boxes{{500, 500, 10, 10}, c.box};
    probe.Watch(&boxes);
    probe.AddMesh(Affine{}, c.triangle, {0, 1, 2}, Color{1, 1, 1, 1});
    probe.Flush();
    EXPECT_EQ(probe.met(), c.meets) << c.what;
  }
}

}  // namespace
}  // namespace qm::render::test
