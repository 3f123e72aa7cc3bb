// A whole level picture with every kind of renderer and the UI: the scene a player sees in
// the middle of an attempt. The shot is checked at a few known places; set QM_RENDER_DEMO to
// a file name to keep a copy to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/ui.h"
#include "render_fixture.h"

namespace qm::render::test {
namespace {

// Builds a whole level out of shape, line, trail, particle and UI components, plays 30 frames of
// it, saves one picture and reads colours back from it. The scene helpers place their parts
// through Shape or CreateObject, and sorting orders decide what covers what, since the shapes
// share z 0. Stroke must run before the car is placed, because the points it returns are the road
// the car follows and also locate one of the last checks. The frames have to run before the shot,
// as the trail and the particles are driven by them.
constexpr float kPi = std::numbers::pi_v<float>;

// Components run from 0 to 1, alpha last. The grass, ink, car, flag and hazard colours are used
// both to draw and to check the picture, so a change here moves both sides of the test together.
constexpr Color kGrassTop{0.56f, 0.86f, 0.32f, 1};
constexpr Color kGrassBottom{0.34f, 0.66f, 0.22f, 1};
constexpr Color kGrassLine{0.16f, 0.36f, 0.12f, 1};
constexpr Color kDirtTop{0.62f, 0.42f, 0.27f, 1};
constexpr Color kDirtBottom{0.40f, 0.25f, 0.16f, 1};
constexpr Color kDirtLine{0.25f, 0.15f, 0.09f, 1};
constexpr Color kInk{0.14f, 0.15f, 0.24f, 1};
constexpr Color kCarBody{0.98f, 0.36f, 0.32f, 1};
constexpr Color kFlag{1.0f, 0.30f, 0.42f, 1};
constexpr Color kHazard{1.0f, 0.78f, 0.12f, 1};
constexpr Color kHazardStripe{0.13f, 0.12f, 0.14f, 1};

// Sorting orders form bands that new parts must fit into: sky and hills from -100 to -80, ground 0
// to 2, death zone 3 and 4, saw 5 and 6, flag 6 to 8, trail 8, car 9 to 13, stroke 14 and 15,
// stars 16, particles 20.
class DemoScene : public RenderTest {
 protected:
  // The position is set after the parent and as a local one, so `at` is measured in the parent's
  // space; without a parent it is a world position. The returned renderer still has no geometry:
  // the caller must give it a box, circle, capsule or polygon.
  ShapeRenderer& Shape(const char* name, Vec2 at, int order, GameObject* parent = nullptr) {
    GameObject& o = CreateObject(name);
    if (parent) o.transform().SetParent(&parent->transform(), false);
    o.transform().SetLocalPosition({at.x, at.y, 0});
    auto& r = o.AddComponent<ShapeRenderer>();
    r.sortingOrder = order;
    return r;
  }
  static void Gradient(ShapeRenderer& r, Color top, Color bottom) {
    r.useGradient = true;
    r.topColor = top;
    r.bottomColor = bottom;
  }
  static void Outline(ShapeRenderer& r, Color c, float width) {
    r.outlineColor = c;
    r.outlineWidth = width;
  }
  static Color Alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

  void Backdrop() {
    auto& sky = Shape("Sky", {0, 0}, -100);
    // As large as the view: the test fits 10.8 units to 1080 pixels, 100 pixels a unit, so 1920
    // pixels of height are 19.2 units.
    sky.SetBox({10.8f, 19.2f});
    Gradient(sky, {0.33f, 0.64f, 0.97f, 1}, {0.78f, 0.92f, 1.0f, 1});
    // The first element names the pair type so that the bare braces after it can convert to it.
    // The discs are translucent and the smaller lies within the larger, so the glow gets stronger
    // towards the sun.
    for (auto [r, a] : {std::pair{2.4f, 0.10f}, {1.7f, 0.22f}}) {
      auto& halo = Shape("Halo", {3.3f, 6.9f}, -96);
      halo.SetCircle(r);
      halo.fillColor = {1, 0.97f, 0.75f, a};
    }
    auto& sun = Shape("Sun", {3.3f, 6.9f}, -95);
    sun.SetCircle(1.1f);
    Gradient(sun, {1, 0.96f, 0.62f, 1}, {1, 0.82f, 0.38f, 1});
    Cloud({-2.9f, 5.6f}, 1.0f);
    Cloud({1.6f, 3.4f}, 0.7f);
    // Far hills, then nearer ones: paler with distance.
    struct Hill {
      Vec2 at;
      float r;
      int order;
      Color top, bottom;
    };
    for (const Hill& h :
         {Hill{{-4.2f, -6.4f}, 4.2f, -82, {0.63f, 0.84f, 0.78f, 1}, {0.55f, 0.76f, 0.72f, 1}},
          Hill{{2.6f, -7.6f}, 5.4f, -82, {0.60f, 0.82f, 0.75f, 1}, {0.52f, 0.74f, 0.70f, 1}},
          Hill{{-1.0f, -9.0f}, 4.4f, -80, {0.50f, 0.78f, 0.52f, 1}, {0.40f, 0.68f, 0.45f, 1}},
          Hill{{5.6f, -6.8f}, 3.4f, -80, {0.48f, 0.76f, 0.50f, 1}, {0.38f, 0.66f, 0.43f, 1}}}) {
      auto& hill = Shape("Hill", h.at, h.order);
      hill.SetCircle(h.r);
      Gradient(hill, h.top, h.bottom);
    }
  }

  void Cloud(Vec2 at, float s) {
    GameObject& cloud = CreateObject("Cloud");
    cloud.transform().SetLocalPosition({at.x, at.y, 0});
    // Scaling the parent resizes the base, the puffs and the gaps between them together: at 0.7
    // the 3.2 wide base becomes 2.24 wide.
    cloud.transform().SetLocalScale({s, s, 1});
    auto& base = Shape("Base", {0, 0}, -90, &cloud);
    base.SetCapsule({3.2f, 0.9f});
    base.fillColor = {1, 1, 1, 0.92f};
    for (auto [x, y, r] :
         {std::tuple{-0.7f, 0.35f, 0.62f}, {0.25f, 0.55f, 0.82f}, {1.0f, 0.2f, 0.5f}}) {
      // Base and puffs share one order, which is harmless because they also share one colour and
      // alpha: the blend is the same whichever is drawn first.
      auto& puff = Shape("Puff", {x, y}, -90, &cloud);
      puff.SetCircle(r);
      puff.fillColor = {1, 1, 1, 0.92f};
    }
  }

  // A block of ground: a dirt body under a rounded grass cap.
  void Ground(float left, float right, float top) {
    // The depth puts the bottom of each block at y = -9.8 whatever its top is, just below the
    // view's edge at -9.6. A top of -3 gives a depth of 6.8 and a centre at -6.4.
    const float w = right - left, cx = (left + right) / 2, depth = top + 9.8f;
    auto& dirt = Shape("Dirt", {cx, top - depth / 2}, 0);
    dirt.SetBox({w, depth}, 0.2f);
    Gradient(dirt, kDirtTop, kDirtBottom);
    Outline(dirt, kDirtLine, 0.09f);
    for (int i = 0; i < 5; ++i) {  // pebbles
      // The remainder staggers the pebbles: they lie 1.2, 2.1, 3.0, 1.2 and 2.1 below the top.
      auto& stone = Shape("Pebble", {left + 0.6f + 0.83f * i, top - 1.2f - 0.9f * (i % 3)}, 1);
      stone.SetCapsule({0.42f, 0.22f});
      stone.fillColor = Alpha(kDirtLine, 0.35f);
    }
    auto& grass = Shape("Grass", {cx, top - 0.05f}, 2);
    // The cap sticks out 0.1 past the dirt on either side and rises 0.225 above `top`. Things
    // standing on the ground have to allow for that: the flag's foot at -1.45 meets grass that
    // ends at -1.475.
    grass.SetBox({w + 0.2f, 0.55f}, 0.27f);
    Gradient(grass, kGrassTop, kGrassBottom);
    Outline(grass, kGrassLine, 0.09f);
  }

  void DeathZone() {
    // Fills the gap between the two blocks, x from -1.25 to 1.65 between edges at -1.3 and 1.7.
    // Its top edge is at -8.4 + 1.3 = -7.1, the height at which the spikes are placed.
    auto& zone = Shape("DeathZone", {0.2f, -8.4f}, 3);
    zone.SetBox({2.9f, 2.6f}, 0.12f);
    zone.fillColor = kHazard;
    zone.pattern = ShapePattern::HazardStripes;
    zone.patternColor = kHazardStripe;
    zone.stripeWidth = 0.28f;
    Outline(zone, kHazardStripe, 0.1f);
    // A row of spikes along its top edge: one concave polygon.
    std::vector<Vec2> spikes = {{-1.4f, 0}};
    // Each pass adds a tip and the valley after it, which is also the next tooth's start. Seven
    // teeth of 0.4 span -1.4 to 1.4.
    for (int i = 0; i < 7; ++i) {
      float x0 = -1.4f + 0.4f * i;
      spikes.push_back({x0 + 0.2f, 0.45f});
      spikes.push_back({x0 + 0.4f, 0});
    }
    auto& teeth = Shape("Spikes", {0.2f, -7.1f}, 4);
    teeth.SetPolygon(spikes);
    Gradient(teeth, {0.93f, 0.94f, 0.97f, 1}, {0.62f, 0.65f, 0.72f, 1});
    Outline(teeth, {0.25f, 0.27f, 0.33f, 1}, 0.06f);
  }

  void Saw(Vec2 at) {
    std::vector<Vec2> blade;
    for (int i = 0; i < 28; ++i) {
      // Odd points lie on the inner radius and even ones on the outer, so 28 points make 14 teeth.
      // The point count must stay even, or two outer points would meet where the outline closes.
      float a = kPi * i / 14, r = i % 2 ? 0.72f : 0.95f;
      blade.push_back({r * std::cos(a), r * std::sin(a)});
    }
    auto& saw = Shape("Saw", at, 5);
    saw.SetPolygon(blade);
    saw.transform().SetLocalEulerAngles({0, 0, 8});
    Gradient(saw, {0.86f, 0.88f, 0.92f, 1}, {0.58f, 0.61f, 0.68f, 1});
    Outline(saw, {0.22f, 0.24f, 0.3f, 1}, 0.07f);
    auto& hub = Shape("Hub", at, 6);
    hub.SetCircle(0.26f);
    hub.fillColor = {0.36f, 0.38f, 0.45f, 1};
    Outline(hub, {0.2f, 0.21f, 0.26f, 1}, 0.06f);
  }

  void Flag(Vec2 foot) {
    auto& base = Shape("FlagBase", foot + Vec2{0, 0.12f}, 7);
    base.SetBox({0.6f, 0.24f}, 0.1f);
    base.fillColor = {0.35f, 0.37f, 0.45f, 1};
    Outline(base, kInk, 0.06f);
    // Reaches from 0.1 to 2.4 above the foot. Its lower end is hidden by the base and its upper
    // end by the knob, both of which have higher orders.
    auto& pole = Shape("Pole", foot + Vec2{0, 1.25f}, 6);
    pole.SetBox({0.13f, 2.3f}, 0.06f);
    Gradient(pole, {0.95f, 0.95f, 0.98f, 1}, {0.7f, 0.72f, 0.78f, 1});
    Outline(pole, kInk, 0.05f);
    auto& cloth = Shape("Flag", foot + Vec2{0.06f, 2.35f}, 7);
    // The origin is the corner at the pole, so the cloth hangs down and to the right from there.
    cloth.SetPolygon({{0, 0}, {1.05f, -0.28f}, {0.95f, -0.42f}, {1.1f, -0.7f}, {0, -0.8f}});
    Gradient(cloth, kFlag, {0.86f, 0.18f, 0.32f, 1});
    Outline(cloth, {0.42f, 0.08f, 0.16f, 1}, 0.06f);
    auto& knob = Shape("Knob", foot + Vec2{0, 2.45f}, 8);
    knob.SetCircle(0.12f);
    knob.fillColor = {1, 0.8f, 0.25f, 1};
    Outline(knob, kInk, 0.04f);
  }

  // The parts are children of one object, so moving or turning that object carries the whole car.
  // The trail sits on the parent itself, since that is what the test moves.
  GameObject& Car(Vec2 at, float angle) {
    GameObject& car = CreateObject("Car");
    car.transform().SetLocalPosition({at.x, at.y, 0});
    car.transform().SetLocalEulerAngles({0, 0, angle});
    auto& trail = car.AddComponent<TrailRenderer>();
    trail.time = 0.45f;
    trail.startWidth = 0.5f;
    trail.endWidth = 0.04f;
    trail.startColor = {1, 1, 1, 0.85f};
    trail.endColor = {1, 1, 1, 0};
    trail.sortingOrder = 8;
    auto& shadow = Shape("Shadow", {0.04f, -0.06f}, 9, &car);
    shadow.SetBox({1.55f, 0.62f}, 0.24f);
    shadow.fillColor = {0, 0, 0, 0.18f};
    auto& cabin = Shape("Cabin", {0.05f, 0.36f}, 9, &car);
    cabin.SetPolygon({{-0.5f, 0}, {0.55f, 0}, {0.3f, 0.42f}, {-0.32f, 0.42f}});
    Gradient(cabin, {0.86f, 0.96f, 1, 1}, {0.62f, 0.84f, 0.98f, 1});
    Outline(cabin, kInk, 0.07f);
    auto& body = Shape("Body", {0, 0}, 10, &car);
    body.SetBox({1.5f, 0.56f}, 0.22f);
    Gradient(body, kCarBody, {0.82f, 0.2f, 0.22f, 1});
    Outline(body, kInk, 0.07f);
    auto& shine = Shape("Shine", {-0.2f, 0.12f}, 11, &car);
    shine.SetCapsule({0.8f, 0.1f});
    shine.fillColor = {1, 1, 1, 0.45f};
    for (float x : {-0.48f, 0.48f}) {
      auto& tyre = Shape("Wheel", {x, -0.3f}, 12, &car);
      tyre.SetCircle(0.25f);
      Gradient(tyre, {0.3f, 0.3f, 0.36f, 1}, {0.12f, 0.12f, 0.16f, 1});
      Outline(tyre, {0.06f, 0.06f, 0.08f, 1}, 0.06f);
      auto& hub = Shape("Hub", {x, -0.3f}, 13, &car);
      hub.SetCircle(0.1f);
      hub.fillColor = {0.85f, 0.86f, 0.9f, 1};
    }
    return car;
  }

  // The player's stroke over the gap, and a lighter core line on it.
  std::vector<Vec2> Stroke() {
    std::vector<Vec2> pts;
    for (int i = 0; i <= 40; ++i) {
      float t = i / 40.0f;
      float x = -1.9f + 4.2f * t;
      // A rise of 1.35 from bank to bank, a sag of up to 1.1 in the middle and a small wobble as
      // of a hand. The ends, x = -1.9 and 2.3, rest on the two blocks.
      float y = -2.75f + 1.35f * t - 1.1f * std::sin(kPi * t) + 0.04f * std::sin(23 * t);
      pts.push_back({x, y});
    }
    for (auto [w, c, order] :
         {std::tuple{0.3f, kInk, 14}, {0.1f, Color{0.36f, 0.4f, 0.6f, 1}, 15}}) {
      GameObject& o = CreateObject("Line");
      auto& line = o.AddComponent<LineRenderer>();
      line.SetWidth(w);
      line.color = c;
      line.sortingOrder = order;
      for (Vec2 p : pts) line.AddPosition(p);
    }
    return pts;
  }

  void Stars() {
    for (auto [x, y] : {std::pair{-3.6f, -1.2f}, {-0.2f, -0.2f}, {3.2f, 1.2f}}) {
      std::vector<Vec2> star;
      for (int i = 0; i < 10; ++i) {
        // Starting at a quarter turn points the first tip straight up; steps of 36 degrees then
        // alternate between outer and inner radius.
        float a = kPi / 2 + kPi * i / 5, r = i % 2 ? 0.2f : 0.46f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
      }
      auto& s = Shape("Star", {x, y}, 16);
      s.SetPolygon(star);
      Gradient(s, {1, 0.9f, 0.35f, 1}, {1, 0.66f, 0.12f, 1});
      Outline(s, {0.55f, 0.32f, 0.05f, 1}, 0.06f);
    }
  }

  void Pill(Vec2 center, Vec2 size, Color color, const char* text, float fontSize) {
    GameObject& o = CreateObject("Pill");
    auto& rect = o.AddComponent<UIRect>();
    rect.center = center;
    rect.size = size;
    auto& image = o.AddComponent<Image>();
    image.color = color;
    // Half the height rounds the ends fully, and a square size gives a circle. With a null text
    // there is no label and fontSize is ignored.
    image.cornerRadius = size.y / 2;
    if (text) {
      auto& label = o.AddComponent<TextLabel>();
      label.SetText(text);
      label.fontSize = fontSize;
    }
  }

  void Hud() {
    Pill({540, 150}, {400, 110}, {0.1f, 0.13f, 0.24f, 0.55f}, "LEVEL 12", 58);
    Pill({120, 150}, {120, 120}, {1, 1, 1, 0.9f}, nullptr, 0);
    // Shares its centre with the white disc above and is created after it; neither is given an
    // order.
    Pill({120, 150}, {84, 84}, {1, 0.45f, 0.4f, 1}, nullptr, 0);
    Pill({935, 150}, {230, 96}, {0.1f, 0.13f, 0.24f, 0.55f}, "\u2605 250", 50);
    Pill({540, 260}, {560, 30}, {0.1f, 0.13f, 0.24f, 0.45f}, nullptr, 0);
    GameObject& bar = CreateObject("Progress");
    auto& rect = bar.AddComponent<UIRect>();
    rect.center = {540, 260};
    rect.size = {560, 30};
    auto& fill = bar.AddComponent<Image>();
    fill.color = {1, 0.82f, 0.25f, 1};
    fill.cornerRadius = 15;
    // Fills 0.62 of the track made just before, about 347 of its 560 units. Built by hand because
    // Pill has no way to set a fill.
    fill.fillAmount = 0.62f;
    Pill({540, 1780}, {760, 110}, {0.1f, 0.13f, 0.24f, 0.5f}, "Draw a line to help the car!", 44);
  }
};

TEST_F(DemoScene, EveryKindOfRendererInOneLevel) {
  camera_->FitWidth(10.8f, {1080, 1920});
  Backdrop();
  Ground(-5.6f, -1.3f, -3.0f);
  Ground(1.7f, 5.6f, -1.7f);
  DeathZone();
  Saw({0.2f, -5.3f});
  Flag({3.8f, -1.45f});
  Stars();
  std::vector<Vec2> path = Stroke();
  GameObject& car = Car(path[6] + Vec2{0, 0.6f}, -14);
  Hud();

  GameObject& confetti = CreateObject("Confetti");
  confetti.transform().SetLocalPosition({3.8f, 1.0f, 0});
  auto& burst = confetti.AddComponent<ParticleEffect>();
  burst.sortingOrder = 20;
  burst.spread = 80;
  GameObject& boom = CreateObject("Explosion");
  boom.transform().SetLocalPosition({-3.8f, 2.6f, 0});
  auto& blast = boom.AddComponent<ParticleEffect>();
  blast.style = ParticleStyle::Explosion;
  blast.sortingOrder = 20;
  blast.size = 0.35f;

  // Drive the car along the stroke for half a second so that its trail is laid.
  for (int frame = 0; frame < 30; ++frame) {
    // Runs from point 6, where the car was placed, to 17.6 in the last frame. The whole part picks
    // the segment and the fraction the place on it, so path[i + 1] gets no further than point 18
    // of 0 to 40.
    const float f = 6 + 12.0f * frame / 30;
    const size_t i = static_cast<size_t>(f);
    Vec2 a = path[i], b = path[i + 1];
    Vec2 p = a + (b - a) * (f - static_cast<float>(i));
    float angle = std::atan2(b.y - a.y, b.x - a.x) * kRadToDeg;
    // The tyres' lowest points are 0.55 below the car's origin, so a lift of 0.6 leaves them 0.05
    // above the middle of the stroke, within its half width of 0.15.
    car.transform().SetLocalPosition({p.x, p.y + 0.6f, 0});
    car.transform().SetLocalEulerAngles({0, 0, angle});
    // Started at different times, the effects are 28 and 12 frames old in the shot.
    if (frame == 2) burst.Play();
    if (frame == 18) blast.Play();
    runtime_->Frame();
  }

  const std::filesystem::path file = data_.path() / "demo.png";
  ASSERT_TRUE(RenderToPng(file, 1080, 1920));
  // Copied before the colour checks, so the picture is there to look at even when they fail.
  if (const char* keep = std::getenv("QM_RENDER_DEMO"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  Picture pic = LoadPng(file);
  ASSERT_EQ(pic.width, 1080);
  auto at = [&](Vec2 world) {
    // The size must be that of the saved picture, or the world points land on other pixels.
    Vec2 px = camera_->WorldToScreen(world, {1080, 1920});
    return pic.At(static_cast<int>(px.x), static_cast<int>(px.y));
  };
  // The sky darkens upwards.
  EXPECT_LT(at({-5, 8}).r + 40, at({-5, -1}).r);
  // The car body, the flag and the grass keep their colours (gradients: loosely).
  const Vec3 carAt = car.transform().position();
  EXPECT_TRUE(ColorNear(at(carAt.xy()), kCarBody, 40));
  EXPECT_TRUE(ColorNear(at({4.1f, 0.5f}), kFlag, 40));
  // This point is 0.05 above the middle of the cap, hence a mix of both grass colours and not
  // either end.
  EXPECT_TRUE(ColorNear(at({-4.8f, -3.0f}), Lerp(kGrassBottom, kGrassTop, 0.45f), 30));
  // The death zone shows both stripe colours.
  int yellow = 0, dark = 0;
  // About 60 samples along a row inside the zone. Asking for more than 10 of each colour leaves
  // room for blended pixels at the stripe edges.
  for (float x = -1.0f; x < 1.4f; x += 0.04f) {
    SDL_Color c = at({x, -8.9f});
    yellow += Near(c, kHazard, 20);
    dark += Near(c, kHazardStripe, 20);
  }
  EXPECT_GT(yellow, 10);
  EXPECT_GT(dark, 10);
  // The stroke is ink-coloured beside its lighter core.
  EXPECT_TRUE(ColorNear(at(path[30] + Vec2{0, 0.1f}), kInk, 30));
}

}  // namespace
}  // namespace qm::render::test
