/*
 * Converts between PNG bytes and 32-bit pixels through cairo's stream functions. Decoding first
 * reads the size straight from the header and turns down images that are too large, then lets
 * cairo decode from memory and copies the rows into a tightly packed bitmap. Encoding collects
 * cairo's output in a string. Failures come back as nullopt or an empty string.
 */
#include <cairo.h>

#include <cstring>

#include "platform/ui/CairoRenderer.h"
#include "platform/ui/ImageCodecs.h"

namespace pf::detail {

namespace {

struct Reader {
  std::string_view data;
  size_t pos = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  // pos never passes the end, so the unsigned subtraction can't wrap; a request for more than is
  // left fails whole, without a partial copy.
  if (length > r->data.size() - r->pos) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data.data() + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

uint32_t bigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

std::optional<Bitmap> decodePng(std::string_view bytes) {
  // The header's size is checked before the library allocates for it.
  if (bytes.size() < 33 || bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8) ||
      bytes.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // The 8-byte signature, 4-byte chunk length and 4-byte type put the width at offset 16 and the
  // height at 20, both big-endian.
  uint64_t w = bigEndian32(p + 16);
  uint64_t h = bigEndian32(p + 20);
  // The pixel limit depends on the file's byte count, so a tiny file can't claim a huge image.
  if (w == 0 || h == 0 || w > 32767 || h > 32767 ||
      w * h > static_cast<uint64_t>(pixelBudget(bytes.size(), kPngPixelsPerByte))) {
    return std::nullopt;
  }
  Reader reader{bytes, 0};
  SurfacePtr surface(cairo_image_surface_create_from_png_stream(readBytes, &reader));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  cairo_format_t format = cairo_image_surface_get_format(surface.get());
  // The copy below reads each pixel as one 32-bit word, which fits just these two formats.
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return std::nullopt;
  Bitmap out;
  out.width = cairo_image_surface_get_width(surface.get());
  out.height = cairo_image_surface_get_height(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // The stride is in bytes and may include padding, so source rows are found by stride and
    // destination rows by width.
    auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
    uint32_t* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width);
    // RGB24 leaves the top byte undefined, so it is set to opaque: 0x00102030 becomes 0xFF102030.
    for (int x = 0; x < out.width; ++x) dst[x] = format == CAIRO_FORMAT_RGB24 ? (row[x] | 0xFF000000u) : row[x];
  }
  return out;
}

std::string encodePng(const Image& image) {
  if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return {};
  SurfacePtr surface = surfaceFor(image);
  std::string out;
  // A failed write returns an empty string, dropping whatever was already appended to out.
  if (cairo_surface_write_to_png_stream(surface.get(), writeBytes, &out) != CAIRO_STATUS_SUCCESS) return {};
  return out;
}

}  // namespace pf::detail
