/*
 * Generates the candidate strokes the solver plays and turns each one into drawable points. A
 * candidate is a family plus four numbers whose meaning depends on that family, so MakeStroke, the
 * grid steps and the generators must agree on their order. Solve plays the coarse grid first, then
 * anchored bridges and random candidates if nothing has won, and finally neighbours of the
 * winners. The generators share no state; the random ones seed a generator of their own on each
 * call.
 */
#include "app/stroke_search.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <utility>

namespace qm {
namespace {

// Grid step of each parameter of each family, used for the coarse grid and the refinement.
std::array<float, 4> Steps(StrokeFamily f) {
  // The first two steps match the coarse grid's spacing: 0.8 is the gap between its lower heights,
  // and 1.375 is its x spacing on a field 14 wide, (14 - 3) / 8. The last two are in the family's
  // own units, so a segment's 15 is degrees.
  switch (f) {
    case StrokeFamily::Segment:
      return {1.375f, 0.8f, 1.5f, 15.0f};
    case StrokeFamily::Arc:
      return {1.375f, 0.8f, 2.0f, 0.5f};
    case StrokeFamily::Tent:
      return {1.375f, 0.8f, 1.0f, 0.5f};
    case StrokeFamily::RampLip:
      return {1.375f, 0.8f, 1.5f, 0.5f};
    case StrokeFamily::Cup:
      return {1.375f, 0.8f, 1.0f, 0.5f};
    case StrokeFamily::StepBridge:
      return {1.375f, 0.8f, 1.5f, 0.5f};
  }
  return {1, 1, 1, 1};
}

const char* Name(StrokeFamily f) {
  switch (f) {
    case StrokeFamily::Segment:
      return "segment";
    case StrokeFamily::Arc:
      return "arc";
    case StrokeFamily::Tent:
      return "tent";
    case StrokeFamily::RampLip:
      return "ramp with lip";
    case StrokeFamily::Cup:
      return "cup";
    case StrokeFamily::StepBridge:
      return "step bridge";
  }
  return "?";
}

}  // namespace

std::string Candidate::Describe() const {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s (%.2f, %.2f) %.2f %.2f", Name(family), p[0], p[1], p[2], p[3]);
  return buf;
}

// p[0] and p[1] are not the same anchor in every family: a ramp starts there, a cup has its floor
// at that height, and a step bridge takes its middle x but its left end's height.
Stroke Candidate::MakeStroke() const {
  const float x = p[0], y = p[1];
  switch (family) {
    case StrokeFamily::Segment:
      return StraightStroke({x, y}, p[2], p[3]);
    case StrokeFamily::Arc:
      // The ends run left to right, which makes a positive sag bulge upwards in ArcStroke.
      return ArcStroke({x - p[2] / 2, y}, {x + p[2] / 2, y}, p[3]);
    case StrokeFamily::Tent:
      return StrokeAlong({{x - p[2], y}, {x, y + p[3]}, {x + p[2], y}});
    // The run comes from Pythagoras: length 3 and rise 1.5 give about 2.6. Random candidates can
    // rise more than their length, such as 2.5 over 1.5; the floor of 0.01 then keeps the root
    // real and leaves a run of 0.1.
    case StrokeFamily::RampLip: {
      // A slope of length p[2] rising by p[3], then a lip of 0.5 m.
      const float run = std::sqrt(std::max(0.01f, p[2] * p[2] - p[3] * p[3]));
      return StrokeAlong({{x, y}, {x + run, y + p[3]}, {x + run + 0.5f, y + p[3]}});
    }
    case StrokeFamily::Cup:
      return StrokeAlong(
          {{x - p[2], y + p[3]}, {x - p[2] * 0.6f, y}, {x + p[2] * 0.6f, y}, {x + p[2], y + p[3]}});
    case StrokeFamily::StepBridge: {
      // A span of 10 gives two flats of 2 and a slope covering the 6 between them.
      const float half = p[2] / 2, flat = p[2] / 5;
      return StrokeAlong(
          {{x - half, y}, {x - half + flat, y}, {x + half - flat, y + p[3]}, {x + half, y + p[3]}});
    }
  }
  return {};
}

std::vector<Candidate> CoarseCandidates(const MapProbe& map) {
  std::vector<Candidate> out;
  const float road = map.start.y;
  // Nine columns, kept 1.5 inside the field's edges: a field from 0 to 14 gets 1.5, 2.875 and so
  // on up to 12.5.
  const float x0 = map.field.min.x + 1.5f, x1 = map.field.max.x - 1.5f;
  std::vector<float> xs;
  for (int i = 0; i < 9; ++i) xs.push_back(x0 + (x1 - x0) * static_cast<float>(i) / 8.0f);
  const float heights[] = {0.3f, 1.1f, 1.9f, 3.5f};
  auto add = [&out](StrokeFamily f, float a, float b, float c, float d) {
    out.push_back({f, {a, b, c, d}});
  };
  // Each of the 36 positions gets 64 shapes (30 segments, 8 arcs, 8 tents, 6 ramps, 4 cups, 8
  // bridges), 2304 in all. Adding a value to any list multiplies through, and every candidate
  // costs a played attempt.
  for (float x : xs)
    for (float h : heights) {
      const float y = road + h;
      for (float len : {1.5f, 3.0f, 4.5f, 6.0f, 8.0f, 10.0f})
        for (float deg : {-30.0f, -15.0f, 0.0f, 15.0f, 30.0f})
          add(StrokeFamily::Segment, x, y, len, deg);
      for (float chord : {3.0f, 5.0f})
        for (float sag : {-1.0f, -0.5f, 0.5f, 1.0f}) add(StrokeFamily::Arc, x, y, chord, sag);
      for (float half : {1.5f, 2.5f})
        for (float peak : {-1.0f, -0.5f, 0.5f, 1.0f}) add(StrokeFamily::Tent, x, y, half, peak);
      // A ramp is placed by its left end, so it is moved back by half its length to sit roughly
      // centred on the column like the other families.
      for (float len : {3.0f, 4.5f})
        for (float rise : {0.5f, 1.0f, 1.5f}) add(StrokeFamily::RampLip, x - len / 2, y, len, rise);
      for (float half : {1.0f, 2.0f})
        for (float wall : {0.5f, 1.0f}) add(StrokeFamily::Cup, x, y, half, wall);
      for (float span : {7.0f, 10.0f})
        for (float rise : {-1.5f, -0.8f, 0.8f, 1.5f})
          add(StrokeFamily::StepBridge, x, y, span, rise);
    }
  return out;
}

namespace {

// The top of the ground within `reach` of x, or nothing where there is none (a pit, or
// outside the field).
std::optional<float> SurfaceNear(const MapProbe& map, float x, float reach) {
  std::optional<float> top;
  for (size_t i = 0; i < map.surface.size(); ++i) {
    if (std::fabs(map.SurfaceX(i) - x) > reach) continue;
    // A sample below the field's bottom marks a pit, so it must not count as ground.
    if (map.surface[i] < map.field.min.y) continue;
    // The highest sample wins, so a stroke end set above this value clears each bump within reach.
    top = std::max(top.value_or(map.surface[i]), map.surface[i]);
  }
  return top;
}

}  // namespace

std::vector<Candidate> AnchoredCandidates(const MapProbe& map) {
  std::vector<Candidate> out;
  constexpr float kEndStep = 0.6f, kMinSpan = 2.5f, kMaxSpan = 13.0f, kCarHalfLength = 0.8f;
  const float x0 = map.field.min.x + 0.5f, x1 = map.field.max.x - 0.5f;
  std::vector<std::pair<float, float>> ends;  // x, ground top
  // The small tolerance keeps the last position when repeated additions of the step overshoot x1
  // by a rounding error.
  for (float x = x0; x <= x1 + 1e-4f; x += kEndStep) {
    // Not on the car: the profile sees it as ground, and a stroke drawn on it is refused.
    if (std::fabs(x - map.car.x) < kCarHalfLength) continue;
    if (std::optional<float> top = SurfaceNear(map, x, 0.15f)) ends.push_back({x, *top});
  }
  for (const auto& [xl, yl] : ends)
    for (const auto& [xr, yr] : ends) {
      // The minimum span also drops each end paired with itself and the right-to-left pairs, whose
      // span is negative, so a pair is used once.
      const float span = xr - xl;
      if (span < kMinSpan || span > kMaxSpan) continue;
      // Ends at (2, 1) and (8, 2) with clearance 0.3 give centre 5, height 1.3, span 6 and rise 1:
      // the bridge runs from (2, 1.3) to (8, 2.3), equally clear of the ground at both ends.
      for (float clearance : {0.3f, 0.6f})
        out.push_back({StrokeFamily::StepBridge, {(xl + xr) / 2, yl + clearance, span, yr - yl}});
    }
  return out;
}

// Reproducible only while the order of the draws stays the same: adding or moving one changes
// every later candidate of that seed.
std::vector<Candidate> RandomCandidates(const MapProbe& map, int count, uint64_t seed) {
  std::mt19937_64 rng(seed);
  auto in = [&rng](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  const float road = map.start.y;
  const float x0 = map.field.min.x + 1.0f, x1 = map.field.max.x - 1.0f;
  std::vector<Candidate> out;
  for (int i = 0; i < count; ++i) {
    // The 6 must equal the number of families, whose values run from 0 without gaps; a new family
    // is not drawn until it is raised.
    const auto family = static_cast<StrokeFamily>(rng() % 6);
    const float x = in(x0, x1), y = road + in(0.1f, 4.0f);
    switch (family) {
      case StrokeFamily::Segment:
        out.push_back({family, {x, y, in(0.8f, 11.0f), in(-40.0f, 40.0f)}});
        break;
      case StrokeFamily::Arc:
        out.push_back({family, {x, y, in(1.5f, 8.0f), in(-1.5f, 1.5f)}});
        break;
      case StrokeFamily::Tent:
        out.push_back({family, {x, y, in(0.8f, 4.0f), in(-1.5f, 1.5f)}});
        break;
      case StrokeFamily::RampLip:
        out.push_back({family, {x - 2, y, in(1.5f, 7.0f), in(0.2f, 2.5f)}});
        break;
      case StrokeFamily::Cup:
        out.push_back({family, {x, y, in(0.6f, 3.0f), in(0.3f, 1.5f)}});
        break;
      case StrokeFamily::StepBridge:
        out.push_back({family, {x, y, in(4.0f, 11.0f), in(-2.0f, 2.0f)}});
        break;
    }
  }
  return out;
}

// Returns exactly `count` entries, which Solve relies on when it divides a result's index by the
// count per parent to find the parent.
std::vector<Candidate> Neighbours(const Candidate& c, float fraction, int count, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const std::array<float, 4> steps = Steps(c.family);
  std::vector<Candidate> out;
  for (int i = 0; i < count; ++i) {
    Candidate n = c;
    // Each neighbour starts from the original, so moves do not add up. At fraction 0.5 a segment
    // shifts by at most 0.6875 in x and turns by at most 7.5 degrees.
    for (size_t k = 0; k < 4; ++k) n.p[k] += unit(rng) * steps[k] * fraction;
    // Keeps a shrunken stroke from reaching zero or negative width. Here p[2] is a full length;
    // for tents and cups below it is a half width, hence the lower floor.
    if (n.family == StrokeFamily::Segment || n.family == StrokeFamily::Arc ||
        n.family == StrokeFamily::RampLip || n.family == StrokeFamily::StepBridge)
      n.p[2] = std::max(0.5f, n.p[2]);
    if (n.family == StrokeFamily::Tent || n.family == StrokeFamily::Cup)
      n.p[2] = std::max(0.3f, n.p[2]);
    out.push_back(n);
  }
  return out;
}

}  // namespace qm
