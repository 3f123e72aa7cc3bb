// The sound manager: the player's sound and vibration settings, and the order in which the
// draw-sound clips take turns.
#include <gtest/gtest.h>

#include <memory>

#include "audio/sfx_manager.h"
#include "data/user_data.h"
#include "engine/audio/recording_backend.h"
#include "engine/device/desktop_device.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

using Kind = audio::AudioRequest::Kind;

// At 44100 Hz, 64 mono samples last about 1.5 ms, so a blip is over well within the single frame
// that DrawSounds runs after it.
std::shared_ptr<const AudioClip> Blip(const std::string& name) {
  return std::make_shared<AudioClip>(name, 44100, 1, std::vector<int16_t>(64, 1000));
}

// Runs the manager inside a started level 2 and reads its effects back from the recording audio
// backend and the device.
class SfxTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Map slots count from 0 and levels from 1, so slot 1 is level 2. It has to be registered
    // before StartLevel asks for it.
    test::RegisterFixtureMap(1, {});
    StartLevel(2);
    // The tests compare whole request lists, so anything the level start recorded must go first.
    Audio().ClearRequests();
    Device().ClearVibrations();
  }
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (auto& r : Audio().RequestsOf(Kind::Play)) out.push_back(r.clip);
    return out;
  }
  // Asks for the draw sound `times` times, letting each short clip end first.
  void DrawSounds(int times) {
    for (int i = 0; i < times; ++i) {
      Sfx().PlayDrawSound();
      // Without this frame the clip would still be playing and the next call would be ignored, as
      // DrawSoundWaitsForTheClipPlaying shows.
      Frames(1);
    }
  }
};

TEST_F(SfxTest, SoundOffSilencesEffectsAndDrawSound) {
  Sfx()._listDrawSounds = {Blip("a"), Blip("b"), Blip("c")};
  DrawSounds(1);
  // One sound has moved the turn from 0 to 1. The checks below need this non-zero start to tell
  // "did not advance" from "was reset".
  ASSERT_EQ(Sfx().drawAudioIndex(), 1);
  Audio().ClearRequests();
  UserData::_isSound(0);
  Sfx().PlaySound(Config::SOUND_INDEX::EXPLOSION, 1.0f);
  Sfx().PlaySound(Config::SOUND_INDEX::BUTTON, 1.0f);
  DrawSounds(2);
  EXPECT_EQ(Sfx().drawAudioIndex(), 1) << "a silent draw sound does not advance";
  Sfx().StopDrawSound();
  EXPECT_EQ(Sfx().drawAudioIndex(), 0) << "stopping still resets the turn";
  EXPECT_TRUE(Audio().requests().empty());

  UserData::_isSound(1);
  Sfx().PlaySound(Config::SOUND_INDEX::EXPLOSION, 1.5f);
  ASSERT_EQ(Audio().OneShotNames(), std::vector<std::string>{"explosion"});
  // A volume above 1 reaches the backend unclamped.
  EXPECT_FLOAT_EQ(Audio().RequestsOf(Kind::OneShot)[0].volume, 1.5f);
}

TEST_F(SfxTest, EffectOutsideTheTableIsSkipped) {
  test::LogCapture log;
  // SOUND_COUNT is one past the last slot, and -1 is just below the first. Both must be logged and
  // skipped without a request.
  Sfx().PlaySound(static_cast<Config::SOUND_INDEX>(Config::SOUND_COUNT), 1.0f);
  Sfx().PlaySound(static_cast<Config::SOUND_INDEX>(-1), 1.0f);
  EXPECT_TRUE(Audio().requests().empty());
  EXPECT_TRUE(log.Contains("slot 11"));
  EXPECT_TRUE(log.Contains("slot -1"));
}

struct Turns {
  int clips;
  std::vector<std::string> order;
};
// GoogleTest finds this by argument-dependent lookup and prints "3 clips" for a parameter instead
// of its raw bytes.
void PrintTo(const Turns& t, std::ostream* os) { *os << t.clips << " clips"; }

class DrawSoundTurns : public SfxTest, public ::testing::WithParamInterface<Turns> {};

// With n clips the turn runs through indices 0 to n - 2 and then starts again: three clips give 0,
// 1, 0, 1, so "c" is not heard.
TEST_P(DrawSoundTurns, WrapBeforeTheLastClip) {
  const std::string names[] = {"a", "b", "c", "d", "e"};
  Sfx()._listDrawSounds.clear();
  // A parameter may ask for at most five clips, the length of names.
  for (int i = 0; i < GetParam().clips; ++i) Sfx()._listDrawSounds.push_back(Blip(names[i]));
  DrawSounds(static_cast<int>(GetParam().order.size()));
  EXPECT_EQ(Played(), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Clips, DrawSoundTurns,
                         ::testing::Values(Turns{3, {"a", "b", "a", "b"}},
                                           Turns{4, {"a", "b", "c", "a"}},
                                           Turns{5, {"a", "b", "c", "d", "a"}}));

TEST_F(SfxTest, DrawSoundWaitsForTheClipPlaying) {
  Sfx()._listDrawSounds = {Blip("a"), Blip("b"), Blip("c")};
  // No frame runs between these two calls, so the first clip is still playing at the second one.
  Sfx().PlayDrawSound();
  Sfx().PlayDrawSound();
  EXPECT_EQ(Played(), std::vector<std::string>{"a"}) << "no new clip while one plays";
  Sfx().StopDrawSound();
  Sfx().PlayDrawSound();
  EXPECT_EQ(Played(), (std::vector<std::string>{"a", "a"})) << "a stop restarts the turns";
}

TEST_F(SfxTest, VibrationFollowsTheSetting) {
  UserData::_isVibration(0);
  Sfx().VibrateFX();
  EXPECT_TRUE(Device().vibrations().empty());
  UserData::_isVibration(1);
  Sfx().VibrateFX();
  Sfx().VibrateFX();
  EXPECT_EQ(Device().vibrations(), (std::vector<int>{100, 100}));
}

}  // namespace
}  // namespace qm
