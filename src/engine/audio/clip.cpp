// Audio clips: construction and loading from the asset folder.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/wav.h"
#include "engine/core/runtime.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace qm {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)),
      duration_(sampleRate > 0 && channels > 0
                    ? double(samples_.size() / size_t(channels)) / double(sampleRate)
                    : 0.0) {}

namespace {

std::filesystem::path AssetDir() {
  if (Runtime::Exists() && !Runtime::Get().options().assetDir.empty())
    return Runtime::Get().options().assetDir;
  return QM_DEFAULT_ASSET_DIR;
}

}  // namespace

std::shared_ptr<const AudioClip> LoadClip(const std::string& assetPath) {
  std::filesystem::path file = AssetDir() / (assetPath + ".wav");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::Warning("audio clip '" + assetPath + "': cannot open " + file.string());
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  std::string error;
  auto wav = audio::DecodeWav(bytes, error);
  if (!wav) {
    log::Warning("audio clip '" + assetPath + "': cannot read " + file.string() + ": " + error);
    return nullptr;
  }
  return std::make_shared<const AudioClip>(std::filesystem::path(assetPath).filename().string(),
                                           wav->sampleRate, wav->channels, std::move(wav->samples));
}

}  // namespace qm
