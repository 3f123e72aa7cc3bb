/*
 * Stores each request as an entry in requests_ and works out what is sounding from the clock. Play
 * also notes the voice's end time in voices_, while one-shots are judged from their recorded
 * entries. Nothing removes a voice when its clip runs out; the end time is compared whenever
 * someone asks.
 */
#include "engine/audio/recording_backend.h"

#include <algorithm>

#include "platform/time.h"

namespace qm::audio {

// A null clip is recorded with an empty name and zero length. The entry is returned as a copy,
// which stays valid when requests_ grows.
AudioRequest RecordingAudioBackend::Record(AudioRequest::Kind kind, const AudioClip* clip,
                                           float volume, VoiceId voice) {
  AudioRequest r;
  r.kind = kind;
  if (clip) {
    r.clip = clip->name();
    r.duration = clip->duration();
  }
  r.volume = volume;
  r.scaledTime = time::Now();
  r.realTime = time::RealNow();
  r.voice = voice;
  requests_.push_back(r);
  return r;
}

void RecordingAudioBackend::PlayOneShot(const std::shared_ptr<const AudioClip>& clip,
                                        float volume) {
  Record(AudioRequest::Kind::OneShot, clip.get(), volume, 0);
}

void RecordingAudioBackend::Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                                 float volume) {
  AudioRequest r = Record(AudioRequest::Kind::Play, clip.get(), volume, voice);
  // A clip of 2.5 s requested at real time 10 ends at 12.5, and at exactly 12.5 it no longer
  // counts as playing. Playing again on the same voice overwrites the entry and so restarts the
  // time.
  voices_[voice] = VoiceState{r.clip, r.realTime + r.duration};
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  std::string clip;
  if (it != voices_.end()) {
    // A voice that already played out reports no clip: nothing was sounding.
    if (time::RealNow() < it->second.endsAt) clip = it->second.clip;
    voices_.erase(it);
  }
  // The request is recorded even for a voice that never played; its clip name is then empty.
  AudioRequest& r = requests_.emplace_back();
  r.kind = AudioRequest::Kind::Stop;
  r.clip = std::move(clip);
  r.scaledTime = time::Now();
  r.realTime = time::RealNow();
  r.voice = voice;
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && time::RealNow() < it->second.endsAt;
}

std::vector<AudioRequest> RecordingAudioBackend::RequestsOf(AudioRequest::Kind kind) const {
  std::vector<AudioRequest> out;
  std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(out),
               [kind](const AudioRequest& r) { return r.kind == kind; });
  return out;
}

std::vector<std::string> RecordingAudioBackend::OneShotNames() const {
  std::vector<std::string> out;
  for (const auto& r : requests_)
    if (r.kind == AudioRequest::Kind::OneShot) out.push_back(r.clip);
  return out;
}

// One-shots overlap, so each is counted by itself. With 1 s clips requested at 1.0 and 1.5, the
// count is 2 at time 1.8 and 1 at time 2.2.
int RecordingAudioBackend::SoundingOneShots() const {
  double now = time::RealNow();
  return int(std::count_if(requests_.begin(), requests_.end(), [now](const AudioRequest& r) {
    return r.kind == AudioRequest::Kind::OneShot && now < r.realTime + r.duration;
  }));
}

}  // namespace qm::audio
