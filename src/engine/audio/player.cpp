// AudioPlayer: forwards to the runtime's audio backend.
#include "engine/audio/backend.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace qm {

namespace {

// Returns the player's voice on this backend, opening one on first use or after the backend was
// replaced. Each backend numbers its voices from 1, so an id kept from an earlier backend could
// name another player's voice; comparing serials prevents that.
audio::VoiceId VoiceOn(audio::AudioBackend& backend, uint64_t& voice, uint64_t& generation) {
  if (voice == 0 || generation != backend.serial()) {
    voice = backend.OpenVoice();
    generation = backend.serial();
  }
  return voice;
}

}  // namespace

void AudioPlayer::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  if (!clip) {
    log::Warning("AudioPlayer on '" + gameObject().name() + "': PlayOneShot without a clip");
    return;
  }
  audio::CurrentBackend().PlayOneShot(clip, volume * volumeScale);
}

void AudioPlayer::Play() {
  auto& backend = audio::CurrentBackend();
  audio::VoiceId voice = VoiceOn(backend, voice_, backendGeneration_);
  if (!clip_) {
    // Like a player with an empty slot: nothing sounds, and what played is cut off.
    log::Warning("AudioPlayer on '" + gameObject().name() + "': Play without a clip");
    // The test keeps a needless Stop from reaching the backend, where the recording one would list
    // it as a request.
    if (backend.IsPlaying(voice)) backend.Stop(voice);
    return;
  }
  backend.Play(voice, clip_, volume);
}

void AudioPlayer::Stop() {
  auto& backend = audio::CurrentBackend();
  backend.Stop(VoiceOn(backend, voice_, backendGeneration_));
}

bool AudioPlayer::IsPlaying() const {
  // A player that never opened a voice answers here, without CurrentBackend installing a backend
  // just for the question.
  if (voice_ == 0) return false;
  auto& backend = audio::CurrentBackend();
  return backendGeneration_ == backend.serial() && backend.IsPlaying(voice_);
}

}  // namespace qm
