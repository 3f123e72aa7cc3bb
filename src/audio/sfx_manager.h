#pragma once
// The one place that makes sound and vibration. The player's settings are read at every
// call, so switching them takes effect at once.
#include <memory>
#include <vector>

#include "core/config.h"
#include "core/singleton.h"
#include "platform/audio.h"

namespace qm {

class SFXManager : public Singleton<SFXManager> {
 public:
  /// Effects indexed by Config::SOUND_INDEX.
  std::vector<std::shared_ptr<const AudioClip>> _listSounds;
  /// Draw-sound clips, played in order while a stroke grows.
  std::vector<std::shared_ptr<const AudioClip>> _listDrawSounds;
  AudioPlayer* _audioSource = nullptr;
  /// While set, lines do not ask for the draw sound.
  bool _isSounding = false;

  void Start() override;
  void PlaySound(Config::SOUND_INDEX soundIndex, float volume);
  void PlayDrawSound();
  void StopDrawSound();
  void VibrateFX();

  int drawAudioIndex() const { return _drawAudioIndex; }

 private:
  AudioPlayer* Player();
  int _drawAudioIndex = 0;
};

}  // namespace qm
