// Audio clips: construction and loading from the asset folder.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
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

// Checks a file's layout from its first bytes (and the header of any chunk further on),
// without reading its samples: a level loads every sound, and most are never played in a
// run. Nothing (with `opened` false, or `error`) when the file cannot be opened or read.
std::optional<audio::WavInfo> InspectFile(const std::filesystem::path& file, uintmax_t size,
                                          bool& opened, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  opened = in != nullptr;
  if (!in) return std::nullopt;
  uint8_t head[512];
  const size_t headSize = std::fread(head, 1, std::min<uintmax_t>(size, sizeof head), in.get());
  const audio::ReadAt read = [&](uint64_t offset, size_t n, uint8_t* out) {
    if (offset + n <= headSize) {
      std::memcpy(out, head + offset, n);
      return true;
    }
    return std::fseek(in.get(), long(offset), SEEK_SET) == 0 &&
           std::fread(out, 1, n, in.get()) == n;
  };
  return audio::InspectWavFile(read, size, error);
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

  std::string error;
  bool opened = false;
  std::optional<audio::WavInfo> info;
  if (!sizeError) info = InspectFile(file, size, opened, error);
  if (!opened) {
    log::Warning("audio clip '" + assetPath + "': cannot open " + file.string());
    return nullptr;
  }
  if (!info) {
    log::Warning("audio clip '" + assetPath + "': cannot read " + file.string() + ": " + error);
    return nullptr;
  }
  // The samples are read on first use. A file changed since it was checked (or gone) gives
  // silence of the checked length, with a warning: a player may be part-way through it.
  auto decode = [assetPath, file, size, modified, info = *info] {
    const size_t count = info.frames * size_t(info.channels);
    std::error_code sizeNow, timeNow;
    const bool same = std::filesystem::file_size(file, sizeNow) == size && !sizeNow &&
                      std::filesystem::last_write_time(file, timeNow) == modified && !timeNow;
    FileBytes bytes;
    std::string why = "it changed after it was loaded";
    if (same && ReadFile(file, size, bytes)) {
      auto wav = audio::DecodeWav(bytes.span(), why);
      if (wav && wav->samples.size() == count && wav->sampleRate == info.sampleRate &&
          wav->channels == info.channels)
        return std::move(wav->samples);
    }
    log::Warning("audio clip '" + assetPath + "': cannot read the samples of " + file.string() +
                 " (" + why + "); it plays as silence");
    return std::vector<int16_t>(count, 0);
  };
  auto clip =
      std::make_shared<const AudioClip>(std::filesystem::path(assetPath).filename().string(),
                                        info->sampleRate, info->channels, info->frames, decode);
  if (cacheable) LoadedClips()[key] = clip;
  return clip;
}

}  // namespace qm
