// The easing curves: both ends, values worked out by hand, and the shapes the families share.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/tween.h"

namespace qm::tween {
namespace {

// Kept by hand: an ease added to the enum is not covered by the end-point test until it is listed
// here.
const std::vector<Ease> kAllEases = {
    Ease::Linear,    Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,
    Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart, Ease::InCirc,     Ease::OutCirc,
    Ease::InOutCirc, Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,  Ease::InBack,
    Ease::OutBack,   Ease::InOutBack, Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
    Ease::InBounce,  Ease::OutBounce, Ease::InOutBounce};

// Exact comparison is deliberate, since tweens rely on hitting their ends. Some formulas miss them
// by themselves: 2^(10t - 10) gives 1/1024 at t = 0, not 0. Times outside the range give the
// nearer end rather than a continued curve.
TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndClampsOutside) {
  for (Ease e : kAllEases) {
    // Adds the number of the ease to a failure message, since the checks inside the loop look
    // alike for all curves.
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_EQ(Evaluate(e, 0), 0.0f);
    EXPECT_EQ(Evaluate(e, 1), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
  }
}

// The expected value is a double so that the hand calculation is not rounded before it is compared
// with the float result.
struct Point {
  Ease ease;
  float t;
  double expected;
};

// Most points are taken at 0.5, or at 0.25 for the InOut curves, which is the same spot on the
// halved first part. InQuad(0.5) is 0.25, so InOutQuad(0.25) is 0.125.
TEST(EaseTest, ValuesWorkedOutByHand) {
  // The back curve is c3 t^3 - c1 t^2. At 0.5 that is 0.3377 - 0.4254, about -0.0877, so the curve
  // first moves away from its goal. Because c3 - c1 = 1, it still ends at 1.
  const double c1 = 1.70158, c3 = c1 + 1;
  const double pi = 3.14159265358979323846;
  // The bounce values hang together: OutBounce(0.5) lies on the second arc at 0.765625,
  // InBounce(0.5) is 1 minus that, 0.234375, and InOutBounce(0.25) is half of that again.
  const std::vector<Point> points = {
      {Ease::Linear, 0.3f, 0.3},
      {Ease::InSine, 0.5f, 1 - std::cos(pi / 4)},
      {Ease::OutSine, 0.5f, std::sin(pi / 4)},
      {Ease::InOutSine, 0.25f, (1 - std::cos(pi / 4)) / 2},
      {Ease::InQuad, 0.5f, 0.25},
      {Ease::OutQuad, 0.5f, 0.75},
      {Ease::InOutQuad, 0.25f, 0.125},
      {Ease::InOutQuad, 0.75f, 0.875},
      {Ease::InCubic, 0.5f, 0.125},
      {Ease::OutCubic, 0.5f, 0.875},
      {Ease::InOutCubic, 0.25f, 0.0625},
      {Ease::InQuart, 0.5f, 0.0625},
      {Ease::OutQuart, 0.5f, 0.9375},
      {Ease::InOutQuart, 0.25f, 0.03125},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75)},
      {Ease::InOutCirc, 0.25f, (1 - std::sqrt(0.75)) / 2},
      {Ease::InExpo, 0.5f, 1.0 / 32},
      {Ease::OutExpo, 0.5f, 1 - 1.0 / 32},
      {Ease::InOutExpo, 0.25f, 1.0 / 64},
      {Ease::InBack, 0.5f, c3 * 0.125 - c1 * 0.25},       // dips below 0
      {Ease::OutBack, 0.5f, 1 - c3 * 0.125 + c1 * 0.25},  // above 1
      {Ease::InOutBack, 0.25f, (1 - c1 * 1.525) / 16},    // 0.5^2 (0.5 (c2 + 1) - c2) / 2
      {Ease::OutElastic, 0.1f, 1.25},                     // 2^-1 sin(pi/6) + 1
      {Ease::InElastic, 0.9f, -0.25},                     // -2^-1 sin(-7 pi/6)
      {Ease::OutBounce, 0.2f, 7.5625 * 0.04},             // first arc
      {Ease::OutBounce, 0.5f, 0.765625},                  // second arc
      {Ease::InBounce, 0.5f, 0.234375},
      {Ease::InOutBounce, 0.25f, (1 - 0.765625) / 2},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(::testing::Message() << "ease " << static_cast<int>(p.ease) << " at " << p.t);
    // The tolerance leaves room for float rounding, both in the curve and in inputs such as 0.3f
    // and 0.1f, which are not exact in binary.
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 2e-6);
  }
}

// Searches the curve for its highest point and compares it with the maximum found by calculus, so
// both the height and the time of the overshoot are pinned down.
TEST(EaseTest, OutBackOvershootsByTenPercentAndInBackMirrorsIt) {
  // The starting values lie on the wrong side of what is sought, so the first samples replace
  // them.
  float peak = 0, peakT = 0, dip = 1;
  for (int i = 0; i <= 10000; ++i) {
    float t = i / 10000.0f;
    // The strict comparison keeps the earliest of equal samples. The curve is nearly flat around
    // its top, which is why the time is checked less tightly than the height.
    if (float v = Evaluate(Ease::OutBack, t); v > peak) {
      peak = v;
      peakT = t;
    }
    dip = std::min(dip, Evaluate(Ease::InBack, t));
  }
  // The peak of 1 + c3 u^3 + c1 u^2 (u = t - 1) is at u = -2 c1 / (3 c3).
  const double c1 = 1.70158, c3 = c1 + 1, u = -2 * c1 / (3 * c3);
  // With u about -0.42 the formula gives 1 - 0.2 + 0.3, or 1.1, reached at t of about 0.58.
  EXPECT_NEAR(peak, 1 + c3 * u * u * u + c1 * u * u, 1e-5);
  EXPECT_NEAR(peak, 1.1, 1e-3);
  EXPECT_NEAR(peakT, 1 + u, 1e-3);
  // InBack(t) is 1 - OutBack(1 - t), so a peak of 1.1 on one curve means a lowest value of -0.1 on
  // the other.
  EXPECT_NEAR(dip, 1 - peak, 1e-5);
}

// The three variants of one curve, grouped so that the relations between them can be checked by
// the same code for every family.
struct Family {
  const char* name;
  Ease in, out, inOut;
  bool inOutIsHalvedIn;  // InOut(t) = In(2t) / 2 on the first half
};

const std::vector<Family> kFamilies = {
    {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
    {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
    {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
    {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
    {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
    {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
    {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, false},  // a larger overshoot
    {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
    {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
};

// Checks the relations between variants instead of single values, so a mistake in one formula
// shows up against its siblings.
TEST(EaseTest, OutIsInTurnedRoundAndInOutIsPointSymmetric) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    // Samples 0.05 to 0.95 in steps of 0.05. The two ends are left out because the end-point test
    // already covers them exactly.
    for (int i = 1; i < 20; ++i) {
      const float t = i / 20.0f;
      // For the quadratic family at 0.25: In(0.75) is 0.5625, so Out(0.25) must be 0.4375.
      EXPECT_NEAR(Evaluate(f.out, t), 1 - Evaluate(f.in, 1 - t), 1e-5) << "t=" << t;
      EXPECT_NEAR(Evaluate(f.inOut, t), 1 - Evaluate(f.inOut, 1 - t), 1e-5) << "t=" << t;
      // The second half is left out because 2t would pass 1, where In is clamped. The symmetry
      // check above ties that half to the first.
      if (f.inOutIsHalvedIn && t < 0.5f) {
        EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2 * t) / 2, 1e-5) << "t=" << t;
      }
    }
    // Follows from the symmetry, since v = 1 - v has one solution, but it is held to a tighter
    // tolerance here.
    EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-6);
  }
}

TEST(EaseTest, CurvesWithoutOvershootClimbSteadilyInsideTheUnitRange) {
  // Back and Elastic are left out because they overshoot, and Bounce because it falls between its
  // arcs.
  const std::vector<Ease> steady = {
      Ease::Linear,    Ease::InSine,    Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
      Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
      Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart, Ease::InCirc,    Ease::OutCirc,
      Ease::InOutCirc, Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo};
  for (Ease e : steady) {
    SCOPED_TRACE(static_cast<int>(e));
    // Starting from 0 makes the first comparison check the lower bound too; as later values may
    // not fall, none can be below 0.
    float previous = 0;
    for (int i = 1; i <= 200; ++i) {
      const float v = Evaluate(e, i / 200.0f);
      // Equal neighbours are allowed, as a very flat stretch may round to the same float.
      EXPECT_GE(v, previous);
      EXPECT_LE(v, 1.0f);
      previous = v;
    }
  }
  // Bounce comes back down between its arcs but never leaves [0, 1].
  for (int i = 0; i <= 200; ++i) {
    // Sampling OutBounce is enough here: the relations checked for its family carry the same range
    // over to InBounce and InOutBounce.
    const float v = Evaluate(Ease::OutBounce, i / 200.0f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}

}  // namespace
}  // namespace qm::tween
