// ParticleEffect: bursts replay exactly from the seed, move on game time whatever the frame
// length, and end by themselves or when stopped.
#include <gtest/gtest.h>

#include <set>

#include "platform/time.h"
#include "render_fixture.h"

namespace qm::render::test {
namespace {

using Samples = std::vector<ParticleEffect::Sample>;

// Each test puts one burst at (1, 2) and steps the runtime by whole frames. It then checks the
// samples that Current() returns, either against a second burst or against fixed limits.
// BurstAfter gives each burst a runtime of its own, so two results differ only by the seed, frame
// length and style passed in. The last test draws a burst and looks for its colour in the picture.
class ParticleTest : public qm::test::RuntimeTest {
 protected:
  ParticleEffect& Effect(ParticleStyle style) {
    GameObject& o = CreateObject("Burst");
    o.transform().SetLocalPosition({1, 2, 0});
    auto& fx = o.AddComponent<ParticleEffect>();
    fx.style = style;
    fx.count = 40;
    fx.duration = 2;
    return fx;
  }
  // A fresh runtime (a fresh process to the game) with its own seed and frame length.
  Samples BurstAfter(uint64_t seed, double frameSeconds, int frames,
                     ParticleStyle style = ParticleStyle::Confetti) {
    // The old runtime is destroyed before the next one is built, so two never exist at once.
    // References from an earlier Effect() call end here; only the returned samples outlive it.
    runtime_.reset();
    options_.seed = seed;
    options_.frameSeconds = frameSeconds;
    runtime_ = std::make_unique<Runtime>(options_);
    ParticleEffect& fx = Effect(style);
    fx.Play();
    Frames(frames);
    return fx.Current();
  }
  static void ExpectSame(const Samples& a, const Samples& b, float tolerance) {
    // Stops the helper on unequal sizes, as the loop indexes both lists by the first one's size.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i].position.x, b[i].position.x, tolerance) << "particle " << i;
      EXPECT_NEAR(a[i].position.y, b[i].position.y, tolerance) << "particle " << i;
      // Rotation gets a hundred times the position tolerance: 1e-3 allows 0.1 here, while 0 still
      // demands exact equality.
      EXPECT_NEAR(a[i].rotation, b[i].rotation, tolerance * 100) << "particle " << i;
      EXPECT_EQ(a[i].color, b[i].color) << "particle " << i;
    }
  }
};

TEST_F(ParticleTest, TheSameSeedReplaysTheSameBurst) {
  for (ParticleStyle style : {ParticleStyle::Confetti, ParticleStyle::Explosion}) {
    Samples first = BurstAfter(7, 1.0 / 60, 30, style);
    Samples again = BurstAfter(7, 1.0 / 60, 30, style);
    ASSERT_FALSE(first.empty());
    ExpectSame(first, again, 0);
    Samples other = BurstAfter(8, 1.0 / 60, 30, style);
    // Both bursts need the same number of samples, because the loop below indexes them together.
    ASSERT_EQ(other.size(), first.size());
    bool differs = false;
    for (size_t i = 0; i < first.size(); ++i)
      differs = differs || !(first[i].position == other[i].position);
    EXPECT_TRUE(differs) << "another seed gave the same burst";
  }
}

TEST_F(ParticleTest, WhereParticlesAreDependsOnTimeNotOnFrameCount) {
  Samples fine = BurstAfter(3, 1.0 / 60, 48);   // 0.8 s in 48 frames
  Samples coarse = BurstAfter(3, 1.0 / 10, 8);  // 0.8 s in 8 frames
  // Not zero, because 48 short steps and 8 long ones may round differently when summed.
  ExpectSame(fine, coarse, 1e-3f);
}

TEST_F(ParticleTest, PlaysUntilTheLongestLifeOrAStop) {
  ParticleEffect& fx = Effect(ParticleStyle::Confetti);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_TRUE(fx.Current().empty());
  fx.Play();
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_EQ(fx.Current().size(), 40u);
  Frames(60);
  EXPECT_TRUE(fx.isPlaying());  // the longest life is between 1.3 and 2 seconds
  // 130 frames in all, about 2.17 s, which is past the duration of 2 s.
  Frames(70);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_TRUE(fx.Current().empty());

  // The same component plays again after ending by itself, and Stop() must empty it at once,
  // without another frame.
  fx.Play();
  Frames(5);
  fx.Stop();
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_TRUE(fx.Current().empty());
}

TEST_F(ParticleTest, ConfettiIsThrownUpThenFallsBelowItsOrigin) {
  ParticleEffect& fx = Effect(ParticleStyle::Confetti);
  fx.Play();
  // Reads the effect anew at each call, so one lambda serves both moments. An empty burst gives 0
  // rather than a division by zero.
  auto meanY = [&] {
    float sum = 0;
    Samples s = fx.Current();
    for (auto& p : s) sum += p.position.y;
    return s.empty() ? 0 : sum / static_cast<float>(s.size());
  };
  Frames(12);
  EXPECT_GT(meanY(), 2.5f);
  Frames(66);  // 1.3 s: every piece still lives
  EXPECT_LT(meanY(), 2.0f);
}

TEST_F(ParticleTest, FreezesWhileGameTimeStandsStill) {
  ParticleEffect& fx = Effect(ParticleStyle::Confetti);
  fx.Play();
  Frames(10);
  Samples before = fx.Current();
  // Frames keep running but game time does not advance, so the samples must stay exactly equal.
  time::SetTimeScale(0);
  Frames(30);
  ExpectSame(before, fx.Current(), 0);
  // The scale is still 0 here, so movement after this second Play() can only come from unscaled
  // time.
  fx.useUnscaledTime = true;
  fx.Play();
  Samples start = fx.Current();
  Frames(10);
  EXPECT_NE(start[0].position, fx.Current()[0].position);
}

TEST_F(ParticleTest, ExplosionFlashesRingsAndThrowsSparksAllAround) {
  ParticleEffect& fx = Effect(ParticleStyle::Explosion);
  fx.Play();
  Frames(6);  // 0.1 s: the flash (0.16 s) and the ring (0.4 s) are still up
  Samples s = fx.Current();
  std::multiset<ParticleEffect::SampleShape> shapes;
  std::set<int> quadrants;
  for (auto& p : s) {
    shapes.insert(p.shape);
    // Numbers the quadrants around the origin (1, 2) from 0 to 3: a spark at (1.5, 1.5) gives 1,
    // one at (0.5, 2.5) gives 2. Four distinct numbers mean that sparks flew to all sides.
    if (p.shape == ParticleEffect::SampleShape::Rect)
      quadrants.insert((p.position.x > 1 ? 1 : 0) + (p.position.y > 2 ? 2 : 0));
  }
  EXPECT_EQ(shapes.count(ParticleEffect::SampleShape::Ring), 1u);
  EXPECT_EQ(shapes.count(ParticleEffect::SampleShape::Rect), 40u);
  EXPECT_GE(shapes.count(ParticleEffect::SampleShape::Disc), 6u);  // puffs and the flash
  EXPECT_EQ(quadrants.size(), 4u);
  Frames(24);  // 0.5 s: flash and ring are over
  s = fx.Current();
  for (auto& p : s) EXPECT_NE(p.shape, ParticleEffect::SampleShape::Ring);
}

TEST_F(ParticleTest, PlayOnStartPlaysAtTheFirstFrame) {
  ParticleEffect& fx = Effect(ParticleStyle::Confetti);
  // Set after the component was added and still obeyed, so the flag must not be read before the
  // first frame.
  fx.playOnStart = true;
  EXPECT_FALSE(fx.isPlaying());
  Frames(1);
  EXPECT_TRUE(fx.isPlaying());
}

class ParticleShotTest : public RenderTest {};

TEST_F(ParticleShotTest, ConfettiIsDrawnInItsPalette) {
  GameObject& o = CreateObject("Burst");
  auto& fx = o.AddComponent<ParticleEffect>();
  // With a single colour in the palette, every piece has the same expected colour.
  fx.palette = {{1, 1, 0, 1}};
  fx.count = 80;
  fx.size = 0.5f;
  fx.Play();
  Frames(10);
  Picture pic = Shot();
  int hits = 0;
  // No frame runs between the shot and this call, so the positions belong to the pieces in the
  // picture.
  for (const auto& p : fx.Current()) hits += Near(At(pic, p.position), {1, 1, 0, 1}, 30) ? 1 : 0;
  // A piece seen edge-on is thin, and pieces cover each other: most centres show yellow.
  EXPECT_GT(hits, 60);
}

}  // namespace
}  // namespace qm::render::test
