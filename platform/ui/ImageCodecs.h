#pragma once

// Internal to the platform's drawing layer: image file formats. Decoders
// return nothing for data they cannot read, never crash on it, and refuse
// images above Image::kMaxPixels, or above what their file could describe
// (pixelBudget), before allocating for them.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Image.h"

namespace pf::detail {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // premultiplied ARGB
  Image::Orientation orientation = Image::Orientation::Up;
};

// The most pixels a file of `size` bytes can describe when one byte of its
// data stands for at most `pixelsPerByte` pixels (the format's best
// compression), and never more than Image::kMaxPixels: a file of a few dozen
// bytes that claims a picture of hundreds of megabytes is refused before
// anything is allocated for it.
inline int64_t pixelBudget(size_t size, int64_t pixelsPerByte) {
  return std::min<int64_t>(Image::kMaxPixels, static_cast<int64_t>(std::min<size_t>(size, 1u << 30)) * pixelsPerByte);
}
// LZW codes are at least 12 bits once strings reach their longest of 4096
// pixels.
constexpr int64_t kGifPixelsPerByte = 4096 * 8 / 12 + 1;
// Deflate expands at most 1032 times, and a pixel takes at least one bit.
constexpr int64_t kPngPixelsPerByte = 1032 * 8;
// Huffman codes take at least a bit for each 8 x 8 block (the standard
// tables at least six); arithmetic-coded pictures smaller than that are
// refused.
constexpr int64_t kJpegPixelsPerByte = 512;

std::optional<Bitmap> decodePng(std::string_view bytes);
std::string encodePng(const Image& image);

std::optional<Bitmap> decodeJpeg(std::string_view bytes);
std::string encodeJpeg(const Image& image, float quality);

struct GifAnimation {
  std::vector<Bitmap> frames;
  std::vector<double> delays;  // seconds
};
GifAnimation decodeGif(std::string_view bytes, size_t maxFrames);

std::optional<Bitmap> decodeBmp(std::string_view bytes);

// Premultiplied ARGB of straight components.
inline uint32_t premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  if (a == 255) return 0xFF000000u | (r << 16) | (g << 8) | b;
  auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

}  // namespace pf::detail
