// Loading clips from the asset folder.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "wav_builder.h"

namespace qm::audio::test {
namespace {

// Writes small WAV files into the fixture's temporary asset folder and checks what LoadClip makes
// of them. The cases cover the name and length of a clip, its reuse while the file is unchanged,
// and the moment its samples are really read. Files with unusual chunk orders are also given whole
// to InspectWav, so that the quick check at loading and the full one must agree. Refused files
// have to give a null clip and a warning that tells why.
std::vector<uint8_t> MonoWav(int rate, size_t frames) {
  WavData data;
  data.sampleRate = rate;
  data.channels = 1;
  data.samples.assign(frames, 0);
  // A ramp that repeats every 200 frames tells real samples from silence: frame 199 holds 199,
  // which the tests look up.
  for (size_t i = 0; i < frames; ++i) data.samples[i] = int16_t(i % 200);
  return EncodeWav(data);
}

TEST_F(AudioTest, LoadClipReadsTheWavUnderTheAssetFolder) {
  WriteAsset("Sounds/boom.wav", MonoWav(22050, 11025));
  auto clip = LoadClip("Sounds/boom");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "boom");
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_EQ(clip->channels(), 1);
  // 11025 frames at 22050 a second make exactly half a second.
  EXPECT_DOUBLE_EQ(clip->duration(), 0.5);
  ASSERT_EQ(clip->samples().size(), 11025u);
  EXPECT_EQ(clip->samples()[199], 199);
}

TEST_F(AudioTest, LoadClipNamesTheClipAfterTheFileInNestedFolders) {
  WriteAsset("Sounds/Draw/draw_3.wav", MonoWav(8000, 800));
  auto clip = LoadClip("Sounds/Draw/draw_3");
  ASSERT_NE(clip, nullptr);
  // Only the last part of the path becomes the name, without folders or extension.
  EXPECT_EQ(clip->name(), "draw_3");
  EXPECT_DOUBLE_EQ(clip->duration(), 0.1);
}

TEST_F(AudioTest, LoadClipGivesTheSameClipForAnUnchangedFileAndRereadsAWrittenOne) {
  WriteAsset("Sounds/boom.wav", MonoWav(22050, 11025));
  auto first = LoadClip("Sounds/boom");
  EXPECT_EQ(LoadClip("Sounds/boom"), first);  // decoded once per process
  WriteAsset("Sounds/boom.wav", MonoWav(8000, 400));
  auto again = LoadClip("Sounds/boom");
  ASSERT_NE(again, nullptr);
  // `first` still owns the old clip, so a new one cannot land on the same address and the pointers
  // can be compared.
  EXPECT_NE(again, first);
  EXPECT_EQ(again->sampleRate(), 8000);
  EXPECT_EQ(again->samples().size(), 400u);
}

// Samples are read on first use: an earlier clip whose file was written again before it was
// ever played keeps its checked length and plays silence, and says so.
TEST_F(AudioTest, AClipWhoseFileChangedBeforeItsFirstUsePlaysSilenceOfItsLength) {
  WriteAsset("Sounds/boom.wav", MonoWav(22050, 11025));
  auto first = LoadClip("Sounds/boom");
  ASSERT_NE(first, nullptr);
  WriteAsset("Sounds/boom.wav", MonoWav(8000, 400));
  // The capture starts before the first call to samples(), because that call reads the file and
  // gives the warning.
  qm::test::LogCapture log;
  // The length is still the 11025 frames checked at loading, not the 400 now in the file. Frame
  // 199 reads 0 where the first file held 199.
  ASSERT_EQ(first->samples().size(), 11025u);
  EXPECT_EQ(first->samples()[199], 0);
  bool warned = false;
  // Both parts must stand in the same log line, so two unrelated messages cannot pass for the
  // warning.
  for (const auto& l : log.lines())
    warned = warned || (l.find("'Sounds/boom'") != std::string::npos &&
                        l.find("silence") != std::string::npos);
  EXPECT_TRUE(warned);
}

// Loading checks a file from its chunk headers alone; chunks beyond the first bytes read (a
// long comment before the format, a trailing chunk after the samples) are found or refused
// as when the whole file is checked.
struct LayoutCase {
  const char* label;
  std::vector<uint8_t> bytes;
  size_t frames;        // 0: refused
  const char* refusal;  // part of the warning when refused
};

// Each frame is one 16-bit mono sample with its low byte first. Frame 199 becomes the bytes 199
// and 0, which read back as 199.
std::vector<uint8_t> Samples(size_t frames) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < frames; ++i) {
    out.push_back(uint8_t(i % 200));
    out.push_back(0);
  }
  return out;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring a second ::testing::Test
// base beside the one from AudioTest.
class LoadClipLayout : public AudioTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LoadClipLayout, MatchesTheCheckOfTheWholeFile) {
  const LayoutCase& c = GetParam();
  WriteAsset("Sounds/layout.wav", c.bytes);
  std::string error;
  // The check of all the bytes in memory serves as the reference for what LoadClip decides from
  // the file.
  auto whole = InspectWav(c.bytes, error);
  qm::test::LogCapture log;
  auto clip = LoadClip("Sounds/layout");
  // A refused layout must fail both checks, and the log must give the expected reason, so a
  // refusal for another cause does not pass.
  if (c.frames == 0) {
    EXPECT_FALSE(whole);
    EXPECT_EQ(clip, nullptr);
    bool named = false;
    for (const auto& l : log.lines()) named = named || l.find(c.refusal) != std::string::npos;
    EXPECT_TRUE(named) << c.refusal;
    return;
  }
  ASSERT_TRUE(whole) << error;
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(whole->frames, c.frames);
  // Every accepted layout in the table uses 8000 Hz, so the rate can be fixed here: 800 frames
  // last 0.1 s.
  EXPECT_DOUBLE_EQ(clip->duration(), double(c.frames) / 8000);
  ASSERT_EQ(clip->samples().size(), c.frames);
  EXPECT_EQ(clip->samples()[199], 199);
}

// The long chunks push the format or the trailing chunk thousands of bytes into the file. A chunk
// of 3001 bytes is odd, and RIFF pads such chunks to an even length, which a walk over the headers
// has to step over. The chunk that claims 5000 bytes but has 24 gets the file refused, although
// its samples are complete.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadClipLayout,
    ::testing::Values(LayoutCase{"plain",
                                 WavBuilder().Format(1, 1, 8000, 16).Data(Samples(4000)).Build(),
                                 4000, ""},
                      LayoutCase{"longCommentFirst",
                                 WavBuilder()
                                     .Chunk("LIST", std::vector<uint8_t>(3001, 7))
                                     .Format(1, 1, 8000, 16)
                                     .Data(Samples(800))
                                     .Build(),
                                 800, ""},
                      LayoutCase{"trailingChunk",
                                 WavBuilder()
                                     .Format(1, 1, 8000, 16)
                                     .Data(Samples(3000))
                                     .Chunk("cue ", std::vector<uint8_t>(24, 1))
                                     .Build(),
                                 3000, ""},
                      LayoutCase{"trailingChunkPastTheEnd",
                                 WavBuilder()
                                     .Format(1, 1, 8000, 16)
                                     .Data(Samples(3000))
                                     .Chunk("cue ", std::vector<uint8_t>(24, 1), 5000)
                                     .Build(),
                                 0, "runs past the end"},
                      LayoutCase{"formatAfterTheSamples",
                                 WavBuilder().Data(Samples(3000)).Format(1, 1, 8000, 16).Build(),
                                 3000, ""},
                      LayoutCase{"badFormatFarIn",
                                 WavBuilder().Data(Samples(3000)).Format(1, 1, 8000, 12).Build(), 0,
                                 "unsupported sample size of 12 bits"}),
    [](const auto& info) { return std::string(info.param.label); });

struct BadFileCase {
  const char* label;
  const char* assetPath;       // what the game asks for
  std::vector<uint8_t> bytes;  // written to assetPath + ".wav" unless empty
  std::vector<std::string> warningParts;
};

class LoadClipFailure : public AudioTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(LoadClipFailure, ReturnsNullAndWarnsNamingTheFile) {
  const BadFileCase& c = GetParam();
  // Empty bytes mean that no file is written, which is how the missing file case is made.
  if (!c.bytes.empty()) WriteAsset(std::string(c.assetPath) + ".wav", c.bytes);
  qm::test::LogCapture log;
  EXPECT_EQ(LoadClip(c.assetPath), nullptr);
  std::vector<std::string> warnings;
  for (const auto& l : log.lines())
    if (l.find("audio clip") != std::string::npos) warnings.push_back(l);
  // One failed load gives exactly one warning, so a repeated or a missing message fails here.
  ASSERT_EQ(warnings.size(), 1u);
  const std::string& line = warnings[0];
  // The warning must hold the full path on disk, while the parts in the table ask for the quoted
  // asset path and the reason.
  EXPECT_NE(line.find((assets_.path() / (std::string(c.assetPath) + ".wav")).string()),
            std::string::npos)
      << line;
  for (const auto& part : c.warningParts) EXPECT_NE(line.find(part), std::string::npos) << line;
}

// Plain text without a RIFF header, so it is turned down before any chunk is looked at.
std::vector<uint8_t> Garbage() {
  std::string s = "this is a text file that someone renamed";
  return std::vector<uint8_t>(s.begin(), s.end());
}

// The compressed case has an unsupported format and a sample size of 4 bits, and the warning is
// expected to name the format.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadClipFailure,
    ::testing::Values(
        BadFileCase{"missing", "Sounds/nothing", {}, {"'Sounds/nothing'", "cannot open"}},
        BadFileCase{"garbage", "Sounds/text", Garbage(), {"'Sounds/text'", "not a RIFF WAVE"}},
        BadFileCase{"compressed",
                    "Sounds/adpcm",
                    WavBuilder().Format(2, 1, 8000, 4).Data({1, 2}).Build(),
                    {"'Sounds/adpcm'", "unsupported sample format 2"}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace qm::audio::test
