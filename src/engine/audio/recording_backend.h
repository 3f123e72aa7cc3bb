#pragma once
// The silent backend of headless runs. It plays nothing and records every request with the
// game time it came at; a voice counts as playing until its clip's length of real time has
// passed, as a real device would have played it (real time runs while the time scale is 0).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/backend.h"

namespace qm::audio {

/// One request made to the backend.
struct AudioRequest {
  enum class Kind { OneShot, Play, Stop };
  Kind kind = Kind::OneShot;
  std::string clip;       // clip name; for Stop, the voice's clip at the time (empty if none)
  float volume = 0;       // volume as passed on (player volume x scale); 0 for Stop
  double duration = 0;    // the clip's length in seconds; 0 for Stop
  double scaledTime = 0;  // qm::time::Now() when the request came
  double realTime = 0;    // qm::time::RealNow() when the request came
  VoiceId voice = 0;      // 0 for one-shots
};

class RecordingAudioBackend final : public AudioBackend {
 public:
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) override;
  void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;

  /// Every request so far, oldest first.
  const std::vector<AudioRequest>& requests() const { return requests_; }
  /// The requests of one kind, oldest first.
  std::vector<AudioRequest> RequestsOf(AudioRequest::Kind kind) const;
  /// Names of the clips played as one-shots, oldest first.
  std::vector<std::string> OneShotNames() const;
  /// How many one-shots would still be sounding now.
  int SoundingOneShots() const;
  /// Forgets the recorded requests, one-shots included; voices keep playing.
  void ClearRequests() { requests_.clear(); }

 private:
  struct VoiceState {
    std::string clip;
    double endsAt = 0;  // real time
  };
  AudioRequest Record(AudioRequest::Kind kind, const AudioClip* clip, float volume, VoiceId voice);

  std::vector<AudioRequest> requests_;
  std::unordered_map<VoiceId, VoiceState> voices_;
};

}  // namespace qm::audio
