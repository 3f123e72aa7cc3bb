#pragma once
// Reading and writing RIFF WAVE files. Clips are kept as 16-bit samples whatever the file
// stores; files are written as 16-bit PCM.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qm::audio {

/// Interleaved 16-bit PCM.
struct WavData {
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // channels values per frame
};

/// What a WAV file holds, checked exactly as DecodeWav checks it, without converting samples.
struct WavInfo {
  int sampleRate = 0;
  int channels = 0;
  size_t frames = 0;
};
std::optional<WavInfo> InspectWav(std::span<const uint8_t> bytes, std::string& error);

/// Reads `size` bytes at `offset` into `out` (the range lies within the file); false when they
/// cannot be read.
using ReadAt = std::function<bool(uint64_t offset, size_t size, uint8_t* out)>;
/// The same checks on a file of `fileSize` bytes read through `read`: only the chunk headers
/// and the format are read, never the samples.
std::optional<WavInfo> InspectWavFile(const ReadAt& read, uint64_t fileSize, std::string& error);

/// Decodes integer PCM (8, 16, 24 or 32 bits) or 32-bit float WAV data, plain or in the
/// extensible header. On failure returns nothing and says why in `error`.
std::optional<WavData> DecodeWav(std::span<const uint8_t> bytes, std::string& error);

/// Encodes 16-bit PCM WAV data (a 44-byte header followed by the samples).
std::vector<uint8_t> EncodeWav(const WavData& data);

}  // namespace qm::audio
