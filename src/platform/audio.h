#pragma once
// Sound clips and the audio player component.
//
// A clip is decoded PCM loaded from a WAV file under the asset folder. An AudioPlayer is a
// component (one per manager object) that plays clips through the runtime's audio backend:
// one-shots that overlap whatever plays, and one current clip that can be started, stopped
// and asked whether it still plays. Playback follows real time: a clip keeps playing while
// the time scale is 0.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace qm {

/// Decoded 16-bit PCM samples with a name (the file name without folder or extension).
class AudioClip {
 public:
  /// `samples` holds `channels` interleaved values per frame.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
  /// A clip of `frames` frames whose samples `decode` makes on first use (at most once): a
  /// run that never plays a sound never pays for decoding it.
  AudioClip(std::string name, int sampleRate, int channels, size_t frames,
            std::function<std::vector<int16_t>()> decode);

  const std::string& name() const { return name_; }
  /// Length in seconds.
  double duration() const { return duration_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  size_t frameCount() const { return frames_; }
  /// Decoded on the first call of a lazily loaded clip.
  const std::vector<int16_t>& samples() const;

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  size_t frames_;
  double duration_;
  mutable std::once_flag decoded_;
  mutable std::function<std::vector<int16_t>()> decode_;
  mutable std::vector<int16_t> samples_;
};

/// Loads "<asset folder>/<assetPath>.wav", e.g. LoadClip("Sounds/explosion"). Returns nullptr
/// and logs a warning naming the file when it is missing or unreadable. The file's layout is
/// checked at once (from its chunk headers); its samples are read and decoded when first used
/// (a file changed in between gives silence of the checked length, with a warning), and a
/// file loaded again in the same process (unchanged) gives the same clip.
std::shared_ptr<const AudioClip> LoadClip(const std::string& assetPath);

/// Plays clips for the object it sits on.
class AudioPlayer : public Component {
 public:
  std::string TypeName() const override { return "AudioPlayer"; }

  /// Plays `clip` once at `volume` x `volumeScale`, overlapping everything else, including
  /// this player's current clip. Scales above 1 are passed on unchanged.
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);

  /// Sets the current clip (it does not start it; a playing clip goes on until Play or Stop).
  void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

  /// Starts the current clip from its beginning (restarting it when it plays already).
  void Play();
  /// Stops the current clip; one-shots play out.
  void Stop();
  /// True while the clip started by Play has not reached its end nor been stopped.
  bool IsPlaying() const;

  /// Base volume of everything this player plays, usually in [0, 1].
  float volume = 1.0f;

 private:
  std::shared_ptr<const AudioClip> clip_;
  uint64_t voice_ = 0;  // the backend's voice for this player's current clip; 0 before use
  uint64_t backendGeneration_ = 0;
};

}  // namespace qm
