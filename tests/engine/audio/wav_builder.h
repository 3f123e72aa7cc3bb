#pragma once
// Builds WAV files byte by byte, including broken ones, for the audio tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::audio::test {

class WavBuilder {
 public:
  /// A plain fmt chunk; blockAlign defaults to the consistent value.
  WavBuilder& Format(uint16_t code, int channels, int rate, int bits, int blockAlign = -1) {
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    std::vector<uint8_t> f;
    U16(f, code);
    U16(f, uint16_t(channels));
    U32(f, uint32_t(rate));
    U32(f, uint32_t(rate * blockAlign));
    U16(f, uint16_t(blockAlign));
    U16(f, uint16_t(bits));
    return Chunk("fmt ", f);
  }
  /// A 40-byte extensible fmt chunk whose sub-format starts with `subCode`.
  WavBuilder& ExtensibleFormat(uint16_t subCode, int channels, int rate, int bits) {
    std::vector<uint8_t> f;
    int blockAlign = channels * bits / 8;
    U16(f, 0xFFFE);
    U16(f, uint16_t(channels));
    U32(f, uint32_t(rate));
    U32(f, uint32_t(rate * blockAlign));
    U16(f, uint16_t(blockAlign));
    U16(f, uint16_t(bits));
    U16(f, 22);              // extension size
    U16(f, uint16_t(bits));  // valid bits
    U32(f, 0);               // channel mask
    U16(f, subCode);
    for (int i = 0; i < 14; ++i) f.push_back(0);  // rest of the GUID
    return Chunk("fmt ", f);
  }
  WavBuilder& Data(const std::vector<uint8_t>& bytes, std::optional<uint32_t> claimed = {}) {
    return Chunk("data", bytes, claimed);
  }
  /// Any chunk; `claimed` is the size written in its header (the real size by default).
  WavBuilder& Chunk(const std::string& tag, const std::vector<uint8_t>& bytes,
                    std::optional<uint32_t> claimed = {}) {
    body_.insert(body_.end(), tag.begin(), tag.end());
    U32(body_, claimed.value_or(uint32_t(bytes.size())));
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    if (bytes.size() % 2 == 1) body_.push_back(0);
    return *this;
  }
  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    U32(out, uint32_t(body_.size() + 4));
    for (char c : std::string("WAVE")) out.push_back(uint8_t(c));
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
  }

 private:
  static void U16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
  }
  static void U32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
  }
  std::vector<uint8_t> body_;
};

}  // namespace qm::audio::test
