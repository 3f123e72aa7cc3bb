#pragma once
// A headless runtime with the recording audio backend, a temporary asset folder and one
// audio player, for the audio tests.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/recording_backend.h"
#include "engine/audio/wav.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "support/runtime_fixture.h"

namespace qm::audio::test {

class AudioTest : public qm::test::RuntimeTest {
 protected:
  void SetUp() override {
    options_.assetDir = assets_.path();
    RuntimeTest::SetUp();
    backend_ = &InstallHeadlessAudio(*runtime_);
    player_ = &CreateObject("SFX").AddComponent<AudioPlayer>();
  }

  /// A silent mono clip of the given length (1000 frames a second).
  static std::shared_ptr<const AudioClip> Clip(const std::string& name, double seconds) {
    return std::make_shared<const AudioClip>(name, 1000, 1,
                                             std::vector<int16_t>(size_t(seconds * 1000), 0));
  }

  /// Writes raw bytes to a file under the asset folder (folders are created).
  void WriteAsset(const std::string& relativePath, const std::vector<uint8_t>& bytes) {
    auto file = assets_.path() / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  qm::test::TempDir assets_;
  RecordingAudioBackend* backend_ = nullptr;
  AudioPlayer* player_ = nullptr;
};

}  // namespace qm::audio::test
