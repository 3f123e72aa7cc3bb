// The SDL2_mixer backend, on SDL's dummy audio driver (no sound card needed) and on a driver
// that cannot open.
#include "engine/audio/sdl_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio_fixture.h"

namespace qm::audio::test {
namespace {

class SdlAudioTest : public AudioTest {
 protected:
  static int CountLines(const qm::test::LogCapture& log, const std::string& part) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.find(part) != std::string::npos;
    return n;
  }
  void UseDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
  void TearDown() override {
    AudioTest::TearDown();  // the backend closes the device with the runtime
    unsetenv("SDL_AUDIODRIVER");
  }
  // A quiet tone, so the mixer has real samples to convert and mix.
  static std::shared_ptr<const AudioClip> Tone(const std::string& name, double seconds) {
    std::vector<int16_t> samples(size_t(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i % 50) * 40 - 1000);
    return std::make_shared<const AudioClip>(name, 22050, 1, std::move(samples));
  }
};

TEST_F(SdlAudioTest, PlaysStopsAndTellsWhetherAVoicePlays) {
  UseDriver("dummy");
  SdlAudioBackend& sdl = InstallSdlAudio(*runtime_);
  ASSERT_TRUE(sdl.EnsureDevice());
  player_->SetClip(Tone("long", 5.0));
  player_->Play();
  EXPECT_TRUE(player_->IsPlaying());
  player_->PlayOneShot(Tone("boom", 5.0), 2.0f);  // louder than recorded: an amplified copy
  EXPECT_TRUE(player_->IsPlaying());
  player_->Stop();
  EXPECT_FALSE(player_->IsPlaying());
  player_->Play();
  EXPECT_TRUE(player_->IsPlaying());
}

TEST_F(SdlAudioTest, AVoiceStopsAtTheEndOfItsClip) {
  UseDriver("dummy");
  SdlAudioBackend& sdl = InstallSdlAudio(*runtime_);
  ASSERT_TRUE(sdl.EnsureDevice());
  player_->SetClip(Tone("short", 0.05));
  player_->Play();
  // The dummy driver consumes samples at the device rate on its own thread.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (player_->IsPlaying() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(player_->IsPlaying());
}

TEST_F(SdlAudioTest, MorePlayersThanVoiceChannelsTakeTheChannelsInTurn) {
  UseDriver("dummy");
  SdlAudioBackend& sdl = InstallSdlAudio(*runtime_);
  ASSERT_TRUE(sdl.EnsureDevice());
  auto clip = Tone("loop", 5.0);
  std::vector<VoiceId> voices;
  for (int i = 0; i < SdlAudioBackend::kVoiceChannels; ++i) {
    voices.push_back(sdl.OpenVoice());
    sdl.Play(voices.back(), clip, 1.0f);
  }
  for (VoiceId v : voices) EXPECT_TRUE(sdl.IsPlaying(v));
  VoiceId extra = sdl.OpenVoice();
  sdl.Play(extra, clip, 1.0f);
  EXPECT_TRUE(sdl.IsPlaying(extra));
  EXPECT_FALSE(sdl.IsPlaying(voices[0]));  // gave its channel away
  for (size_t i = 1; i < voices.size(); ++i) EXPECT_TRUE(sdl.IsPlaying(voices[i]));
}

TEST_F(SdlAudioTest, ADeviceThatCannotOpenWarnsOnceAndTimesVoicesSilently) {
  UseDriver("no_such_driver");
  SdlAudioBackend& sdl = InstallSdlAudio(*runtime_);
  qm::test::LogCapture log;
  player_->PlayOneShot(Tone("boom", 0.2), 1.0f);
  player_->SetClip(Tone("draw_0", 0.5));
  player_->Play();
  EXPECT_FALSE(sdl.deviceOpen());
  EXPECT_FALSE(sdl.EnsureDevice());
  EXPECT_EQ(CountLines(log, "playing without sound"), 1);

  EXPECT_TRUE(player_->IsPlaying());
  runtime_->Frame(0.3);
  EXPECT_TRUE(player_->IsPlaying());
  runtime_->Frame(0.3);
  EXPECT_FALSE(player_->IsPlaying());
  player_->Play();
  player_->Stop();
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_EQ(CountLines(log, "playing without sound"), 1);
}

}  // namespace
}  // namespace qm::audio::test
