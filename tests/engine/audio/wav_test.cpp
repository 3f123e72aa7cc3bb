// Reading and writing WAV data.
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "wav_builder.h"

namespace qm::audio {
namespace {

using test::WavBuilder;

// Checks the WAV codec in both directions: samples that are encoded and decoded again, hand-built
// files that must decode to known 16-bit samples, and broken files that must be refused with a
// telling message. WavBuilder puts the inputs together chunk by chunk, so chunk order, sizes and
// header fields can be odd on purpose. The two parameterized suites keep their inputs in tables
// and share one test body each. DecodeWav gets an error string each time, which is printed when a
// good file is refused and searched when a bad one is.
TEST(WavCodec, RoundTripKeepsRateChannelsAndSamples) {
  WavData in;
  in.sampleRate = 22050;
  in.channels = 2;
  in.samples = {0, 1, -1, 32767, -32768, 1234, -4321, 77};
  std::vector<uint8_t> bytes = EncodeWav(in);
  // 44 is the RIFF/WAVE start (12), the fmt chunk (8 + 16) and the data header (8). The eight
  // 16-bit samples, four stereo frames, bring the file to 60 bytes.
  ASSERT_EQ(bytes.size(), 44u + in.samples.size() * 2);
  std::string error;
  auto out = DecodeWav(bytes, error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->sampleRate, 22050);
  EXPECT_EQ(out->channels, 2);
  EXPECT_EQ(out->samples, in.samples);
}

struct FormatCase {
  const char* label;
  uint16_t formatCode;
  int bits;
  std::vector<uint8_t> sampleBytes;  // one channel
  std::vector<int16_t> expected;
};

class WavFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavFormats, DecodesToSixteenBits) {
  const FormatCase& c = GetParam();
  std::vector<uint8_t> bytes =
      WavBuilder().Format(c.formatCode, 1, 8000, c.bits).Data(c.sampleBytes).Build();
  std::string error;
  auto out = DecodeWav(bytes, error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->samples, c.expected);
}

// Copies each float's bytes in the machine's own order, which matches the file's little-endian
// order on a little-endian machine.
std::vector<uint8_t> FloatBytes(std::initializer_list<float> values) {
  std::vector<uint8_t> out;
  for (float v : values) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

// In pcm8, 255 gives (255 - 128) << 8 = 32512 and 0 gives -32768. In pcm24 the bytes AA 34 12 are
// 0x1234AA, whose low byte is dropped. Floats scale by 32767, so 0.5 is 16383.5, expected as
// 16384, and -1 is -32767.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavFormats,
    ::testing::Values(
        // 8-bit samples are unsigned around 128.
        FormatCase{"pcm8", 1, 8, {128, 255, 0}, {0, 127 << 8, -32768}},
        FormatCase{"pcm16", 1, 16, {0x34, 0x12, 0xFF, 0xFF}, {0x1234, -1}},
        // Wider samples keep their top 16 bits.
        FormatCase{"pcm24", 1, 24, {0xAA, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x1234, -32768}},
        FormatCase{"pcm32", 1, 32, {0, 0, 0x34, 0x12}, {0x1234}},
        // Floats are clamped to [-1, 1]; not-a-number turns to silence.
        FormatCase{"float",
                   3,
                   32,
                   FloatBytes({0.5f, -1.0f, 2.0f, std::nanf("")}),
                   {16384, -32767, 32767, 0}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WavCodec, ReadsTheExtensibleHeader) {
  // The header's own code is 0xFFFE, so the decoder has to take PCM (1) from the first two bytes
  // of the sub-format.
  std::vector<uint8_t> bytes =
      WavBuilder().ExtensibleFormat(1, 1, 11025, 16).Data({0x10, 0x00, 0x20, 0x00}).Build();
  std::string error;
  auto out = DecodeWav(bytes, error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->sampleRate, 11025);
  EXPECT_EQ(out->samples, (std::vector<int16_t>{16, 32}));
}

TEST(WavCodec, SkipsUnknownChunksIncludingTheirPadByte) {
  // LIST takes 8 + 3 + 1 bytes. A reader that forgot the pad byte would look for the next tag one
  // byte early and miss fmt.
  std::vector<uint8_t> bytes = WavBuilder()
                                   .Chunk("LIST", {1, 2, 3})  // odd length: one pad byte follows
                                   .Format(1, 1, 8000, 16)
                                   .Chunk("junk", {9, 9})
                                   .Data({0x05, 0x00})
                                   .Build();
  std::string error;
  auto out = DecodeWav(bytes, error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->samples, std::vector<int16_t>{5});
}

// A data chunk cut short is accepted, unlike the LIST chunk that runs past the end in the table
// below. Ten bytes hold two whole frames, so samples 1 to 4 stay and the lone left sample 5 is
// dropped.
TEST(WavCodec, KeepsTheWholeFramesOfACutDataChunk) {
  // Stereo 16-bit: 4 bytes a frame. The header claims 3 frames, 10 bytes are there.
  std::vector<uint8_t> bytes =
      WavBuilder().Format(1, 2, 8000, 16).Data({1, 0, 2, 0, 3, 0, 4, 0, 5, 0}, 12).Build();
  std::string error;
  auto out = DecodeWav(bytes, error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->samples, (std::vector<int16_t>{1, 2, 3, 4}));
}

struct BadCase {
  const char* label;
  std::vector<uint8_t> bytes;
  const char* errorPart;
};

class WavRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(WavRejects, SaysWhy) {
  const BadCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(DecodeWav(c.bytes, error));
  // Matching only a part leaves the rest of the message free to change.
  EXPECT_NE(error.find(c.errorPart), std::string::npos) << "error was: " << error;
}

std::vector<uint8_t> Text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

// Each file should fail for the one reason its label names. In adpcm the builder also writes a
// block size of 4 / 8 = 0, yet the format must be reported. In blockAlign two 16-bit channels need
// 4 bytes, but the header says 2. chunkPastEnd has no data chunk either, so the overrun has to be
// noticed first.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavRejects,
    ::testing::Values(
        BadCase{"empty", {}, "not a RIFF WAVE"},
        BadCase{"text", Text("hello, this is not a sound file"), "not a RIFF WAVE"},
        BadCase{"noFormat", WavBuilder().Data({0, 0}).Build(), "no fmt chunk"},
        BadCase{"noData", WavBuilder().Format(1, 1, 8000, 16).Build(), "no data chunk"},
        BadCase{"adpcm", WavBuilder().Format(2, 1, 8000, 4).Data({0}).Build(), "format 2"},
        BadCase{"twelveBits", WavBuilder().Format(1, 1, 8000, 12).Data({0, 0}).Build(), "12 bits"},
        BadCase{"noChannels", WavBuilder().Format(1, 0, 8000, 16).Data({0, 0}).Build(),
                "channel count 0"},
        BadCase{"rateZero", WavBuilder().Format(1, 1, 0, 16).Data({0, 0}).Build(), "sample rate 0"},
        BadCase{"blockAlign", WavBuilder().Format(1, 2, 8000, 16, 2).Data({0, 0}).Build(),
                "block size 2"},
        BadCase{"shortFormat", WavBuilder().Chunk("fmt ", {1, 0, 1, 0}).Data({0, 0}).Build(),
                "too short"},
        BadCase{"chunkPastEnd",
                WavBuilder().Format(1, 1, 8000, 16).Chunk("LIST", {1, 2}, 100).Build(),
                "runs past the end"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qm::audio
