#include "audio/sfx_manager.h"

#include "data/user_data.h"
#include "platform/device.h"
#include "platform/log.h"

namespace qm {

void SFXManager::Start() { _audioSource = gameObject().GetComponent<AudioPlayer>(); }

// The player is looked up lazily too: a manager created on demand (before its Start) must
// still sound.
AudioPlayer* SFXManager::Player() {
  if (!_audioSource) _audioSource = gameObject().GetComponent<AudioPlayer>();
  if (!_audioSource) _audioSource = &gameObject().AddComponent<AudioPlayer>();
  return _audioSource;
}

void SFXManager::PlaySound(Config::SOUND_INDEX soundIndex, float volume) {
  if (UserData::_isSound() != 1) return;
  auto index = static_cast<size_t>(soundIndex);
  if (static_cast<int>(soundIndex) < 0 || index >= _listSounds.size() || !_listSounds[index]) {
    log::Warning("no sound effect in slot " + std::to_string(static_cast<int>(soundIndex)));
    return;
  }
  Player()->PlayOneShot(_listSounds[index], volume);
}

void SFXManager::PlayDrawSound() {
  if (UserData::_isSound() != 1 || Player()->IsPlaying()) return;
  if (_listDrawSounds.empty()) return;
  if (_drawAudioIndex < 0 || static_cast<size_t>(_drawAudioIndex) >= _listDrawSounds.size())
    _drawAudioIndex = 0;
  Player()->SetClip(_listDrawSounds[static_cast<size_t>(_drawAudioIndex)]);
  Player()->Play();
  // The last clip of the list is never reached: the index wraps at count - 2.
  int count = static_cast<int>(_listDrawSounds.size());
  if (_drawAudioIndex >= count - 2)
    _drawAudioIndex = 0;
  else
    ++_drawAudioIndex;
}

void SFXManager::StopDrawSound() {
  _drawAudioIndex = 0;
  if (UserData::_isSound() == 1) Player()->Stop();
}

void SFXManager::VibrateFX() {
  if (UserData::_isVibration() == 1) device::Vibrate(100);
}

}  // namespace qm
