/*
 * Turns a surface into a complete PNG in memory. Rows are filtered and fed one at a time to a
 * single deflate stream, and only when that has succeeded are the signature and the chunks IHDR,
 * IDAT and IEND written to out. As out is cleared at the start, a false result leaves it empty.
 */
#include "engine/render/png_writer.h"

#include <zlib.h>

#include <cstring>

namespace qm::render {
namespace {

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Appends a chunk: length, type, data, and the CRC of type and data.
void Chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  PutBE32(out, static_cast<uint32_t>(size));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  // The CRC leaves out the length field, so it starts at typeAt; the 4 added to size are the type
  // bytes.
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(size + 4));
  PutBE32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool EncodePng(const SDL_Surface& surface, std::vector<uint8_t>& out) {
  out.clear();
  if (!surface.format || surface.format->format != SDL_PIXELFORMAT_XRGB8888 || surface.w <= 0 ||
      surface.h <= 0)
    return false;
  const int w = surface.w, h = surface.h;
  const size_t rowBytes = 1 + static_cast<size_t>(w) * 3;

  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
  // Sized for the worst case, so the loop never has to grow the buffer.
  std::vector<uint8_t> idat(deflateBound(&z, static_cast<uLong>(rowBytes * h)));
  z.next_out = idat.data();
  z.avail_out = static_cast<uInt>(idat.size());
  std::vector<uint8_t> row(rowBytes);
  bool ok = true;
  for (int y = 0; y < h && ok; ++y) {
    const auto* px = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface.pixels) +
                                                       static_cast<size_t>(y) * surface.pitch);
    row[0] = 1;  // Sub: each byte minus the same channel of the pixel to its left
    // The first pixel has no left neighbour and is taken against 0. Differences wrap modulo 256:
    // reds of 200, 203, 200 are stored as 200, 3, 253.
    uint8_t lr = 0, lg = 0, lb = 0;
    uint8_t* o = row.data() + 1;
    for (int x = 0; x < w; ++x) {
      const uint32_t p = px[x];
      const auto r = static_cast<uint8_t>(p >> 16), g = static_cast<uint8_t>(p >> 8),
                 b = static_cast<uint8_t>(p);
      *o++ = static_cast<uint8_t>(r - lr);
      *o++ = static_cast<uint8_t>(g - lg);
      *o++ = static_cast<uint8_t>(b - lb);
      lr = r, lg = g, lb = b;
    }
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(rowBytes);
    ok = deflate(&z, y + 1 == h ? Z_FINISH : Z_NO_FLUSH) != Z_STREAM_ERROR && z.avail_in == 0;
  }
  const size_t idatSize = idat.size() - z.avail_out;
  // Room left over shows that Z_FINISH was not cut short by a full buffer.
  ok = ok && z.avail_out > 0;
  deflateEnd(&z);
  if (!ok) return false;

  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The 64 covers everything but the compressed data: 8 bytes of signature, 12 of framing for each
  // of three chunks and 13 of header make 57.
  out.reserve(idatSize + 64);
  out.insert(out.end(), kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  PutBE32(header, static_cast<uint32_t>(w));
  PutBE32(header, static_cast<uint32_t>(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive, no interlace
  Chunk(out, "IHDR", header.data(), header.size());
  Chunk(out, "IDAT", idat.data(), idatSize);
  Chunk(out, "IEND", nullptr, 0);
  return true;
}

}  // namespace qm::render
