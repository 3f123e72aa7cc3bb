// Writes the game's sound clips (assets/Sounds/*.wav), synthesised from code: oscillators,
// filtered noise and envelopes. The output is the same on every run (seeded noise), so the
// clips can be regenerated and compared at any time.
//
//   qm_synth_sounds [--out DIR]
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/wav.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Signal = std::vector<double>;

size_t Samples(double seconds) { return size_t(std::lround(seconds * kRate)); }
double TimeOf(size_t i) { return double(i) / kRate; }

// --- sources -------------------------------------------------------------------------------

// Seeded white noise in [-1, 1] (xorshift64*), identical on every run.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
    return double(v >> 11) / double(1ull << 52) - 1.0;
  }

 private:
  uint64_t state_;
};

// A sum of harmonics of a frequency that may change over time; harmonics above 10 kHz are
// left out so nothing folds back below the Nyquist limit.
struct Harmonics {
  std::vector<double> amplitudes = {1.0};  // [0] is the fundamental
};

Signal Tone(double seconds, const std::function<double(double)>& frequencyAt,
            const Harmonics& h = {}) {
  Signal out(Samples(seconds));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double f = frequencyAt(TimeOf(i));
    double v = 0;
    for (size_t k = 0; k < h.amplitudes.size(); ++k) {
      double fk = f * double(k + 1);
      if (fk > 10000) break;
      v += h.amplitudes[k] * std::sin(phase * double(k + 1));
    }
    out[i] = v;
    phase = std::fmod(phase + kTwoPi * f / kRate, kTwoPi);  // harmonics are whole multiples
  }
  return out;
}

std::function<double(double)> Fixed(double hz) {
  return [hz](double) { return hz; };
}
// Exponential glide from f0 to f1 over `seconds`, then holding f1.
std::function<double(double)> Glide(double f0, double f1, double seconds) {
  return [=](double t) { return f0 * std::pow(f1 / f0, std::min(t / seconds, 1.0)); };
}
std::function<double(double)> Vibrato(double hz, double depth, double rate, double delay) {
  return [=](double t) {
    double d = t < delay ? 0 : depth * std::min((t - delay) / 0.1, 1.0);
    return hz * (1 + d * std::sin(kTwoPi * rate * t));
  };
}

Signal WhiteNoise(double seconds, uint64_t seed) {
  Noise n(seed);
  Signal out(Samples(seconds));
  for (auto& v : out) v = n.Next();
  return out;
}

// --- shaping -------------------------------------------------------------------------------

// Linear attack, then exponential decay with time constant tau.
std::function<double(double)> Pluck(double attack, double tau) {
  return [=](double t) { return t < attack ? t / attack : std::exp(-(t - attack) / tau); };
}
// Attack, hold at 1, then a linear release to 0 at `length`.
std::function<double(double)> Gate(double attack, double length, double release) {
  return [=](double t) {
    if (t < attack) return t / attack;
    if (t > length) return 0.0;
    if (t > length - release) return (length - t) / release;
    return 1.0;
  };
}

Signal Shape(Signal s, const std::function<double(double)>& envelope) {
  for (size_t i = 0; i < s.size(); ++i) s[i] *= envelope(TimeOf(i));
  return s;
}

// One-pole low-pass whose cutoff may move over time.
Signal LowPass(Signal s, const std::function<double(double)>& cutoffAt) {
  double y = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double a = 1 - std::exp(-kTwoPi * cutoffAt(TimeOf(i)) / kRate);
    y += a * (s[i] - y);
    s[i] = y;
  }
  return s;
}

// Two one-pole stages: a steeper, darker roll-off for noise bodies.
Signal DarkLowPass(Signal s, const std::function<double(double)>& cutoffAt) {
  return LowPass(LowPass(std::move(s), cutoffAt), cutoffAt);
}

Signal HighPass(Signal s, double cutoff) {
  Signal low = LowPass(s, Fixed(cutoff));
  for (size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
  return s;
}

// Two-pole band-pass (constant peak gain), centre frequency allowed to move.
Signal BandPass(Signal s, const std::function<double(double)>& centreAt, double q) {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double w = kTwoPi * centreAt(TimeOf(i)) / kRate;
    double alpha = std::sin(w) / (2 * q);
    double a0 = 1 + alpha;
    double b0 = alpha / a0, b2 = -alpha / a0;
    double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    double x = s[i];
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    s[i] = y;
  }
  return s;
}

Signal SoftClip(Signal s, double drive) {
  for (auto& v : s) v = std::tanh(v * drive) / std::tanh(drive);
  return s;
}

// Adds `part` x gain into `mix`, starting at `at` seconds (the mix grows to fit).
void Add(Signal& mix, const Signal& part, double gain = 1.0, double at = 0.0) {
  size_t start = Samples(at);
  if (mix.size() < start + part.size()) mix.resize(start + part.size(), 0.0);
  for (size_t i = 0; i < part.size(); ++i) mix[start + i] += gain * part[i];
}

// A note: harmonics under a pluck envelope.
Signal Note(double hz, double seconds, double attack, double tau, const Harmonics& h) {
  return Shape(Tone(seconds, Fixed(hz), h), Pluck(attack, tau));
}

// Short bursts of noise at random moments with random strengths: the grain of a pencil.
Signal Grains(double seconds, uint64_t seed, double minGap, double maxGap) {
  Noise n(seed);
  Signal env(Samples(seconds), 0.0);
  double t = 0;
  while (t < seconds) {
    double strength = 0.35 + 0.65 * (n.Next() * 0.5 + 0.5);
    double tau = 0.002 + 0.003 * (n.Next() * 0.5 + 0.5);
    for (size_t i = Samples(t); i < env.size(); ++i) {
      double dt = TimeOf(i) - t;
      if (dt > 6 * tau) break;
      env[i] = std::max(env[i], strength * std::exp(-dt / tau));
    }
    t += minGap + (maxGap - minGap) * (n.Next() * 0.5 + 0.5);
  }
  Signal noise = WhiteNoise(seconds, seed + 1000);
  for (size_t i = 0; i < env.size(); ++i) noise[i] *= 0.25 + 0.75 * env[i];
  return noise;
}

// Removes any offset, fades both ends (no clicks), scales to the peak and quantises.
std::vector<int16_t> Finish(Signal s, double peak) {
  s = HighPass(std::move(s), 25.0);
  size_t fadeIn = Samples(0.0015), fadeOut = std::min(Samples(0.012), s.size());
  for (size_t i = 0; i < fadeIn && i < s.size(); ++i) s[i] *= double(i) / double(fadeIn);
  for (size_t i = 0; i < fadeOut; ++i) s[s.size() - 1 - i] *= double(i) / double(fadeOut);
  double maxAbs = 0;
  for (double v : s) maxAbs = std::max(maxAbs, std::abs(v));
  double scale = maxAbs > 0 ? peak / maxAbs : 0;
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = int16_t(std::lround(std::clamp(s[i] * scale, -1.0, 1.0) * 32767.0));
  return out;
}

// --- the clips ---------------------------------------------------------------------------

const Harmonics kSine{{1.0}};
const Harmonics kBell{{1.0, 0.35, 0.12}};
const Harmonics kBrass{{1.0, 0.55, 0.38, 0.25, 0.16, 0.1, 0.06, 0.04}};
const Harmonics kReed{{1.0, 0.5, 0.33, 0.25, 0.2, 0.16}};
const Harmonics kFlute{{1.0, 0.12, 0.05}};

// A soft click: a short falling blip with a little body and a breath of noise.
Signal Button() {
  Signal mix;
  Add(mix, Shape(Tone(0.09, Glide(1700, 900, 0.03)), Pluck(0.001, 0.014)));
  Add(mix, Note(620, 0.09, 0.001, 0.025, kSine), 0.45);
  Add(mix, Shape(BandPass(WhiteNoise(0.01, 11), Fixed(3200), 1.2), Pluck(0.0005, 0.0015)), 0.5);
  return mix;
}

// A cannon shot: a falling thump, a crack and a short smoky tail.
Signal Cannon() {
  Signal mix;
  Add(mix, Shape(Tone(0.7, Glide(170, 55, 0.25)), Pluck(0.002, 0.14)));
  Add(mix, Shape(DarkLowPass(WhiteNoise(0.7, 21), Glide(4000, 220, 0.35)), Pluck(0.002, 0.12)),
      1.4);
  Add(mix, Shape(HighPass(WhiteNoise(0.02, 22), 2500), Pluck(0.0005, 0.004)), 0.6);
  return SoftClip(std::move(mix), 1.6);
}

// A coin: two bright notes, the second one ringing.
Signal Coin() {
  Signal mix;
  Add(mix, Note(987.77, 0.09, 0.002, 0.05, kBell));               // B5
  Add(mix, Note(1318.51, 0.46, 0.002, 0.14, kBell), 1.0, 0.075);  // E6
  return mix;
}

// An explosion: a wide noise burst closing down to a rumble, with crackles.
Signal Explosion() {
  Signal mix;
  Add(mix, Shape(DarkLowPass(WhiteNoise(1.0, 31), Glide(3800, 160, 0.75)), Pluck(0.003, 0.3)), 1.5);
  Add(mix, Shape(Tone(1.0, Glide(95, 42, 0.6)), Pluck(0.004, 0.3)), 0.7);
  Noise pick(32);
  for (int k = 0; k < 14; ++k) {
    double at = 0.03 + 0.55 * (pick.Next() * 0.5 + 0.5);
    double gain = 0.25 * (1 - at / 0.7);
    Add(mix, Shape(BandPass(WhiteNoise(0.03, 40 + k), Fixed(1800), 2), Pluck(0.0005, 0.006)), gain,
        at);
  }
  return SoftClip(std::move(mix), 1.8);
}

// A flag pop: a quick upward blip and a two-note sparkle.
Signal FlagPop() {
  Signal mix;
  Add(mix, Shape(Tone(0.12, Glide(320, 1250, 0.045)), Pluck(0.001, 0.035)));
  Add(mix, Shape(BandPass(WhiteNoise(0.012, 51), Fixed(1500), 1), Pluck(0.0005, 0.002)), 0.4);
  Add(mix, Note(2093.0, 0.2, 0.002, 0.06, kSine), 0.3, 0.04);   // C7
  Add(mix, Note(2637.0, 0.2, 0.002, 0.07, kSine), 0.25, 0.08);  // E7
  return mix;
}

// A pressure switch: click, then a lower clunk as it settles.
Signal ButtonTrigger() {
  Signal mix;
  Add(mix, Shape(BandPass(WhiteNoise(0.02, 61), Fixed(2600), 1.5), Pluck(0.0005, 0.004)), 0.7);
  Add(mix, Note(430, 0.08, 0.001, 0.02, kFlute));
  Add(mix, Shape(BandPass(WhiteNoise(0.02, 62), Fixed(1400), 1.5), Pluck(0.0005, 0.005)), 0.5,
      0.065);
  Add(mix, Note(290, 0.1, 0.001, 0.03, kFlute), 0.8, 0.065);
  return mix;
}

// The win fanfare: a rising C major arpeggio into a held chord with vibrato.
Signal Win() {
  Signal mix;
  const double notes[] = {523.25, 659.26, 783.99};  // C5 E5 G5
  for (int i = 0; i < 3; ++i) Add(mix, Note(notes[i], 0.16, 0.005, 0.06, kBrass), 0.8, 0.1 * i);
  const double chord[] = {523.25, 659.26, 783.99, 1046.5};
  double length = 0.98;
  for (double hz : chord) {
    Signal held = Tone(length, Vibrato(hz, 0.006, 5.5, 0.15), kBrass);
    Add(mix,
        Shape(std::move(held),
              [length](double t) {
                double attack = std::min(t / 0.01, 1.0);
                double decay = 0.55 + 0.45 * std::exp(-t / 0.12);
                double release = t > length - 0.35 ? (length - t) / 0.35 : 1.0;
                return attack * decay * release;
              }),
        hz > 1000 ? 0.5 : 0.4, 0.31);
  }
  return LowPass(std::move(mix), Fixed(6000));
}

// Race completed: a quick G major run up to a ringing top note.
Signal RaceCompleted() {
  Signal mix;
  const double run[] = {783.99, 987.77, 1174.66};  // G5 B5 D6
  for (int i = 0; i < 3; ++i) Add(mix, Note(run[i], 0.15, 0.003, 0.05, kBell), 0.8, 0.07 * i);
  Add(mix, Shape(Tone(0.8, Vibrato(1567.98, 0.004, 6, 0.1), kBell), Pluck(0.003, 0.22)), 0.9,
      0.21);  // G6
  Add(mix, Note(3135.96, 0.5, 0.003, 0.1, kSine), 0.15, 0.21);
  return mix;
}

// Race begin: a soft two-note "ready" chime.
Signal RaceBegin() {
  Signal mix;
  Add(mix, Note(392.0, 0.3, 0.006, 0.1, kFlute));               // G4
  Add(mix, Note(523.25, 0.45, 0.006, 0.15, kFlute), 1.0, 0.2);  // C5
  return mix;
}

// Race start: a bright "go" beep over a rising whoosh.
Signal RaceStart() {
  Signal mix;
  Add(mix, Shape(Tone(0.32, Fixed(880), kReed), Gate(0.004, 0.3, 0.12)), 0.8);
  Add(mix, Shape(Tone(0.32, Fixed(1760), kFlute), Gate(0.004, 0.3, 0.12)), 0.3);
  Add(mix, Shape(BandPass(WhiteNoise(0.6, 91), Glide(700, 4200, 0.5), 1.5), Gate(0.25, 0.6, 0.2)),
      0.6);
  return mix;
}

// The person falls: a cartoon "uh-oh", the second note drooping with a wobble.
Signal PersonDead() {
  auto droop = [](double t) {
    return 330 * std::pow(0.6, t / 0.6) * (1 + 0.03 * std::sin(kTwoPi * 7 * t));
  };
  Signal mix;
  Add(mix, Shape(Tone(0.26, Glide(415, 392, 0.2), kReed), Gate(0.01, 0.24, 0.06)));
  Add(mix, Shape(Tone(0.66, droop, kReed), Gate(0.01, 0.64, 0.25)), 1.0, 0.24);
  return LowPass(std::move(mix), Fixed(2800));
}

// A pencil stroke: grainy band-passed noise under a short swell.
Signal Draw(int index) {
  const double lengths[] = {0.14, 0.17, 0.13, 0.19};
  const double centres[] = {3000, 3500, 3900, 3200};
  double length = lengths[index];
  Signal grains = Grains(length, 100 + uint64_t(index), 0.004, 0.011);
  Signal scratch = BandPass(HighPass(std::move(grains), 1200), Fixed(centres[index]), 0.9);
  return Shape(std::move(scratch), [length](double t) {
    double in = std::min(t / 0.018, 1.0);
    double out = std::min((length - t) / 0.05, 1.0);
    return std::max(0.0, in * out);
  });
}

struct Clip {
  std::string name;
  std::function<Signal()> make;
  double peak;  // relative loudness: effects played at volume 2 get head-room
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the game's synthesised sound clips as 16-bit mono WAV files."};
  std::string outDir = std::string(QM_DEFAULT_ASSET_DIR) + "/Sounds";
  app.add_option("--out", outDir, "folder to write the clips to")->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  const std::vector<Clip> clips = {
      {"button", Button, 0.55},
      {"cannon", Cannon, 0.48},
      {"coin", Coin, 0.6},
      {"explosion", Explosion, 0.62},
      {"flag_pop", FlagPop, 0.6},
      {"button_trigger", ButtonTrigger, 0.6},
      {"win", Win, 0.7},
      {"race_completed", RaceCompleted, 0.65},
      {"race_begin", RaceBegin, 0.48},
      {"race_start", RaceStart, 0.45},
      {"person_dead", PersonDead, 0.4},
      {"draw_0", [] { return Draw(0); }, 0.4},
      {"draw_1", [] { return Draw(1); }, 0.4},
      {"draw_2", [] { return Draw(2); }, 0.4},
      {"draw_3", [] { return Draw(3); }, 0.4},
  };

  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
    return 1;
  }
  for (const Clip& clip : clips) {
    qm::audio::WavData wav;
    wav.sampleRate = kRate;
    wav.channels = 1;
    wav.samples = Finish(clip.make(), clip.peak);
    std::vector<uint8_t> bytes = qm::audio::EncodeWav(wav);
    std::filesystem::path file = std::filesystem::path(outDir) / (clip.name + ".wav");
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
      return 1;
    }
    std::printf("%-16s %6.3f s %7zu bytes\n", clip.name.c_str(), double(wav.samples.size()) / kRate,
                bytes.size());
  }
  return 0;
}
