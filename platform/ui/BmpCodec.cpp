/*
 * Decodes a BMP held in memory into premultiplied pixels, top row first. The headers are read and
 * checked first, then the channel masks and the palette, and the pixel loop runs only once the
 * whole pixel area is known to lie inside the data. Header reads go through Bytes, which answers 0
 * past the end, while palette and pixel bytes are read directly and depend on the explicit size
 * checks before them. Input that is malformed or in a format not handled gives nullopt.
 */
#include <bit>
#include <climits>
#include <cstring>

#include "platform/ui/ImageCodecs.h"

namespace pf::detail {

namespace {

// Little-endian reads, independent of the host's byte order and of alignment.
struct Bytes {
  const unsigned char* p;
  size_t n;
  uint32_t u16(size_t at) const { return at + 2 <= n ? uint32_t{p[at]} | (uint32_t{p[at + 1]} << 8) : 0; }
  uint32_t u32(size_t at) const { return at + 4 <= n ? u16(at) | (u16(at + 2) << 16) : 0; }
};

// One channel of a bit-field pixel, scaled to 0..255.
struct Field {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  // For the mask 0x7C00 the shift is 10 and five bits remain, so max is 31.
  explicit Field(uint32_t m) : mask(m) {
    if (m) {
      shift = std::countr_zero(m);
      int bits = std::popcount(m >> shift);
      max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    }
  }
  // Without a mask the caller's default stands in: 255 for alpha, 0 for a colour. Otherwise the
  // value is scaled and rounded down: 16 of 31 gives 16 * 255 / 31 = 131.
  uint32_t get(uint32_t px, uint32_t missing) const {
    if (!mask) return missing;
    uint64_t v = (px & mask) >> shift;
    return max ? static_cast<uint32_t>(v * 255 / max) : 0;
  }
};

}  // namespace

std::optional<Bitmap> decodeBmp(std::string_view data) {
  Bytes b{reinterpret_cast<const unsigned char*>(data.data()), data.size()};
  // 26 bytes are the 14-byte file header and the smallest, 12-byte information header.
  if (b.n < 26 || b.p[0] != 'B' || b.p[1] != 'M') return std::nullopt;
  uint32_t dataOffset = b.u32(10);
  uint32_t dibSize = b.u32(14);
  // 64 bits wide, so negating the lowest 32-bit height and multiplying the two sizes cannot
  // overflow.
  int64_t width, height;
  uint32_t bpp, compression = 0, colorsUsed = 0;
  size_t paletteEntry = 4;
  if (dibSize == 12) {
    width = b.u16(18);
    height = static_cast<int16_t>(b.u16(20));
    bpp = b.u16(24);
    paletteEntry = 3;
  } else if (dibSize >= 40 && b.n >= 14 + 40) {
    width = static_cast<int32_t>(b.u32(18));
    height = static_cast<int32_t>(b.u32(22));
    bpp = b.u16(28);
    compression = b.u32(30);
    colorsUsed = b.u32(46);
  } else {
    return std::nullopt;
  }
  // A negative height marks rows stored from the top down; otherwise the bottom row comes first.
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width * height > Image::kMaxPixels) return std::nullopt;

  // Bit fields: masks after a plain header, inside the larger ones.
  uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
  size_t paletteAt = 14 + dibSize;
  if (compression == 3 || compression == 6) {
    rMask = b.u32(54);
    gMask = b.u32(58);
    bMask = b.u32(62);
    if (compression == 6 || dibSize >= 56) aMask = b.u32(66);
    // With the 40-byte header the masks follow it and push the palette back by three or four
    // words; larger headers already contain them.
    if (dibSize == 40) paletteAt += compression == 6 ? 16 : 12;
  } else if (compression != 0) {
    return std::nullopt;  // run-length and embedded formats are not read
  } else if (bpp == 16) {
    rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;
  } else if (bpp == 32 || bpp == 24) {
    rMask = 0x00FF0000, gMask = 0x0000FF00, bMask = 0x000000FF;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
  if ((bpp == 16 || bpp == 32) && !(rMask | gMask | bMask)) return std::nullopt;

  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    uint64_t count = colorsUsed ? colorsUsed : (1u << bpp);
    // A pixel of this depth cannot index more entries, so a larger claimed count is cut down.
    count = std::min<uint64_t>(count, 1u << bpp);
    for (uint64_t i = 0; i < count; ++i) {
      size_t at = paletteAt + static_cast<size_t>(i) * paletteEntry;
      // A palette cut short keeps the entries read so far; pixels that point past them become
      // opaque black.
      if (at + 3 > b.n) break;
      palette.push_back(0xFF000000u | (uint32_t{b.p[at + 2]} << 16) | (uint32_t{b.p[at + 1]} << 8) | b.p[at]);
    }
  }

  // Rows are padded to a multiple of four bytes: three 24-bit pixels take 72 bits, which rounds up
  // to 12 bytes.
  uint64_t stride = ((static_cast<uint64_t>(bpp) * static_cast<uint64_t>(width) + 31) / 32) * 4;
  // The offset is tested first because the subtraction is unsigned and would wrap.
  if (dataOffset > b.n || stride * static_cast<uint64_t>(height) > b.n - dataOffset) return std::nullopt;

  Field fr(rMask), fg(gMask), fb(bMask), fa(aMask);
  Bitmap out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<size_t>(width * height));
  // Takes the alpha field as a parameter so the picture can be decoded again as opaque, and
  // answers whether any pixel had a nonzero alpha.
  auto decodeRows = [&](const Field& alpha) {
    bool anyAlpha = false;
    for (int64_t row = 0; row < height; ++row) {
      const unsigned char* src = b.p + dataOffset + row * stride;
      int64_t y = topDown ? row : height - 1 - row;
      uint32_t* dst = out.pixels.data() + y * width;
      for (int64_t x = 0; x < width; ++x) {
        if (bpp <= 8) {
          uint32_t bitPos = static_cast<uint32_t>(x * bpp);
          uint32_t byte = src[bitPos / 8];
          // The leftmost pixel sits in the highest bits: at 4 bits per pixel, x = 0 shifts by 4
          // and x = 1 by 0.
          uint32_t index = (byte >> (8 - bpp - bitPos % 8)) & ((1u << bpp) - 1);
          dst[x] = index < palette.size() ? palette[index] : 0xFF000000u;
          continue;
        }
        const unsigned char* q = src + x * (bpp / 8);
        uint32_t px;
        if (bpp == 16) {
          px = uint32_t{q[0]} | (uint32_t{q[1]} << 8);
        } else if (bpp == 24) {
          px = uint32_t{q[0]} | (uint32_t{q[1]} << 8) | (uint32_t{q[2]} << 16);
        } else {
          px = uint32_t{q[0]} | (uint32_t{q[1]} << 8) | (uint32_t{q[2]} << 16) | (uint32_t{q[3]} << 24);
        }
        uint32_t a = alpha.get(px, 255);
        anyAlpha = anyAlpha || a != 0;
        dst[x] = premultiply(a, fr.get(px, 0), fg.get(px, 0), fb.get(px, 0));
      }
    }
    return anyAlpha;
  };
  // An alpha mask that is zero everywhere is a writer's leftover, not a
  // transparent picture.
  if (!decodeRows(fa) && aMask) decodeRows(Field(0));
  return out;
}

}  // namespace pf::detail
