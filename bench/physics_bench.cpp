// Costs of the physics bridge against plain Box2D doing the same work:
//   - accepting one point of a stroke being drawn (must not grow with the stroke)
//   - turning a 1,000-point stroke into a falling body
//   - the worst single step while that body lands on the ground among cars
//   - a level-like scene (ground, two cars, a 50- and a 200-point line) at 1/60 s
// Times are wall-clock medians; counters ending in _ms are milliseconds.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/geometry.h"
#include "engine/physics/physics_world.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace {

using namespace qm;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

constexpr float kEdgeRadius = 0.1f;
constexpr float kPointSpacing = 0.05f;  // the game's minimum distance between stroke points

// How a stroke is drawn: rows swept back and forth, `gap` apart, with a small wave and the
// jitter of a finger sampled on a screen (about a pixel, 0.005 m), starting at `top`.
struct StrokeStyle {
  float rowLength;
  float gap;
  float wave;
  float jitter = 0.005f;
};
// Wide sweeps across the level, and a dense scribble of a blob, the harshest case for the
// broad phase: every segment overlaps many others of the same body.
constexpr StrokeStyle kWide{8, 0.25f, 0.1f};
constexpr StrokeStyle kDense{2, 0.05f, 0};

std::vector<Vec2> Scribble(int n, float top, StrokeStyle style = kWide) {
  std::vector<Vec2> pts;
  uint32_t seed = 12345;
  auto noise = [&] {
    seed = seed * 1103515245u + 12345u;
    return style.jitter * (static_cast<float>((seed >> 8) % 2001) / 1000.0f - 1);
  };
  for (int i = 0; i < n; ++i) {
    const float s = kPointSpacing * static_cast<float>(i);
    const int row = static_cast<int>(s / style.rowLength);
    const float along = std::fmod(s, style.rowLength);
    const float x = (row % 2 == 0 ? along : style.rowLength - along) - style.rowLength / 2;
    const float y = top - style.gap * static_cast<float>(row) + style.wave * std::sin(3 * s);
    pts.push_back({x + noise(), y + noise()});
  }
  return pts;
}

// The game's rule for the circles laid along a finished stroke.
std::vector<Vec2> CirclePlaces(const std::vector<Vec2>& pts) {
  const int n = static_cast<int>(pts.size());
  const int k = n <= 4 ? 3 : std::max(n / 3, 3);
  std::vector<Vec2> out(static_cast<size_t>(k));
  out[0] = pts.front();
  out[static_cast<size_t>(k - 1)] = pts.back();
  const int step = n / (k - 1);
  for (int i = 1; i < k - 1; ++i) out[static_cast<size_t>(i)] = pts[static_cast<size_t>(i * step)];
  return out;
}

// --- the same scene in plain Box2D -------------------------------------------------------

struct RawScene {
  std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
};

void RawGround(b2World& w) {
  b2BodyDef bd;
  bd.position.Set(0, -0.5f);
  b2Body* g = w.CreateBody(&bd);
  b2PolygonShape box;
  box.SetAsBox(20, 0.5f);
  b2FixtureDef fd;
  fd.shape = &box;
  fd.friction = 0.4f;
  g->CreateFixture(&fd);
}

void RawSetMass(b2Body* b, float mass) {
  b2MassData md;
  b->GetMassData(&md);
  const float cc = b2Dot(md.center, md.center);
  md.I = (md.I - md.mass * cc) * (mass / md.mass) + mass * cc;
  md.mass = mass;
  b->SetMassData(&md);
}

// A car at scale 0.4: a 1.2 x 0.32 body and two wheels of radius 0.2 on wheel joints.
void RawCar(b2World& w, float x, float motorDegPerSec) {
  b2BodyDef bd;
  bd.type = b2_dynamicBody;
  bd.angularDamping = 0.05f;
  bd.position.Set(x, 0.6f);
  b2Body* body = w.CreateBody(&bd);
  b2PolygonShape box;
  box.SetAsBox(0.6f, 0.16f);
  b2FixtureDef fd;
  fd.shape = &box;
  fd.density = 1;
  fd.friction = 0.4f;
  body->CreateFixture(&fd);
  RawSetMass(body, 1);
  for (float side : {-1.0f, 1.0f}) {
    bd.position.Set(x + 0.4f * side, 0.36f);
    b2Body* wheel = w.CreateBody(&bd);
    b2CircleShape c;
    c.m_radius = 0.2f;
    fd.shape = &c;
    fd.friction = 1;
    wheel->CreateFixture(&fd);
    RawSetMass(wheel, 1);
    b2WheelJointDef jd;
    jd.Initialize(body, wheel, wheel->GetPosition(), b2Vec2(0, 1));
    b2LinearStiffness(jd.stiffness, jd.damping, 4, 0.7f, body, wheel);
    jd.enableMotor = side < 0;
    jd.motorSpeed = -motorDegPerSec * b2_pi / 180;
    jd.maxMotorTorque = 15;
    w.CreateJoint(&jd);
  }
}

// A finished stroke as a dynamic body: one thick edge per segment plus the circles.
// `massOnce` gives every fixture its density only after creation and computes the mass
// once; otherwise Box2D recomputes it for each fixture. `merged` joins straight runs of
// segments as the bridge does (to tell the bridge's own overhead from its representation).
b2Body* RawLine(b2World& w, const std::vector<Vec2>& stroke, bool massOnce, bool merged = false) {
  const std::vector<Vec2> pts =
      merged ? physics_geometry::SimplifyPolyline(stroke, b2_linearSlop) : stroke;
  b2BodyDef bd;
  bd.type = b2_dynamicBody;
  bd.angularDamping = 0.05f;
  b2Body* body = w.CreateBody(&bd);
  b2FixtureDef fd;
  fd.friction = 0.4f;
  b2EdgeShape e;
  for (size_t i = 1; i < pts.size(); ++i) {
    e.SetTwoSided({pts[i - 1].x, pts[i - 1].y}, {pts[i].x, pts[i].y});
    e.m_radius = kEdgeRadius;
    fd.shape = &e;
    body->CreateFixture(&fd);
  }
  b2CircleShape c;
  c.m_radius = kEdgeRadius;
  fd.shape = &c;
  fd.density = massOnce ? 0 : 1;
  for (Vec2 p : CirclePlaces(stroke)) {
    c.m_p.Set(p.x, p.y);
    b2Fixture* f = body->CreateFixture(&fd);
    if (massOnce) f->SetDensity(1);
  }
  if (massOnce) body->ResetMassData();
  RawSetMass(body, 1);
  return body;
}

// --- the same scene through the bridge ---------------------------------------------------

struct BridgeScene {
  std::unique_ptr<Runtime> runtime;
  PhysicsWorld* physics = nullptr;
  explicit BridgeScene(float dt = 0.02f) {
    RuntimeOptions o;
    o.fixedStep = dt;
    o.frameSeconds = dt;
    runtime = std::make_unique<Runtime>(o);
    physics = &InstallPhysics(*runtime);
  }
};

void BridgeGround() {
  GameObject& g = CreateObject("Ground");
  g.transform().SetPosition({0, -0.5f, 0});
  g.AddComponent<BoxCollider>().SetSize({40, 1});
}

void BridgeCar(float x, float motorDegPerSec) {
  GameObject& car = CreateObject("Car");
  car.SetTag("Player");
  car.transform().SetPosition({x, 0.6f, 0});
  car.transform().SetLocalScale({0.4f, 0.4f, 0});
  car.AddComponent<Rigidbody>().SetMass(1);
  car.AddComponent<BoxCollider>().SetSize({3, 0.8f});
  for (float side : {-1.0f, 1.0f}) {
    GameObject& w = CreateObject("Wheel");
    w.transform().SetParent(&car.transform(), false);
    w.transform().SetLocalPosition({side, -0.6f, 0});
    w.AddComponent<Rigidbody>();
    auto& c = w.AddComponent<CircleCollider>();
    c.SetRadius(0.5f);
    c.SetFriction(1);
    auto& j = car.AddComponent<WheelJoint>();
    j.SetConnectedBody(w.GetComponent<Rigidbody>());
    j.SetAnchor({side, -0.6f});
    j.SetSuspension({4, 0.7f});
    j.SetMotor({motorDegPerSec, 15});
    j.SetUseMotor(side < 0);
  }
}

// A stroke as the game draws it: an unsimulated kinematic body whose edge grows.
struct BridgeLine {
  GameObject* object = nullptr;
  Rigidbody* body = nullptr;
  EdgeCollider* edge = nullptr;
};

BridgeLine BridgeStroke() {
  BridgeLine l;
  l.object = &CreateObject("Line");
  l.object->SetTag("Line");
  l.object->SetLayer(physics::LayerIndex("Line"));
  l.body = &l.object->AddComponent<Rigidbody>();
  l.body->SetSimulated(false);
  l.body->SetBodyType(BodyType::Kinematic);
  l.edge = &l.object->AddComponent<EdgeCollider>();
  l.edge->SetEdgeRadius(kEdgeRadius);
  l.edge->SetPoints({});
  return l;
}

// The finger lifts: the stroke becomes a dynamic body with its circles.
void TurnPhysical(BridgeLine& l) {
  l.body->SetSimulated(true);
  l.body->SetBodyType(BodyType::Dynamic);
  for (Vec2 p : CirclePlaces(l.edge->points())) {
    auto& c = l.object->AddComponent<CircleCollider>();
    c.SetRadius(kEdgeRadius);
    c.SetOffset(p);
  }
}

BridgeLine BridgeFinishedLine(const std::vector<Vec2>& pts) {
  BridgeLine l = BridgeStroke();
  l.edge->SetPoints(pts);
  TurnPhysical(l);
  return l;
}

// --- accepting one stroke point ------------------------------------------------------------

// One point of a stroke that already has `n` points, as the game does it: the overlap test,
// then the whole point list handed to the edge collider, then the frame's physics step.
void BM_StrokePoint_Bridge(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BridgeScene scene;
  BridgeGround();
  BridgeCar(-2, 2000);
  BridgeCar(2, 2000);
  BridgeLine line = BridgeStroke();
  std::vector<Vec2> pts = Scribble(n, 6);
  line.edge->SetPoints(pts);
  scene.physics->FixedStep(0.02f);
  const uint32_t mask = physics::AllLayersExcept(physics::LayerIndex("Line"));
  int i = 0;
  for (auto _ : state) {
    Vec2 p = pts.back() + Vec2{0.001f * static_cast<float>(i++ % 7), 0};
    bool free = physics::OverlapCircleAll(p, kEdgeRadius, mask).empty();
    benchmark::DoNotOptimize(free);
    pts.back() = p;
    line.edge->SetPoints(pts);
    scene.physics->FixedStep(0.02f);
  }
}
BENCHMARK(BM_StrokePoint_Bridge)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000);

// The naive plain-Box2D way: the stroke body is rebuilt (one fixture per segment) per point.
void BM_StrokePoint_RawRebuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RawScene scene;
  RawGround(*scene.world);
  std::vector<Vec2> pts = Scribble(n, 6);
  b2BodyDef bd;
  bd.type = b2_kinematicBody;
  b2Body* body = scene.world->CreateBody(&bd);
  for (auto _ : state) {
    while (b2Fixture* f = body->GetFixtureList()) body->DestroyFixture(f);
    b2EdgeShape e;
    b2FixtureDef fd;
    fd.shape = &e;
    for (size_t i = 1; i < pts.size(); ++i) {
      e.SetTwoSided({pts[i - 1].x, pts[i - 1].y}, {pts[i].x, pts[i].y});
      e.m_radius = kEdgeRadius;
      body->CreateFixture(&fd);
    }
    scene.world->Step(0.02f, 8, 3);
  }
}
BENCHMARK(BM_StrokePoint_RawRebuild)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000);

// --- turning a stroke physical -------------------------------------------------------------

void BM_TurnPhysical_Bridge(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Vec2> pts = Scribble(n, 6);
  for (auto _ : state) {
    BridgeScene scene;
    BridgeGround();
    BridgeLine line = BridgeStroke();
    line.edge->SetPoints(pts);
    scene.physics->Sync();
    auto t0 = Clock::now();
    TurnPhysical(line);
    scene.physics->Sync();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}
BENCHMARK(BM_TurnPhysical_Bridge)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TurnPhysical_Raw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool massOnce = state.range(1) != 0;
  const std::vector<Vec2> pts = Scribble(n, 6);
  for (auto _ : state) {
    RawScene scene;
    RawGround(*scene.world);
    auto t0 = Clock::now();
    RawLine(*scene.world, pts, massOnce);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}
BENCHMARK(BM_TurnPhysical_Raw)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->ArgNames({"points", "massOnce"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// --- the worst step while a long stroke lands among cars -----------------------------------

constexpr int kFallSteps = 150;  // 3 s at 0.02 s

template <class StepFn>
void TimeSteps(benchmark::State& state, std::vector<double>& worst, std::vector<double>& all,
               StepFn step) {
  double w = 0, total = 0;
  for (int i = 0; i < kFallSteps; ++i) {
    auto t0 = Clock::now();
    step();
    const double ms = Ms(Clock::now() - t0);
    w = std::max(w, ms);
    total += ms;
    all.push_back(ms);
  }
  worst.push_back(w);
  state.SetIterationTime(total / 1000);
}

void ReportSteps(benchmark::State& state, const std::vector<double>& worst,
                 const std::vector<double>& all) {
  state.counters["worst_step_ms"] = Median(worst);
  state.counters["median_step_ms"] = Median(all);
}

StrokeStyle StyleArg(const benchmark::State& state) { return state.range(1) ? kDense : kWide; }

void BM_FallingLine_Raw(benchmark::State& state) {
  const std::vector<Vec2> pts = Scribble(static_cast<int>(state.range(0)), 3, StyleArg(state));
  std::vector<double> worst, all;
  for (auto _ : state) {
    RawScene scene;
    RawGround(*scene.world);
    RawCar(*scene.world, -2, 2000);
    RawCar(*scene.world, 2, 2000);
    RawLine(*scene.world, pts, true, state.range(2) != 0);
    TimeSteps(state, worst, all, [&] { scene.world->Step(0.02f, 8, 3); });
  }
  ReportSteps(state, worst, all);
}
BENCHMARK(BM_FallingLine_Raw)
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 1})
    ->ArgNames({"points", "dense", "merged"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FallingLine_Bridge(benchmark::State& state) {
  const std::vector<Vec2> pts = Scribble(static_cast<int>(state.range(0)), 3, StyleArg(state));
  std::vector<double> worst, all;
  for (auto _ : state) {
    BridgeScene scene;
    BridgeGround();
    BridgeCar(-2, 2000);
    BridgeCar(2, 2000);
    BridgeFinishedLine(pts);
    TimeSteps(state, worst, all, [&] { scene.physics->FixedStep(0.02f); });
  }
  ReportSteps(state, worst, all);
}
BENCHMARK(BM_FallingLine_Bridge)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->ArgNames({"points", "dense"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// --- a level-like scene --------------------------------------------------------------------

constexpr float kFrame = 1.0f / 60;
constexpr int kLevelSteps = 600;  // 10 s of play

void BM_Level_Raw(benchmark::State& state) {
  const bool merged = state.range(0) != 0;
  std::vector<double> all;
  for (auto _ : state) {
    RawScene scene;
    RawGround(*scene.world);
    RawCar(*scene.world, -6, 2000);
    RawCar(*scene.world, 6, -2000);
    RawLine(*scene.world, Scribble(50, 2), true, merged);
    RawLine(*scene.world, Scribble(200, 4), true, merged);
    double total = 0;
    for (int i = 0; i < kLevelSteps; ++i) {
      auto t0 = Clock::now();
      scene.world->Step(kFrame, 8, 3);
      const double ms = Ms(Clock::now() - t0);
      all.push_back(ms);
      total += ms;
    }
    state.SetIterationTime(total / 1000);
  }
  const double median = Median(all);
  state.counters["median_step_ms"] = median;
  state.counters["x_real_time"] = kFrame * 1000 / median;
}
BENCHMARK(BM_Level_Raw)
    ->ArgName("merged")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Level_Bridge(benchmark::State& state) {
  std::vector<double> all;
  for (auto _ : state) {
    BridgeScene scene(kFrame);
    BridgeGround();
    BridgeCar(-6, 2000);
    BridgeCar(6, -2000);
    BridgeFinishedLine(Scribble(50, 2));
    BridgeFinishedLine(Scribble(200, 4));
    double total = 0;
    for (int i = 0; i < kLevelSteps; ++i) {
      auto t0 = Clock::now();
      scene.physics->FixedStep(kFrame);
      const double ms = Ms(Clock::now() - t0);
      all.push_back(ms);
      total += ms;
    }
    state.SetIterationTime(total / 1000);
  }
  const double median = Median(all);
  state.counters["median_step_ms"] = median;
  state.counters["x_real_time"] = kFrame * 1000 / median;
}
BENCHMARK(BM_Level_Bridge)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
