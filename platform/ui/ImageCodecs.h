#pragma once

// Internal to the platform's drawing layer: image file formats. Decoders
// return nothing for data they cannot read, never crash on it, and refuse
// images above Image::kMaxPixels before allocating for them.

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
