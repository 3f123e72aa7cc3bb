// The easing curves, as pure functions of progress (the standard Penner forms).
#include <cmath>

#include "platform/tween.h"

namespace qm::tween {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;             // overshoot of the Back eases (10 %)
constexpr double kBackInOut = kBack * 1.525;  // the same overshoot for each half
constexpr double kElastic = 2 * kPi / 3;      // one oscillation per 0.3 of progress
constexpr double kElasticInOut = 2 * kPi / 4.5;

// Four arcs of one parabola, each shifted to its own stretch of t. Since n is d squared,
// neighbouring arcs meet at exactly 1: at t = 1/d the first gives n/d² = 1 and the second 0.25 +
// 0.75 = 1.
double OutBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    // Measures t from the middle of the arc, its low point: 0.75 at t = 1.5/d, about 0.545.
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// Expects t strictly between 0 and 1; Evaluate deals with the ends. Back and Elastic curves leave
// the range 0 to 1 on the way.
double Eval(Ease ease, double t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // The InOut curves play the In form in the first half and its mirror image in the second:
      // 0.25 gives 0.125 and 0.75 gives 0.875.
      return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic:
      return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4);
    case Ease::InOutQuart:
      return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                     : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InExpo:
      return std::pow(2, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const double u = t - 1;
      // Passes the end value and comes back: at t = 0.5 the result is about 1.088.
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5
                 ? (std::pow(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                 : (std::pow(2 * t - 2, 2) * ((kBackInOut + 1) * (2 * t - 2) + kBackInOut) + 2) / 2;
    case Ease::InElastic:
      return -std::pow(2, 10 * t - 10) * std::sin((10 * t - 10.75) * kElastic);
    case Ease::OutElastic:
      return std::pow(2, -10 * t) * std::sin((10 * t - 0.75) * kElastic) + 1;
    case Ease::InOutElastic:
      return t < 0.5
                 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * kElasticInOut)) / 2
                 : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * kElasticInOut)) / 2 +
                       1;
    case Ease::InBounce:
      // An In bounce is the Out bounce turned round in both time and value.
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Each half squeezes a whole bounce into half the time and height: t = 0.25 gives (1 -
      // OutBounce(0.5)) / 2, about 0.117.
      return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // A value without a case above falls back to linear.
  return t;
}
}  // namespace

// The negated test also catches NaN, which gives 0 rather than passing into the curves.
float Evaluate(Ease ease, float t) {
  // Both ends are exact for every curve (Expo and Elastic only approach them otherwise).
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return static_cast<float>(Eval(ease, t));
}

}  // namespace qm::tween
