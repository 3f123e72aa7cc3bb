/*
 * Reads WAV data into 16-bit samples and writes such samples back out. ReadLayout walks the
 * chunks, has ParseFormat check the format, and returns a Layout that the inspecting and decoding
 * functions share, so both accept and refuse the same bytes. It is a template over a source, so
 * the same walk serves bytes in memory and a file read in pieces. Errors travel as an empty
 * optional with the reason in the error string. Only DecodeWav goes on to touch the samples.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qm::audio {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

struct Format {
  uint16_t code = 0;
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
  int blockAlign = 0;
};

// One sample of `bits` at p, as a 16-bit value (integer formats keep their top bits).
int16_t ConvertSample(const uint8_t* p, const Format& f) {
  // Copied with memcpy because p may not be aligned for a float. NaN and infinities become
  // silence, and 0.5 becomes 16384.
  if (f.code == kFormatFloat) {
    float v;
    std::memcpy(&v, p, 4);
    if (!std::isfinite(v)) v = 0;
    return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  }
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned around 128: 0 gives -32768, 128 gives 0 and 255 gives 32512.
      return int16_t((int(p[0]) - 128) << 8);
    case 16:
      return int16_t(ReadU16(p));
    case 24:
      // Skips the lowest of the three little-endian bytes, keeping the upper 16 bits; the 32-bit
      // case skips two.
      return int16_t(ReadU16(p + 1));
    default:
      return int16_t(ReadU16(p + 2));  // 32
  }
}

std::optional<Format> ParseFormat(const uint8_t* p, uint32_t size, std::string& error) {
  if (size < 16) {
    error = "fmt chunk of " + std::to_string(size) + " bytes is too short";
    return std::nullopt;
  }
  Format f;
  f.code = ReadU16(p);
  f.channels = ReadU16(p + 2);
  // A stored rate of 2^31 or more turns negative here and is refused by the range check below.
  f.sampleRate = int(ReadU32(p + 4));
  f.blockAlign = ReadU16(p + 12);
  f.bits = ReadU16(p + 14);
  // The real code is taken from the sub-format before the checks below, so extensible files pass
  // through the same ones as plain files.
  if (f.code == kFormatExtensible) {
    if (size < 40) {
      error = "extensible fmt chunk of " + std::to_string(size) + " bytes is too short";
      return std::nullopt;
    }
    f.code = ReadU16(p + 24);  // the first two bytes of the sub-format GUID
  }
  if (f.code != kFormatPcm && f.code != kFormatFloat) {
    error = "unsupported sample format " + std::to_string(f.code) + " (only PCM and float)";
    return std::nullopt;
  }
  bool bitsOk = f.code == kFormatFloat
                    ? f.bits == 32
                    : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  if (!bitsOk) {
    error = "unsupported sample size of " + std::to_string(f.bits) + " bits";
    return std::nullopt;
  }
  if (f.channels < 1 || f.channels > 8) {
    error = "unsupported channel count " + std::to_string(f.channels);
    return std::nullopt;
  }
  if (f.sampleRate < 1000 || f.sampleRate > 384000) {
    error = "unsupported sample rate " + std::to_string(f.sampleRate);
    return std::nullopt;
  }
  // Two channels of 24 bits need a block of 6. With the channel and bit checks already passed, a
  // match also means blockAlign is at least 1, so Layout::frames() cannot divide by zero.
  if (f.blockAlign != f.channels * (f.bits / 8)) {
    error = "block size " + std::to_string(f.blockAlign) + " does not match " +
            std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
    return std::nullopt;
  }
  return f;
}

}  // namespace

namespace {

// The checked layout of a file: its format and where its samples are.
struct Layout {
  Format format;
  uint64_t dataOffset = 0;
  uint32_t dataSize = 0;
  // The division drops an incomplete last frame: 10 bytes in blocks of 4 hold 2 frames.
  size_t frames() const { return dataSize / size_t(format.blockAlign); }
};

// Bytes held in memory.
struct SpanSource {
  std::span<const uint8_t> bytes;
  uint64_t size() const { return bytes.size(); }
  const uint8_t* At(uint64_t pos, size_t) { return bytes.data() + pos; }
};

// A file read piece by piece: only what the checks look at.
struct FileSource {
  const ReadAt& read;
  uint64_t fileSize;
  std::vector<uint8_t> piece;
  uint64_t size() const { return fileSize; }
  // The returned pointer leads into piece, so it holds only until the next call; take what is
  // needed from one read before starting another.
  const uint8_t* At(uint64_t pos, size_t n) {
    piece.resize(n);
    return read(pos, n, piece.data()) ? piece.data() : nullptr;
  }
};

// Walks the chunks of a file of src.size() bytes; src.At(pos, n) gives n bytes at pos (all
// within the file), or null when they cannot be read.
template <class Source>
std::optional<Layout> ReadLayout(Source& src, std::string& error) {
  const uint64_t total = src.size();
  const uint8_t* riff = total >= 12 ? src.At(0, 12) : nullptr;
  if (total >= 12 && !riff) {
    error = "cannot read the file's header";
    return std::nullopt;
  }
  if (!riff || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return std::nullopt;
  }
  std::optional<Format> format;
  bool hasData = false;
  uint64_t dataOffset = 0;
  uint32_t dataSize = 0;
  uint64_t pos = 12;
  // Stops when fewer than 8 bytes remain, so stray bytes too few for a chunk header are ignored.
  while (pos + 8 <= total) {
    const uint8_t* chunk = src.At(pos, 8);
    if (!chunk) {
      error = "cannot read the chunk at byte " + std::to_string(pos);
      return std::nullopt;
    }
    uint32_t size = ReadU32(chunk + 4);
    // Cannot go below zero, since the loop condition guarantees pos + 8 <= total.
    const uint64_t available = total - pos - 8;
    const bool isData = std::memcmp(chunk, "data", 4) == 0;
    const bool isFormat = std::memcmp(chunk, "fmt ", 4) == 0;
    if (size > available) {
      if (!isData) {
        error = "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' of " +
                std::to_string(size) + " bytes runs past the end of the file";
        return std::nullopt;
      }
      // A data chunk cut short (a recorder that stopped early): keep what is there.
      size = uint32_t(available);
    }
    if (isFormat) {
      // The format needs at most its first 40 bytes (the extensible header).
      const uint8_t* body = src.At(pos + 8, std::min<size_t>(size, 40));
      if (!body) {
        error = "cannot read the fmt chunk";
        return std::nullopt;
      }
      // Gets the chunk's stated size, not the number of bytes read. That is enough, because
      // ParseFormat looks no further than byte 26.
      format = ParseFormat(body, size, error);
      if (!format) return std::nullopt;
    } else if (isData) {
      hasData = true;
      dataOffset = pos + 8;
      dataSize = size;
    }
    // A chunk of 5 bytes moves pos by 8 + 5 + 1 = 14. The sum is 64-bit, so a size near 2^32
    // cannot wrap and send the walk backwards.
    pos += 8 + uint64_t(size) + (size & 1);  // chunks are padded to an even length
  }
  // Tested after the whole walk, so fmt and data may come in either order; if one is repeated, the
  // last counts.
  if (!format) {
    error = "no fmt chunk";
    return std::nullopt;
  }
  if (!hasData) {
    error = "no data chunk";
    return std::nullopt;
  }
  return Layout{*format, dataOffset, dataSize};
}

template <class Source>
std::optional<WavInfo> InfoOf(Source& src, std::string& error) {
  std::optional<Layout> layout = ReadLayout(src, error);
  if (!layout) return std::nullopt;
  return WavInfo{layout->format.sampleRate, layout->format.channels, layout->frames()};
}

}  // namespace

std::optional<WavInfo> InspectWav(std::span<const uint8_t> bytes, std::string& error) {
  SpanSource src{bytes};
  return InfoOf(src, error);
}

std::optional<WavInfo> InspectWavFile(const ReadAt& read, uint64_t fileSize, std::string& error) {
  FileSource src{read, fileSize, {}};
  return InfoOf(src, error);
}

std::optional<WavData> DecodeWav(std::span<const uint8_t> bytes, std::string& error) {
  SpanSource src{bytes};
  std::optional<Layout> layout = ReadLayout(src, error);
  if (!layout) return std::nullopt;
  // The loops below stay inside the buffer: ReadLayout cut dataSize to the bytes present, and
  // frames() counts whole blocks only.
  const uint8_t* data = bytes.data() + layout->dataOffset;
  const Format& format = layout->format;
  WavData out;
  out.sampleRate = format.sampleRate;
  out.channels = format.channels;
  const size_t bytesPerSample = size_t(format.bits / 8);
  out.samples.resize(layout->frames() * size_t(format.channels));
  if (format.code != kFormatFloat && format.bits == 16) {
    // The common case, and the layout of our own files: little-endian 16-bit as stored.
    for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = int16_t(ReadU16(data + 2 * i));
    return out;
  }
  for (size_t i = 0; i < out.samples.size(); ++i)
    out.samples[i] = ConvertSample(data + i * bytesPerSample, format);
  return out;
}

std::vector<uint8_t> EncodeWav(const WavData& data) {
  uint32_t dataBytes = uint32_t(data.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte tag and size field, hence 36 rather than 44. One
  // second of 44100 Hz stereo has 176400 data bytes and stores 176436 here.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, uint16_t(data.channels));
  PutU32(out, uint32_t(data.sampleRate));
  PutU32(out, uint32_t(data.sampleRate * data.channels * 2));
  PutU16(out, uint16_t(data.channels * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  // Two bytes per sample make this even, so no padding byte has to follow the data.
  PutU32(out, dataBytes);
  for (int16_t s : data.samples) PutU16(out, uint16_t(s));
  return out;
}

}  // namespace qm::audio
