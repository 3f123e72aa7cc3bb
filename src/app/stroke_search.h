#pragma once
// The solver's search space: families of strokes (straight segments, arcs, two- and
// three-segment polylines) with a handful of parameters each, laid on a coarse grid over a
// map's field and refined around the candidates that win.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/map_probe.h"
#include "app/stroke_shapes.h"

namespace qm {

enum class StrokeFamily : uint8_t {
  Segment,     // centre x, y, length, angle (degrees)
  Arc,         // centre x, y, chord, sag (+ hump, - dip)
  Tent,        // centre x, y, half width, peak (+ tent, - V): two segments
  RampLip,     // left x, y, length, rise: a slope then a short flat lip: two segments
  Cup,         // centre x, y, half width, wall height: three segments (a cradle)
  StepBridge,  // centre x, y of the left end, span, rise: a flat, a slope and a flat, each
               // flat a fifth of the span: one bridge between roads of different heights
};

struct Candidate {
  StrokeFamily family = StrokeFamily::Segment;
  std::array<float, 4> p{};
  std::string Describe() const;
  Stroke MakeStroke() const;
};

/// The coarse grid of every family over the map's field (about 2,300 candidates).
std::vector<Candidate> CoarseCandidates(const MapProbe& map);

/// Step bridges laid on the map's own ground: each end a little above the surface under it,
/// for pairs of ends across the field (roads of different heights, banks over pits). The
/// coarse grid lays every stroke at the start road's heights, so a bridge between a low and
/// a high road lands there only by luck; these are tried when the grid has no winner.
std::vector<Candidate> AnchoredCandidates(const MapProbe& map);

/// Candidates drawn at random over the ranges of the coarse grid (seeded: the same seed
/// gives the same candidates), for maps whose grid has no winner.
std::vector<Candidate> RandomCandidates(const MapProbe& map, int count, uint64_t seed);

/// Neighbours of a winning candidate: each parameter moved by a fraction of its grid step,
/// `count` of them, chosen by a seeded generator (the same seed gives the same neighbours).
std::vector<Candidate> Neighbours(const Candidate& c, float fraction, int count, uint64_t seed);

}  // namespace qm
