#pragma once
// The audio service behind AudioPlayer. Window mode plays through SDL2_mixer; headless runs
// (the default) use a silent backend that records every request for tests to read.
//
// A voice is one player's current-clip channel: Play replaces what the voice plays, Stop
// ends it, IsPlaying asks about it. One-shots take no voice and overlap everything.
#include <cstdint>
#include <memory>

#include "platform/audio.h"

namespace qm {
class Runtime;
}

namespace qm::audio {

using VoiceId = uint64_t;

class AudioBackend {
 public:
  AudioBackend();
  virtual ~AudioBackend() = default;
  AudioBackend(const AudioBackend&) = delete;
  AudioBackend& operator=(const AudioBackend&) = delete;

  /// Distinguishes backends over the life of the process, so a player notices that the
  /// backend it opened its voice on has been replaced.
  uint64_t serial() const { return serial_; }
  /// A fresh voice id (never 0).
  VoiceId OpenVoice() { return nextVoice_++; }

  /// Plays the clip once at `volume` (not clamped; 1 is the clip as recorded).
  virtual void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) = 0;
  /// Starts the clip on the voice from its beginning, replacing what the voice played.
  virtual void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float volume) = 0;
  /// Ends what the voice plays.
  virtual void Stop(VoiceId voice) = 0;
  /// True while the voice's clip has not reached its end nor been stopped.
  virtual bool IsPlaying(VoiceId voice) const = 0;

 private:
  uint64_t serial_;
  VoiceId nextVoice_ = 1;
};

class RecordingAudioBackend;
class SdlAudioBackend;

/// The current runtime's backend; installs the recording backend when there is none yet.
AudioBackend& CurrentBackend();
/// The current runtime's recording backend, or nullptr when another one is installed.
RecordingAudioBackend* HeadlessAudio();

}  // namespace qm::audio

namespace qm {
/// Registers the recording backend with the runtime (replacing any audio backend).
audio::RecordingAudioBackend& InstallHeadlessAudio(Runtime& runtime);
/// Registers the SDL2_mixer backend; the device opens at the first sound.
audio::SdlAudioBackend& InstallSdlAudio(Runtime& runtime);
}  // namespace qm
