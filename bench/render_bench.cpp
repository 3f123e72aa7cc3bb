// Costs of drawing: one more point on a drawn line, a whole line frame, a level-sized scene
// rendered off screen (as screenshots are), and triangulating a concave shape.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/render/canvas.h"
#include "engine/render/geometry.h"
#include "engine/render/scene_draw.h"
#include "platform/render.h"

namespace {

using namespace qm;

struct Target {
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  Target(int w, int h)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888)),
        renderer(SDL_CreateSoftwareRenderer(surface)) {}
  ~Target() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

std::unique_ptr<Runtime> NewRuntime() {
  RuntimeOptions options;
  options.dataDir = "/tmp/qm-bench-render";
  return std::make_unique<Runtime>(options);
}

Camera& AddCamera() {
  GameObject& o = CreateObject("Main Camera");
  o.SetTag("MainCamera");
  Camera& cam = o.AddComponent<Camera>();
  cam.FitWidth(10.8f, {1080, 1920});
  return cam;
}

Vec3 Wiggle(int i) {
  float t = static_cast<float>(i % 2000) * 0.05f;
  return {-5 + std::fmod(t, 10.0f), 3 * std::sin(t * 1.3f), 0};
}

LineRenderer& LineOf(int points) {
  auto& line = CreateObject("Line").AddComponent<LineRenderer>();
  line.SetWidth(0.24f);
  for (int i = 0; i < points; ++i) line.AddPosition(Wiggle(i));
  return line;
}

// One stroke point as the game adds it and the line's triangles brought up to date: the
// window geometry of a growing line. Flat in the points already drawn (goal: at most 2 us at
// 5,000).
void BM_LineAppendPoint(benchmark::State& state) {
  auto rt = NewRuntime();
  LineRenderer& line = LineOf(static_cast<int>(state.range(0)));
  line.UpdateGeometry();
  int i = static_cast<int>(state.range(0));
  for (auto _ : state) {
    line.SetPositionCount(line.positionCount() + 1);
    line.SetPosition(line.positionCount() - 1, Wiggle(i++));
    line.UpdateGeometry();
    benchmark::DoNotOptimize(line.geometryVertices().data());
    if (line.positionCount() > 2 * state.range(0)) {
      state.PauseTiming();
      line.SetPositionCount(static_cast<int>(state.range(0)));
      line.UpdateGeometry();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_LineAppendPoint)->Arg(100)->Arg(1000)->Arg(5000);

// The same, then the whole line placed on a canvas as a frame does: this part grows with the
// line (every triangle is drawn every frame).
void BM_LineAppendAndPlace(benchmark::State& state) {
  auto rt = NewRuntime();
  Camera& cam = AddCamera();
  LineRenderer& line = LineOf(static_cast<int>(state.range(0)));
  int i = static_cast<int>(state.range(0));
  for (auto _ : state) {
    line.SetPositionCount(line.positionCount() + 1);
    line.SetPosition(line.positionCount() - 1, Wiggle(i++));
    render::Canvas canvas(nullptr, 1080, 1920);
    canvas.SetView(render::ViewOf(cam, {1080, 1920}));
    line.Draw(canvas);
    if (line.positionCount() > 2 * state.range(0)) {
      state.PauseTiming();
      line.SetPositionCount(static_cast<int>(state.range(0)));
      line.UpdateGeometry();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_LineAppendAndPlace)->Arg(100)->Arg(1000)->Arg(5000);

// The whole world drawn at the portrait screen size with a long line in it.
void BM_LineFrame(benchmark::State& state) {
  auto rt = NewRuntime();
  AddCamera();
  LineOf(static_cast<int>(state.range(0)));
  Target target(1080, 1920);
  for (auto _ : state) {
    render::Canvas canvas(target.renderer, 1080, 1920);
    render::DrawWorld(canvas, *Camera::Main());
    SDL_RenderFlush(target.renderer);
  }
}
BENCHMARK(BM_LineFrame)->Arg(300)->Unit(benchmark::kMillisecond);

// A level's worth of art: backdrop, ground, props with gradients and outlines.
void BuildLevelArt() {
  auto& sky = CreateObject("Sky").AddComponent<ShapeRenderer>();
  sky.SetBox({10.8f, 19.2f});
  sky.useGradient = true;
  sky.sortingOrder = -10;
  for (int i = 0; i < 60; ++i) {
    GameObject& o = CreateObject("Prop");
    o.transform().SetLocalPosition(
        {-5 + static_cast<float>(i % 10), -8 + static_cast<float>(i / 10) * 3, 0});
    o.transform().SetLocalEulerAngles({0, 0, static_cast<float>(i * 7)});
    auto& r = o.AddComponent<ShapeRenderer>();
    if (i % 3 == 0) r.SetCircle(0.6f);
    if (i % 3 == 1) r.SetBox({1.4f, 0.8f}, 0.2f);
    if (i % 3 == 2) r.SetPolygon({{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.4f}, {0, 1}});
    r.useGradient = i % 2 == 0;
    r.outlineWidth = 0.06f;
    if (i % 10 == 0) r.pattern = ShapePattern::HazardStripes;
  }
  LineOf(120);
}

void BM_SceneOffscreen(benchmark::State& state) {
  auto rt = NewRuntime();
  AddCamera();
  BuildLevelArt();
  const int supersample = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SDL_Surface* s = render::RenderToSurface(1080, 1920, supersample);
    benchmark::DoNotOptimize(s);
    SDL_FreeSurface(s);
  }
}
BENCHMARK(BM_SceneOffscreen)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_TriangulateSawBlade(benchmark::State& state) {
  std::vector<Vec2> blade;
  for (int i = 0; i < 2 * state.range(0); ++i) {
    float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(state.range(0));
    float r = i % 2 ? 0.72f : 0.95f;
    blade.push_back({r * std::cos(a), r * std::sin(a)});
  }
  for (auto _ : state) benchmark::DoNotOptimize(render::Triangulate(blade));
}
BENCHMARK(BM_TriangulateSawBlade)->Arg(14)->Arg(64);

}  // namespace
