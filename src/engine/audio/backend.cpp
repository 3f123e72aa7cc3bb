/*
 * Finds or installs the runtime's audio backend. Each kind is registered under the AudioBackend
 * type, so one lookup serves them all. CurrentBackend installs the recording backend when it finds
 * none, while HeadlessAudio only looks.
 */
#include "engine/audio/backend.h"

#include <atomic>

#include "engine/audio/recording_backend.h"
#include "engine/audio/sdl_backend.h"
#include "engine/core/runtime.h"

namespace qm::audio {
namespace {
// Counting starts at 1, so 0 is no backend's serial.
std::atomic<uint64_t> nextSerial{1};
}  // namespace

AudioBackend::AudioBackend() : serial_(nextSerial++) {}

AudioBackend& CurrentBackend() {
  Runtime& runtime = Runtime::Get();
  if (auto* backend = runtime.Service<AudioBackend>()) return *backend;
  return InstallHeadlessAudio(runtime);
}

RecordingAudioBackend* HeadlessAudio() {
  // Testing this first means that asking never calls Runtime::Get without a runtime.
  if (!Runtime::Exists()) return nullptr;
  return dynamic_cast<RecordingAudioBackend*>(Runtime::Get().Service<AudioBackend>());
}

}  // namespace qm::audio

namespace qm {

audio::RecordingAudioBackend& InstallHeadlessAudio(Runtime& runtime) {
  return runtime.AddServiceAs<audio::AudioBackend, audio::RecordingAudioBackend>();
}

audio::SdlAudioBackend& InstallSdlAudio(Runtime& runtime) {
  return runtime.AddServiceAs<audio::AudioBackend, audio::SdlAudioBackend>();
}

}  // namespace qm
