#pragma once
// The window-mode backend: SDL2_mixer. The device opens at the first request; when it cannot
// open, one warning is logged and the backend goes silent, still timing voices on real time
// so that code waiting for a clip to end behaves as with sound.
//
// Channels: the first kVoiceChannels are handed to player voices, the rest play one-shots
// (the oldest one-shot gives way when all are busy).
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/backend.h"

struct Mix_Chunk;

namespace qm::audio {

class SdlAudioBackend final : public AudioBackend {
 public:
  static constexpr int kVoiceChannels = 8;
  static constexpr int kChannels = 32;

  SdlAudioBackend() = default;
  ~SdlAudioBackend() override;

  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) override;
  void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;

  /// Opens the device now if it is not open yet; false when it cannot open (sound is off).
  bool EnsureDevice();
  bool deviceOpen() const { return state_ == State::Open; }

 private:
  enum class State { Untried, Open, Failed };
  struct Converted {
    std::shared_ptr<const AudioClip> clip;  // keeps the source alive as long as its chunk
    std::vector<uint8_t> bytes;             // device-format samples the chunk points into
    Mix_Chunk* chunk = nullptr;
  };
  // A clip converted to the device format, amplified by gainPercent / 100 when above 100.
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, int gainPercent);
  static int GainPercent(float volume);
  static int ChannelVolume(float volume);
  int ChannelOf(VoiceId voice) const;
  int TakeVoiceChannel(VoiceId voice);

  State state_ = State::Untried;
  bool subsystemStarted_ = false;
  int deviceRate_ = 0;
  uint16_t deviceFormat_ = 0;
  int deviceChannels_ = 0;
  std::map<std::pair<const AudioClip*, int>, Converted> chunks_;
  VoiceId channelOwner_[kVoiceChannels] = {};
  int nextSteal_ = 0;
  // Silent mode: when each voice's clip would end, in real time.
  std::unordered_map<VoiceId, double> silentEnds_;
};

}  // namespace qm::audio
