// The sound clips shipped in assets/Sounds: all present, readable, short, small and clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/audio.h"
#include "support/runtime_fixture.h"

namespace qm::test {
namespace {

// Holds each shipped clip to limits on file size, format, length and loudness. One parameterised
// test loads a clip by name through the runtime's asset folder and compares its length with the
// range in the table. The remaining limits are shared by all clips, so a new sound needs only a
// row with its name and range.
struct ShippedClip {
  const char* name;
  double minSeconds;
  double maxSeconds;
};

class ShippedSounds : public RuntimeTest, public ::testing::WithParamInterface<ShippedClip> {};

TEST_P(ShippedSounds, LoadsAsShortCleanMonoClip) {
  const ShippedClip& c = GetParam();
  std::string path = std::string("Sounds/") + c.name;
  auto file = runtime_->options().assetDir / (path + ".wav");
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  // 16-bit mono at 22050 Hz takes 44100 bytes a second, so 61440 bytes hold about 1.39 s. The
  // longest length allowed in the table, 1.35 s, just fits.
  EXPECT_LT(std::filesystem::file_size(file), 60u * 1024u);

  auto clip = LoadClip(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_GE(clip->duration(), c.minSeconds);
  EXPECT_LE(clip->duration(), c.maxSeconds);

  const auto& s = clip->samples();
  int peak = 0;
  // Widening to int first matters for -32768, whose absolute value does not fit in 16 bits.
  for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
  EXPECT_LT(peak, 32000) << "clips at full scale";
  EXPECT_GT(peak, 6000) << "too quiet to hear next to the others";
  // Starting and ending near zero: no click at either end.
  ASSERT_FALSE(s.empty());
  EXPECT_LT(std::abs(int(s.front())), 300);
  EXPECT_LT(std::abs(int(s.back())), 300);
}

// The clip name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Effects, ShippedSounds,
    ::testing::Values(ShippedClip{"button", 0.04, 0.3}, ShippedClip{"cannon", 0.3, 1.3},
                      ShippedClip{"coin", 0.2, 1.0}, ShippedClip{"explosion", 0.5, 1.3},
                      ShippedClip{"flag_pop", 0.1, 0.6}, ShippedClip{"button_trigger", 0.05, 0.4},
                      ShippedClip{"win", 0.6, 1.35}, ShippedClip{"race_completed", 0.4, 1.35},
                      ShippedClip{"race_begin", 0.2, 1.2}, ShippedClip{"race_start", 0.2, 1.2},
                      ShippedClip{"person_dead", 0.3, 1.3}, ShippedClip{"draw_0", 0.12, 0.2},
                      ShippedClip{"draw_1", 0.12, 0.2}, ShippedClip{"draw_2", 0.12, 0.2},
                      ShippedClip{"draw_3", 0.12, 0.2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::test
