// Audio clips: construction and loading from the asset folder.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <tuple>

#include "engine/audio/wav.h"
#include "engine/core/runtime.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace qm {

namespace {
double DurationOf(size_t frames, int sampleRate) {
  return sampleRate > 0 ? double(frames) / double(sampleRate) : 0.0;
}
}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(channels > 0 ? samples.size() / size_t(channels) : 0),
      duration_(channels > 0 ? DurationOf(frames_, sampleRate) : 0.0),
      samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, size_t frames,
                     std::function<std::vector<int16_t>()> decode)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(frames),
      duration_(channels > 0 ? DurationOf(frames, sampleRate) : 0.0),
      decode_(std::move(decode)) {}

const std::vector<int16_t>& AudioClip::samples() const {
  std::call_once(decoded_, [this] {
    if (!decode_) return;
    samples_ = decode_();
    decode_ = nullptr;  // frees the file's bytes
  });
  return samples_;
}

namespace {

std::filesystem::path AssetDir() {
  if (Runtime::Exists() && !Runtime::Get().options().assetDir.empty())
    return Runtime::Get().options().assetDir;
  return DefaultAssetDir();
}

// The whole file into a buffer that is not cleared first (clearing cost more than the
// read); false when it cannot be opened or read to its end.
struct FileBytes {
  std::shared_ptr<uint8_t[]> data;
  size_t size = 0;
  std::span<const uint8_t> span() const { return {data.get(), size}; }
};
bool ReadFile(const std::filesystem::path& file, uintmax_t expectedSize, FileBytes& out) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) return false;
  out.data = std::make_shared_for_overwrite<uint8_t[]>(expectedSize);
  out.size = std::fread(out.data.get(), 1, expectedSize, in.get());
  return out.size == expectedSize;
}

// Clips already loaded in this process, by file and the file's size and modification time
// (a file written again is read again).
using ClipKey = std::tuple<std::string, uintmax_t, std::filesystem::file_time_type>;
std::map<ClipKey, std::shared_ptr<const AudioClip>>& LoadedClips() {
  static auto* clips = new std::map<ClipKey, std::shared_ptr<const AudioClip>>();
  return *clips;
}

}  // namespace

std::shared_ptr<const AudioClip> LoadClip(const std::string& assetPath) {
  const std::filesystem::path file = AssetDir() / (assetPath + ".wav");
  std::error_code sizeError, timeError;
  const uintmax_t size = std::filesystem::file_size(file, sizeError);
  const auto modified = std::filesystem::last_write_time(file, timeError);
  const bool cacheable = !sizeError && !timeError;
  const ClipKey key{file.string(), size, modified};
  if (cacheable)
    if (auto it = LoadedClips().find(key); it != LoadedClips().end()) return it->second;

  FileBytes bytes;
  if (sizeError || !ReadFile(file, size, bytes)) {
    log::Warning("audio clip '" + assetPath + "': cannot open " + file.string());
    return nullptr;
  }
  std::string error;
  auto info = audio::InspectWav(bytes.span(), error);
  if (!info) {
    log::Warning("audio clip '" + assetPath + "': cannot read " + file.string() + ": " + error);
    return nullptr;
  }
  auto decode = [bytes] {
    std::string unused;  // the layout was checked when the clip was loaded
    auto wav = audio::DecodeWav(bytes.span(), unused);
    return wav ? std::move(wav->samples) : std::vector<int16_t>{};
  };
  auto clip =
      std::make_shared<const AudioClip>(std::filesystem::path(assetPath).filename().string(),
                                        info->sampleRate, info->channels, info->frames, decode);
  if (cacheable) LoadedClips()[key] = clip;
  return clip;
}

}  // namespace qm
