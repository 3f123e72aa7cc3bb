// AudioPlayer over the recording backend: what is recorded and what counts as playing.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/time.h"

namespace qm::audio::test {
namespace {

using Kind = AudioRequest::Kind;

// Plays clips through an AudioPlayer and compares the backend's record with what the player
// reports. A player has one current clip, set by SetClip and run by Play and Stop, while one-shots
// sound beside it and do not count as playing. Time moves only when a test runs frames, so clip
// ends can be checked to a fraction of a second. The clips are silent, as only their names and
// lengths matter here.
TEST_F(AudioTest, OneShotsOverlapAndAreAllRecordedWithTheirVolumes) {
  auto boom = Clip("boom", 0.5);
  auto click = Clip("click", 0.1);
  player_->PlayOneShot(boom, 1.0f);
  player_->PlayOneShot(click, 2.0f);
  player_->PlayOneShot(boom, 0.25f);

  auto shots = backend_->RequestsOf(Kind::OneShot);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(backend_->OneShotNames(), (std::vector<std::string>{"boom", "click", "boom"}));
  EXPECT_FLOAT_EQ(shots[0].volume, 1.0f);
  EXPECT_FLOAT_EQ(shots[1].volume, 2.0f);
  EXPECT_FLOAT_EQ(shots[2].volume, 0.25f);
  EXPECT_EQ(backend_->SoundingOneShots(), 3);
  // One-shots are not the player's current clip.
  EXPECT_FALSE(player_->IsPlaying());

  runtime_->Frame(0.2);
  EXPECT_EQ(backend_->SoundingOneShots(), 2);  // the click is over, both booms go on
  runtime_->Frame(0.4);
  EXPECT_EQ(backend_->SoundingOneShots(), 0);
}

TEST_F(AudioTest, OneShotWithoutAClipWarnsAndRecordsNothing) {
  qm::test::LogCapture log;
  player_->PlayOneShot(nullptr, 1.0f);
  EXPECT_TRUE(backend_->requests().empty());
  // The warning names the object that holds the player, which the fixture calls SFX.
  EXPECT_TRUE(log.Contains("AudioPlayer on 'SFX': PlayOneShot without a clip"));
}

struct VolumeCase {
  float playerVolume;
  float scale;
  float expected;
};

class AudioVolume : public AudioTest, public ::testing::WithParamInterface<VolumeCase> {};

// The scale may lift a shot above full volume: 1.0 times 2.0 is recorded as 2.0 and not cut to
// 1.0. A scale of 0 still leaves a request, so silence is recorded like any other volume.
TEST_P(AudioVolume, OneShotVolumeIsPlayerVolumeTimesScaleUnclamped) {
  player_->volume = GetParam().playerVolume;
  player_->PlayOneShot(Clip("cannon", 0.3), GetParam().scale);
  ASSERT_EQ(backend_->requests().size(), 1u);
  EXPECT_FLOAT_EQ(backend_->requests()[0].volume, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioVolume,
    ::testing::Values(VolumeCase{1.0f, 1.0f, 1.0f}, VolumeCase{1.0f, 2.0f, 2.0f},
                      VolumeCase{1.0f, 1.5f, 1.5f}, VolumeCase{0.5f, 2.0f, 1.0f},
                      VolumeCase{0.8f, 0.5f, 0.4f}, VolumeCase{1.0f, 0.0f, 0.0f}));

TEST_F(AudioTest, SetClipAloneDoesNotPlay) {
  auto draw = Clip("draw_0", 0.15);
  player_->SetClip(draw);
  EXPECT_EQ(player_->clip(), draw);
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_TRUE(backend_->requests().empty());
}

TEST_F(AudioTest, PlayIsRecordedWithTheClipAndTheTimes) {
  runtime_->Frame(0.25);
  time::SetTimeScale(0);
  // With the scale at 0 this frame adds to real time only. The request below therefore carries
  // 0.25 s of scaled time and 0.75 s of real time.
  runtime_->Frame(0.5);  // real time runs on, scaled time stands
  player_->volume = 0.7f;
  player_->SetClip(Clip("draw_1", 0.2));
  player_->Play();
  ASSERT_EQ(backend_->requests().size(), 1u);
  const AudioRequest& r = backend_->requests()[0];
  EXPECT_EQ(r.kind, Kind::Play);
  EXPECT_EQ(r.clip, "draw_1");
  EXPECT_FLOAT_EQ(r.volume, 0.7f);
  EXPECT_DOUBLE_EQ(r.duration, 0.2);
  EXPECT_NEAR(r.scaledTime, 0.25, 1e-9);
  EXPECT_NEAR(r.realTime, 0.75, 1e-9);
  // Play always runs on an opened voice, and 0 is not the number of one.
  EXPECT_NE(r.voice, 0u);
}

// The current clip plays for its length of real time, whatever the time scale.
class AudioTimeScale : public AudioTest, public ::testing::WithParamInterface<float> {};

// The checks fall at 0.3, 0.45 and 0.55 s of real time around a clip of 0.5 s. Scaled time would
// fail at both ends: at scale 3 the clip would be over by the first check, and at scale 0 it would
// never end.
TEST_P(AudioTimeScale, IsPlayingFollowsRealTime) {
  time::SetTimeScale(GetParam());
  player_->SetClip(Clip("draw_0", 0.5));
  player_->Play();
  EXPECT_TRUE(player_->IsPlaying());
  runtime_->Frame(0.3);
  EXPECT_TRUE(player_->IsPlaying());
  runtime_->Frame(0.15);
  EXPECT_TRUE(player_->IsPlaying());
  runtime_->Frame(0.1);
  EXPECT_FALSE(player_->IsPlaying());
  runtime_->Frame(1.0);
  EXPECT_FALSE(player_->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Scales, AudioTimeScale, ::testing::Values(0.0f, 0.5f, 1.0f, 3.0f));

TEST_F(AudioTest, ManualClockFramesEndAClipOnTime) {
  // 0.2 s at 60 frames a second: playing after 11 frames (0.183 s), over after 13 (0.217 s).
  player_->SetClip(Clip("draw_2", 0.2));
  player_->Play();
  // Frame 12 would land on 0.2 s itself, where rounding decides, so the test looks one frame to
  // either side.
  Frames(11);
  EXPECT_TRUE(player_->IsPlaying());
  Frames(2);
  EXPECT_FALSE(player_->IsPlaying());
}

TEST_F(AudioTest, PausingMidClipDoesNotHoldItBack) {
  player_->SetClip(Clip("draw_0", 0.5));
  player_->Play();
  runtime_->Frame(0.2);
  time::SetTimeScale(0);
  runtime_->Frame(0.2);
  EXPECT_TRUE(player_->IsPlaying());
  runtime_->Frame(0.2);
  EXPECT_FALSE(player_->IsPlaying());
  // 0.6 s of real time have passed, but scaled time stopped at 0.2 s when the scale went to 0. The
  // clip ended all the same.
  EXPECT_NEAR(time::Now(), 0.2, 1e-9);
}

TEST_F(AudioTest, StopEndsTheCurrentClipButNotOneShots) {
  player_->PlayOneShot(Clip("explosion", 1.0), 1.5f);
  player_->SetClip(Clip("draw_0", 0.5));
  player_->Play();
  runtime_->Frame(0.1);
  player_->Stop();
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_EQ(backend_->SoundingOneShots(), 1);

  auto stops = backend_->RequestsOf(Kind::Stop);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].clip, "draw_0");
  // The shared voice number ties the stop to the play that it ends.
  EXPECT_EQ(stops[0].voice, backend_->RequestsOf(Kind::Play)[0].voice);
  EXPECT_NEAR(stops[0].realTime, 0.1, 1e-9);
  // The clip stays set: Play starts it again.
  player_->Play();
  EXPECT_TRUE(player_->IsPlaying());
}

TEST_F(AudioTest, StopIsRecordedEvenWhenNothingSounds) {
  player_->Stop();  // never played
  player_->SetClip(Clip("draw_0", 0.1));
  player_->Play();
  runtime_->Frame(0.5);
  player_->Stop();  // played out
  auto stops = backend_->RequestsOf(Kind::Stop);
  ASSERT_EQ(stops.size(), 2u);
  // A stop carries a clip name only when it cuts off a sounding clip. Here the first had nothing
  // to stop and the second came after the clip had played out, so both names are empty.
  EXPECT_EQ(stops[0].clip, "");
  EXPECT_EQ(stops[1].clip, "");
}

TEST_F(AudioTest, PlayRestartsTheClipFromItsBeginning) {
  player_->SetClip(Clip("draw_0", 0.5));
  player_->Play();
  runtime_->Frame(0.4);
  player_->Play();
  runtime_->Frame(0.3);  // 0.7 s after the first start, 0.3 s after the second
  EXPECT_TRUE(player_->IsPlaying());
  runtime_->Frame(0.3);
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_EQ(backend_->RequestsOf(Kind::Play).size(), 2u);
  // Restarting replaces the running clip without a Stop request, so code that counts stops does
  // not see restarts.
  EXPECT_TRUE(backend_->RequestsOf(Kind::Stop).empty());
}

TEST_F(AudioTest, ChangingTheClipLeavesThePlayingOneToFinish) {
  auto first = Clip("draw_0", 0.2);
  auto second = Clip("draw_1", 2.0);
  player_->SetClip(first);
  player_->Play();
  player_->SetClip(second);
  EXPECT_TRUE(player_->IsPlaying());
  runtime_->Frame(0.3);
  EXPECT_FALSE(player_->IsPlaying());  // the first ended; the second was never started
  EXPECT_EQ(player_->clip(), second);
}

TEST_F(AudioTest, PlayWithoutAClipWarnsAndCutsOffThePlayingClip) {
  player_->SetClip(Clip("draw_0", 1.0));
  player_->Play();
  player_->SetClip(nullptr);
  qm::test::LogCapture log;
  player_->Play();
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_TRUE(log.Contains("AudioPlayer on 'SFX': Play without a clip"));
  // The call without a clip adds no second Play. It leaves one Stop instead, for the clip it cut
  // off.
  EXPECT_EQ(backend_->RequestsOf(Kind::Play).size(), 1u);
  EXPECT_EQ(backend_->RequestsOf(Kind::Stop).size(), 1u);
}

TEST_F(AudioTest, PlayersHaveTheirOwnVoices) {
  auto& other = CreateObject("Music").AddComponent<AudioPlayer>();
  player_->SetClip(Clip("draw_0", 1.0));
  other.SetClip(Clip("win", 1.0));
  player_->Play();
  other.Play();
  player_->Stop();
  EXPECT_FALSE(player_->IsPlaying());
  EXPECT_TRUE(other.IsPlaying());
  auto plays = backend_->RequestsOf(Kind::Play);
  ASSERT_EQ(plays.size(), 2u);
  // Separate voices are what lets one player stop while the other sounds on.
  EXPECT_NE(plays[0].voice, plays[1].voice);
}

TEST_F(AudioTest, ReplacingTheBackendStartsPlayersAfresh) {
  player_->SetClip(Clip("draw_0", 1.0));
  player_->Play();
  // The test reads `fresh` from here on, since backend_ still points to the one installed in
  // SetUp.
  RecordingAudioBackend& fresh = InstallHeadlessAudio(*runtime_);
  EXPECT_EQ(HeadlessAudio(), &fresh);
  EXPECT_FALSE(player_->IsPlaying());  // the new backend never played it
  // The clip belongs to the player and outlives the change of backend, so Play works without
  // another SetClip.
  player_->Play();
  EXPECT_TRUE(player_->IsPlaying());
  ASSERT_EQ(fresh.requests().size(), 1u);
  EXPECT_EQ(fresh.requests()[0].kind, Kind::Play);
}

TEST_F(AudioTest, ClearRequestsForgetsTheListButNotTheVoices) {
  player_->SetClip(Clip("draw_0", 1.0));
  player_->Play();
  backend_->ClearRequests();
  EXPECT_TRUE(backend_->requests().empty());
  // Whether a voice plays is kept apart from the request list, so a test may clear the list in the
  // middle of a clip.
  EXPECT_TRUE(player_->IsPlaying());
}

// Without any install call the runtime gets the recording backend at the first sound.
class AudioDefaultBackend : public qm::test::RuntimeTest {};

TEST_F(AudioDefaultBackend, RecordingBackendIsInstalledOnFirstUse) {
  // This fixture builds on RuntimeTest and not on AudioTest, whose SetUp would already have
  // installed a backend.
  EXPECT_EQ(HeadlessAudio(), nullptr);
  auto& player = CreateObject("SFX").AddComponent<AudioPlayer>();
  player.PlayOneShot(std::make_shared<const AudioClip>("coin", 1000, 1, std::vector<int16_t>(300)),
                     1.0f);
  ASSERT_NE(HeadlessAudio(), nullptr);
  EXPECT_EQ(HeadlessAudio()->OneShotNames(), std::vector<std::string>{"coin"});
}

TEST(AudioClipValue, DurationCountsFramesNotSamples) {
  // 8000 samples in two channels are 4000 frames, which last 0.5 s at 8000 Hz. Counting samples
  // would give a full second.
  AudioClip stereo("s", 8000, 2, std::vector<int16_t>(8000));
  EXPECT_EQ(stereo.frameCount(), 4000u);
  EXPECT_DOUBLE_EQ(stereo.duration(), 0.5);
  // A clip without samples is valid and lasts 0 s.
  AudioClip empty("e", 8000, 1, {});
  EXPECT_DOUBLE_EQ(empty.duration(), 0.0);
}

}  // namespace
}  // namespace qm::audio::test
