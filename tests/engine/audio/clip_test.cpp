// Loading clips from the asset folder.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "wav_builder.h"

namespace qm::audio::test {
namespace {

std::vector<uint8_t> MonoWav(int rate, size_t frames) {
  WavData data;
  data.sampleRate = rate;
  data.channels = 1;
  data.samples.assign(frames, 0);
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
  EXPECT_DOUBLE_EQ(clip->duration(), 0.5);
  ASSERT_EQ(clip->samples().size(), 11025u);
  EXPECT_EQ(clip->samples()[199], 199);
}

TEST_F(AudioTest, LoadClipNamesTheClipAfterTheFileInNestedFolders) {
  WriteAsset("Sounds/Draw/draw_3.wav", MonoWav(8000, 800));
  auto clip = LoadClip("Sounds/Draw/draw_3");
  ASSERT_NE(clip, nullptr);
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
  EXPECT_NE(again, first);
  EXPECT_EQ(again->sampleRate(), 8000);
  EXPECT_EQ(again->samples().size(), 400u);
  EXPECT_EQ(first->samples().size(), 11025u);  // the earlier clip keeps its own samples
}

struct BadFileCase {
  const char* label;
  const char* assetPath;       // what the game asks for
  std::vector<uint8_t> bytes;  // written to assetPath + ".wav" unless empty
  std::vector<std::string> warningParts;
};

class LoadClipFailure : public AudioTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(LoadClipFailure, ReturnsNullAndWarnsNamingTheFile) {
  const BadFileCase& c = GetParam();
  if (!c.bytes.empty()) WriteAsset(std::string(c.assetPath) + ".wav", c.bytes);
  qm::test::LogCapture log;
  EXPECT_EQ(LoadClip(c.assetPath), nullptr);
  std::vector<std::string> warnings;
  for (const auto& l : log.lines())
    if (l.find("audio clip") != std::string::npos) warnings.push_back(l);
  ASSERT_EQ(warnings.size(), 1u);
  const std::string& line = warnings[0];
  EXPECT_NE(line.find((assets_.path() / (std::string(c.assetPath) + ".wav")).string()),
            std::string::npos)
      << line;
  for (const auto& part : c.warningParts) EXPECT_NE(line.find(part), std::string::npos) << line;
}

std::vector<uint8_t> Garbage() {
  std::string s = "this is a text file that someone renamed";
  return std::vector<uint8_t>(s.begin(), s.end());
}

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
