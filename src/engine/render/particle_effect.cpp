// ParticleEffect: bursts drawn from qm::random at Play() and moved by closed-form motion
// (launch velocity slowed by air drag, gravity), so where a particle is depends only on the
// time since the burst, never on how many frames were run.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/canvas.h"
#include "engine/render/geometry.h"
#include "engine/render/stroke.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/time.h"

namespace qm {
namespace {

// Play fills particles_ with launch values drawn at random and notes origin_ and startTime_; after
// that nothing is stepped or stored per frame. Current takes the time since startTime_, and At
// turns each particle still alive into a Sample with its place, size, angle and colour at that
// moment; Draw and bounds both work from those samples. Particles start from where the object
// stood at Play and do not follow it. The order in particles_ is the drawing order, so what is
// added later lies on top.
enum Kind : uint8_t { kConfetti, kPuff, kRing, kSpark, kFlash };

constexpr float kTau = 2 * std::numbers::pi_v<float>;

const std::vector<Color>& ConfettiPalette() {
  static const std::vector<Color> palette = {{1.00f, 0.34f, 0.44f, 1}, {1.00f, 0.78f, 0.20f, 1},
                                             {0.30f, 0.82f, 0.48f, 1}, {0.26f, 0.62f, 1.00f, 1},
                                             {0.72f, 0.46f, 1.00f, 1}, {1.00f, 0.56f, 0.22f, 1}};
  return palette;
}
const std::vector<Color>& FirePalette() {
  static const std::vector<Color> palette = {{1.00f, 0.93f, 0.55f, 1},
                                             {1.00f, 0.72f, 0.22f, 1},
                                             {1.00f, 0.45f, 0.12f, 1},
                                             {0.92f, 0.26f, 0.10f, 1}};
  return palette;
}

// Distance travelled after t seconds from speed v0 under drag k (speed decays as e^-kt).
float Dragged(float v0, float k, float t) { return v0 * (1 - std::exp(-k * t)) / k; }
// Height gained under drag k and gravity g: the speed tends to the terminal -g/k.
float DraggedFall(float vy0, float k, float g, float t) {
  // Gravity is a positive number that pulls down, and k must not be 0. With k = 1.8 and g = 9 the
  // terminal is 5: a particle ends up falling 5 units a second.
  const float terminal = g / k;
  return (vy0 + terminal) * (1 - std::exp(-k * t)) / k - terminal * t;
}
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

}  // namespace

double ParticleEffect::Now() const {
  return useUnscaledTime ? qm::time::RealNow() : qm::time::Now();
}

void ParticleEffect::Start() {
  if (playOnStart) Play();
}

void ParticleEffect::Play() {
  particles_.clear();
  origin_ = transform().position().xy();
  startTime_ = Now();
  playing_ = true;
  const std::vector<Color>& colors =
      !palette.empty() ? palette
                       : (style == ParticleStyle::Confetti ? ConfettiPalette() : FirePalette());
  auto pick = [&] {
    return colors[static_cast<size_t>(random::Range(0, static_cast<int>(colors.size())))];
  };
  auto unit = [](float degrees) {
    return Vec2{std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
  };
  // A burst is a moment of decoration: a larger count would only cost memory and frames.
  const int n = std::clamp(count, 0, kMaxCount);
  // At divides by each particle's life, which is a fraction of this value, so it may not reach 0.
  const float life = std::max(duration, 0.01f);

  if (style == ParticleStyle::Confetti) {
    for (int i = 0; i < n; ++i) {
      Particle p{};
      p.kind = kConfetti;
      float angle = direction + random::Range(-spread * 0.5f, spread * 0.5f);
      p.velocity = unit(angle) * (speed * random::Range(0.55f, 1.0f));
      float w = size * random::Range(0.7f, 1.1f);
      p.size = {w, w * random::Range(0.45f, 0.7f)};
      p.rotation = random::Range(0.0f, 360.0f);
      p.spin = random::Range(-540.0f, 540.0f);
      p.flip = random::Range(5.0f, 11.0f);
      p.phase = random::Range(0.0f, kTau);
      p.life = life * random::Range(0.65f, 1.0f);
      p.color = pick();
      particles_.push_back(p);
    }
  } else {
    // Back to front: smoke puffs, the shock ring, sparks, the flash.
    const int puffs = std::max(5, n / 6);
    // The floor matters for small bursts: an n of 12 would give 2 puffs and gets 5. Even a count
    // of 0 leaves five puffs, the ring and the flash.
    for (int i = 0; i < puffs; ++i) {
      Particle p{};
      p.kind = kPuff;
      p.velocity = unit(random::Range(0.0f, 360.0f)) * (speed * random::Range(0.12f, 0.4f));
      float r = size * random::Range(0.8f, 1.3f);
      p.size = {r, r};
      p.life = life * random::Range(0.35f, 0.6f);
      p.color = pick();
      particles_.push_back(p);
    }
    Particle ring{};
    ring.kind = kRing;
    // For a ring x is the radius and y the thickness of its line; for discs x is the radius, and
    // for confetti and sparks both are full side lengths.
    ring.size = {size * 1.5f, size * 0.5f};
    ring.life = life * 0.2f;
    ring.color = {1, 0.95f, 0.8f, 0.85f};
    particles_.push_back(ring);
    for (int i = 0; i < n; ++i) {
      Particle p{};
      p.kind = kSpark;
      p.velocity = unit(random::Range(0.0f, 360.0f)) * (speed * random::Range(0.6f, 1.4f));
      p.size = {size, size * 0.22f};
      p.life = life * random::Range(0.25f, 0.5f);
      p.color = colors[static_cast<size_t>(
          random::Range(0, std::min<int>(2, static_cast<int>(colors.size()))))];
      particles_.push_back(p);
    }
    Particle flash{};
    flash.kind = kFlash;
    flash.size = {size * 2, size * 2};
    flash.life = life * 0.08f;
    flash.color = {1, 1, 0.92f, 1};
    particles_.push_back(flash);
  }
  longestLife_ = 0;
  // Lives are random fractions of the duration, so the burst is over when its longest-lived
  // particle is: one that is not confetti, with a duration of 1, ends by 0.6 seconds.
  for (const Particle& p : particles_) longestLife_ = std::max(longestLife_, p.life);
}

void ParticleEffect::Stop() {
  playing_ = false;
  particles_.clear();
}

bool ParticleEffect::isPlaying() const { return playing_ && Now() - startTime_ < longestLife_; }

// The result depends only on the launch values, t and the effect's present settings. gravity,
// size, speed and color are read here as they are now, so changing them alters particles in
// flight. t must lie between 0 and p.life, as Current ensures: past it 1 - u turns negative and a
// puff's pow gives NaN.
ParticleEffect::Sample ParticleEffect::At(const Particle& p, float t) const {
  const float u = t / p.life;  // 0 at launch, 1 at the end of its life
  Sample s{SampleShape::Rect, origin_, p.size, 0, p.color};
  switch (p.kind) {
    case kConfetti: {
      constexpr float kDrag = 1.8f;
      const float settle = 1 - std::exp(-kDrag * t);
      // settle starts at 0, so every piece leaves from the origin itself; the swing, at half the
      // flip rate, then grows towards 1.5 times the piece's width.
      const float sway = p.size.x * 1.5f * std::sin(p.flip * 0.5f * t + p.phase) * settle;
      s.position = origin_ + Vec2{Dragged(p.velocity.x, kDrag, t) + sway,
                                  DraggedFall(p.velocity.y, kDrag, gravity, t)};
      // Turning about its own long axis: the paper looks narrower, then shows its edge.
      s.size.x = p.size.x * std::max(0.15f, std::fabs(std::cos(p.flip * t + p.phase)));
      s.rotation = p.rotation + p.spin * t;
      // Alpha holds for the first 80% of the life and then fades: at u = 0.9 the factor is 0.1 /
      // 0.2 = 0.5.
      s.color = WithAlpha(p.color, std::clamp((1 - u) / 0.2f, 0.0f, 1.0f));
      break;
    }
    case kPuff: {
      constexpr float kDrag = 3.0f;
      s.shape = SampleShape::Disc;
      s.position = origin_ + Vec2{Dragged(p.velocity.x, kDrag, t),
                                  Dragged(p.velocity.y, kDrag, t) + 0.3f * size * t};
      const float grow = 1 + 2.0f * (1 - std::exp(-4 * t));
      s.size = p.size * grow;
      // Burning colour cooling into grey smoke.
      const Color smoke{0.32f, 0.30f, 0.30f, 1};
      s.color = WithAlpha(render::Lerp(p.color, smoke, std::min(1.0f, u * 1.4f)),
                          0.9f * std::pow(1 - u, 1.5f));
      break;
    }
    case kRing: {
      s.shape = SampleShape::Ring;
      // Fast at first, then slowing: halfway through its life grow is 0.75 and the radius 4.75
      // times its first value.
      const float grow = 1 - (1 - u) * (1 - u);
      s.size = {p.size.x * (1 + 5 * grow), p.size.y * (1 - 0.8f * u)};
      s.color = WithAlpha(p.color, 1 - u);
      break;
    }
    case kSpark: {
      constexpr float kDrag = 2.2f;
      s.position = origin_ + Vec2{Dragged(p.velocity.x, kDrag, t),
                                  DraggedFall(p.velocity.y, kDrag, gravity * 0.35f, t)};
      // Streaks point along their motion and shorten as they slow down.
      const float decay = std::exp(-kDrag * t);
      // This is the derivative of the position above, so the drag and the 0.35 share of gravity
      // must match in both, or streaks would point off their path.
      const Vec2 v{p.velocity.x * decay,
                   p.velocity.y * decay - gravity * 0.35f * (1 - decay) / kDrag};
      const float sp = v.Length();
      s.rotation = std::atan2(v.y, v.x) * kRadToDeg;
      // A spark moving at exactly speed is 0.4 + 1.4 = 1.8 times its base length, and the cap of
      // 1.5 limits it to 2.5 times. The floor under speed avoids dividing by 0.
      s.size = {p.size.x * (0.4f + 1.4f * std::min(1.5f, sp / std::max(speed, 0.01f))), p.size.y};
      s.color = WithAlpha(p.color, 1 - u);
      break;
    }
    case kFlash: {
      s.shape = SampleShape::Disc;
      s.size = p.size * (1 + 1.5f * u);
      s.color = WithAlpha(p.color, 1 - u);
      break;
    }
  }
  s.color = render::Tinted(s.color, color);
  return s;
}

std::vector<ParticleEffect::Sample> ParticleEffect::Current() const {
  std::vector<Sample> out;
  if (!playing_) return out;
  // Subtracted as doubles first, since a large clock value would lose its fraction in a float.
  const float t = static_cast<float>(Now() - startTime_);
  // startTime_ comes from the clock in use at Play, so switching useUnscaledTime during a burst
  // can make t negative.
  if (t < 0) return out;
  out.reserve(particles_.size());
  for (const Particle& p : particles_)
    if (t < p.life) out.push_back(At(p, t));
  return out;
}

Bounds ParticleEffect::bounds() const {
  Vec2 here = playing_ ? origin_ : transform().position().xy();
  Bounds b{here, here};
  for (const Sample& s : Current()) {
    float r = s.shape == SampleShape::Rect ? std::max(s.size.x, s.size.y) * 0.5f : s.size.x;
    b.Encapsulate(s.position - Vec2{r, r});
    b.Encapsulate(s.position + Vec2{r, r});
  }
  return b;
}

void ParticleEffect::Draw(render::Canvas& canvas) const {
  const std::vector<Sample> samples = Current();
  if (samples.empty()) return;
  render::Mesh mesh;
  std::vector<Color> colors;
  for (const Sample& s : samples) {
    if (s.color.a <= 0.003f) continue;
    switch (s.shape) {
      case SampleShape::Rect: {
        const render::Affine m =
            render::Affine::Translate(s.position) * render::Affine::Rotate(s.rotation);
        const Vec2 h = s.size * 0.5f;
        uint32_t a = mesh.Add(m.Apply({-h.x, -h.y})), b = mesh.Add(m.Apply({h.x, -h.y}));
        uint32_t c = mesh.Add(m.Apply({h.x, h.y})), d = mesh.Add(m.Apply({-h.x, h.y}));
        mesh.Triangle(a, b, c);
        mesh.Triangle(a, c, d);
        break;
      }
      case SampleShape::Disc:
        render::AddDot({mesh}, s.position, s.size.x);
        break;
      case SampleShape::Ring:
        render::StrokePolyline(mesh, render::CircleEdge(s.position, s.size.x, 40), s.size.y * 0.5f,
                               true);
        break;
    }
    // Only the vertices this shape added get its colour, as resize leaves earlier entries alone: a
    // second rectangle fills entries 4 to 7. This has to come after the switch has added them.
    colors.resize(mesh.points.size(), s.color);
  }
  canvas.AddMesh(render::Affine{}, mesh.points, mesh.indices, colors);
}

}  // namespace qm
