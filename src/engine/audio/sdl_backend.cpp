/*
 * Plays clips through SDL_mixer: a play request opens the device if need be, converts the clip to
 * the device format, picks a channel and starts it. ChunkFor keeps converted samples in chunks_
 * until destruction, so a repeated play at the same gain costs only a lookup. Voices are tied to
 * channels through channelOwner_, while one-shots use the channel group above them and are not
 * tracked once started. Without a device, silentEnds_ stands in for the channels, and IsPlaying
 * chooses between the two by state_.
 */
#include "engine/audio/sdl_backend.h"

#include <cstdlib>
#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/log.h"
#include "platform/time.h"

namespace qm::audio {
namespace {
constexpr int kOneShotGroup = 1;
}  // namespace

SdlAudioBackend::~SdlAudioBackend() {
  // Channels are halted before the chunks are freed, since the mixer reads their samples while
  // playing.
  if (state_ == State::Open) {
    Mix_HaltChannel(-1);
    for (auto& [key, converted] : chunks_) Mix_FreeChunk(converted.chunk);
    chunks_.clear();
    Mix_CloseAudio();
  }
  // Checked apart from state_, because the subsystem may have started even though opening the
  // device then failed.
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {
// Whether the machine has anything to play sound on: a sound card, a sound server's socket,
// or a driver named by the user. Without one, trying each of SDL's drivers fills the terminal
// with the sound libraries' own complaints before failing anyway.
bool SoundOutputMayExist() {
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime) return false;
  const std::filesystem::path dir(runtime);
  return std::filesystem::exists(dir / "pulse" / "native", ec) ||
         std::filesystem::exists(dir / "pipewire-0", ec);
}
}  // namespace

bool SdlAudioBackend::EnsureDevice() {
  if (state_ != State::Untried) return state_ == State::Open;
  // Set before any attempt, so each early return below leaves Failed behind and later calls return
  // false without trying or warning again.
  state_ = State::Failed;
  if (!SoundOutputMayExist()) {
    log::Info("audio: no sound device on this machine; playing without sound");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warning(std::string("audio: cannot start SDL audio (") + SDL_GetError() +
                 "); playing without sound");
    return false;
  }
  subsystemStarted_ = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    log::Warning(std::string("audio: cannot open the audio device (") + Mix_GetError() +
                 "); playing without sound");
    return false;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  deviceRate_ = freq;
  deviceFormat_ = format;
  deviceChannels_ = channels;
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(kVoiceChannels);
  // Tags channels 8 to 31 as the group PlayOneShot searches; voices keep 0 to 7.
  Mix_GroupChannels(kVoiceChannels, kChannels - 1, kOneShotGroup);
  state_ = State::Open;
  log::Info("audio: device open at " + std::to_string(freq) + " Hz, " + std::to_string(channels) +
            " channels");
  return true;
}

// Whole percents limit how many amplified copies a clip can have: 1.5 gives 150, while 0.3 gives
// 100 and is left to ChannelVolume.
int SdlAudioBackend::GainPercent(float volume) {
  return volume > 1.0f ? int(std::lround(volume * 100.0f)) : 100;
}

// 0.5 gives 64 of SDL_mixer's 128 steps; 1.5 is held at 128, its excess being already in the
// samples through GainPercent.
int SdlAudioBackend::ChannelVolume(float volume) {
  return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip,
                                     int gainPercent) {
  // The clip's address can serve as a key because the stored entry holds the clip, so no other
  // clip can take that address meanwhile.
  auto key = std::make_pair(clip.get(), gainPercent);
  if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.chunk;

  // Channel volume tops out at the recorded level, so louder requests get their own copy
  // of the samples, amplified and saturated.
  std::vector<int16_t> samples = clip->samples();
  if (gainPercent != 100) {
    // A sample of 20000 at 200 percent would be 40000 and is held at 32767 instead of wrapping to
    // a negative value.
    for (auto& s : samples)
      s = int16_t(std::clamp(std::lround(s * (gainPercent / 100.0)), -32768L, 32767L));
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(clip->channels()), clip->sampleRate(),
                        deviceFormat_, Uint8(deviceChannels_), deviceRate_) < 0) {
    log::Warning("audio: cannot convert clip '" + clip->name() +
                 "' for the device: " + SDL_GetError());
    return nullptr;
  }
  Converted converted;
  converted.clip = clip;
  int length = int(samples.size() * sizeof(int16_t));
  // SDL converts in place and may need more room than the input, so the buffer is made len_mult
  // times as long.
  converted.bytes.resize(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(converted.bytes.data(), samples.data(), size_t(length));
  cvt.buf = converted.bytes.data();
  cvt.len = length;
  int convertedLength = length;
  if (cvt.needed) {
    if (SDL_ConvertAudio(&cvt) != 0) {
      log::Warning("audio: cannot convert clip '" + clip->name() + "': " + SDL_GetError());
      return nullptr;
    }
    convertedLength = cvt.len_cvt;
  }
  // Trimmed before the chunk takes the pointer; shrinking a vector does not move its data.
  converted.bytes.resize(size_t(convertedLength));
  converted.chunk = Mix_QuickLoad_RAW(converted.bytes.data(), Uint32(convertedLength));
  if (!converted.chunk) {
    log::Warning("audio: cannot load clip '" + clip->name() + "': " + Mix_GetError());
    return nullptr;
  }
  // Moving the entry hands over the vector's buffer, so the chunk's pointer into it stays valid.
  return chunks_.emplace(key, std::move(converted)).first->second.chunk;
}

void SdlAudioBackend::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
  if (!EnsureDevice() || !clip) return;
  Mix_Chunk* chunk = ChunkFor(clip, GainPercent(volume));
  if (!chunk) return;
  int channel = Mix_GroupAvailable(kOneShotGroup);
  if (channel < 0) channel = Mix_GroupOldest(kOneShotGroup);
  if (channel < 0) return;
  Mix_Volume(channel, ChannelVolume(volume));
  Mix_PlayChannel(channel, chunk, 0);
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
  for (int c = 0; c < kVoiceChannels; ++c)
    if (channelOwner_[c] == voice) return c;
  return -1;
}

int SdlAudioBackend::TakeVoiceChannel(VoiceId voice) {
  if (int c = ChannelOf(voice); c >= 0) return c;
  for (int c = 0; c < kVoiceChannels; ++c) {
    // An owner stays recorded after its clip ends, so a voice gets its old channel back unless
    // another voice has taken it here. Owner 0 marks a channel never handed out.
    if (channelOwner_[c] == 0 || !Mix_Playing(c)) {
      channelOwner_[c] = voice;
      return c;
    }
  }
  // More players sounding at once than voice channels: the channels are taken in turn.
  int c = nextSteal_;
  nextSteal_ = (nextSteal_ + 1) % kVoiceChannels;
  Mix_HaltChannel(c);
  channelOwner_[c] = voice;
  return c;
}

void SdlAudioBackend::Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                           float volume) {
  if (!clip) return;
  if (!EnsureDevice()) {
    // A two-second clip started at real time 10 counts as playing until 12; playing again
    // overwrites the end.
    silentEnds_[voice] = time::RealNow() + clip->duration();
    return;
  }
  Mix_Chunk* chunk = ChunkFor(clip, GainPercent(volume));
  int channel = TakeVoiceChannel(voice);
  // Halted before the null check, so the voice's earlier clip stops even when the new one cannot
  // be converted.
  Mix_HaltChannel(channel);
  if (!chunk) return;
  Mix_Volume(channel, ChannelVolume(volume));
  Mix_PlayChannel(channel, chunk, 0);
}

void SdlAudioBackend::Stop(VoiceId voice) {
  silentEnds_.erase(voice);
  if (state_ != State::Open) return;
  if (int c = ChannelOf(voice); c >= 0) Mix_HaltChannel(c);
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
  if (state_ != State::Open) {
    auto it = silentEnds_.find(voice);
    return it != silentEnds_.end() && time::RealNow() < it->second;
  }
  int c = ChannelOf(voice);
  return c >= 0 && Mix_Playing(c) != 0;
}

}  // namespace qm::audio
