/*
 * Converts between JPEG bytes and 32-bit pixels with alpha in the top byte, through libjpeg.
 * Decoding reads the header first, refuses a picture too large for its file size, takes the
 * orientation from the EXIF block and then copies row by row; encoding runs the same way in
 * reverse, without alpha. Both directions keep their libjpeg state in a heap object and set a jump
 * point before the first call that can fail. A fatal error lands there and ends in an empty
 * result.
 */
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "platform/ui/ImageCodecs.h"

namespace pf::detail {

namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return:
// it jumps back to the decoder's setjmp. Only C frames lie in between, and
// all state the decoder keeps across the jump lives on the heap.
struct ErrorManager {
  // Must stay the first member: libjpeg knows only the address of mgr, and onError casts that back
  // to the whole struct to reach the jump buffer.
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void onError(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
// Replaces libjpeg's default, which prints messages to stderr.
void quiet(j_common_ptr) {}

// The orientation value (1..8) of an EXIF block, or 0.
int exifOrientation(const unsigned char* p, size_t n) {
  // Six bytes of identifier and eight of TIFF header, so the reads up to u32(4) stay inside the
  // block. Offsets below count from the TIFF header.
  if (n < 14 || std::memcmp(p, "Exif\0\0", 6) != 0) return 0;
  p += 6;
  n -= 6;
  bool little = p[0] == 'I' && p[1] == 'I';
  if (!little && !(p[0] == 'M' && p[1] == 'M')) return 0;
  // Neither reader checks its offset; the caller must have made sure that the bytes are there.
  auto u16 = [&](size_t at) -> uint32_t {
    return little ? (uint32_t{p[at]} | (uint32_t{p[at + 1]} << 8)) : ((uint32_t{p[at]} << 8) | uint32_t{p[at + 1]});
  };
  auto u32 = [&](size_t at) -> uint32_t {
    return little ? (u16(at) | (u16(at + 2) << 16)) : ((u16(at) << 16) | u16(at + 2));
  };
  uint32_t ifd = u32(4);
  // The order matters: with ifd no larger than n, the unsigned subtraction cannot wrap round.
  if (ifd > n || n - ifd < 2) return 0;
  uint32_t count = u16(ifd);
  for (uint32_t i = 0; i < count; ++i) {
    // Entries are 12 bytes each after a 2-byte count. With the directory at 8, the second entry
    // starts at 8 + 2 + 12 = 22 and needs 34 bytes.
    size_t entry = ifd + 2 + static_cast<size_t>(i) * 12;
    if (entry + 12 > n) return 0;
    if (u16(entry) == 0x0112) {
      // A 16-bit value sits in the first two bytes of the entry's value field, at offset 8, in
      // either byte order.
      uint32_t v = u16(entry + 8);
      return v >= 1 && v <= 8 ? static_cast<int>(v) : 0;
    }
  }
  return 0;
}

Image::Orientation fromExif(int v) {
  switch (v) {
    case 2:
      return Image::Orientation::UpMirrored;
    case 3:
      return Image::Orientation::Down;
    case 4:
      return Image::Orientation::DownMirrored;
    case 5:
      return Image::Orientation::LeftMirrored;
    case 6:
      return Image::Orientation::Right;
    case 7:
      return Image::Orientation::RightMirrored;
    case 8:
      return Image::Orientation::Left;
    default:
      return Image::Orientation::Up;
  }
}

struct DecodeState {
  jpeg_decompress_struct cinfo{};
  ErrorManager error{};
  Bitmap bitmap;
  std::vector<unsigned char> row;
  // Tells the error path whether there is a libjpeg object to destroy.
  bool created = false;
};

struct EncodeState {
  jpeg_compress_struct cinfo{};
  ErrorManager error{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<unsigned char> row;
  bool created = false;
};

}  // namespace

std::optional<Bitmap> decodeJpeg(std::string_view bytes) {
  if (bytes.size() < 4 || bytes.size() > 0x7fffffff) return std::nullopt;
  auto state = std::make_unique<DecodeState>();
  DecodeState* s = state.get();
  s->cinfo.err = jpeg_std_error(&s->error.mgr);
  s->error.mgr.error_exit = onError;
  s->error.mgr.output_message = quiet;
  // Set before jpeg_create_decompress, which can itself report a fatal error.
  if (setjmp(s->error.jump)) {
    if (s->created) jpeg_destroy_decompress(&s->cinfo);
    return std::nullopt;
  }
  jpeg_create_decompress(&s->cinfo);
  s->created = true;
  jpeg_mem_src(&s->cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  // Has to come before the header is read; libjpeg otherwise skips APP1 markers without keeping
  // them.
  jpeg_save_markers(&s->cinfo, JPEG_APP0 + 1, 0xffff);
  jpeg_read_header(&s->cinfo, TRUE);
  uint64_t w = s->cinfo.image_width;
  uint64_t h = s->cinfo.image_height;
  // Checked before any pixel memory is taken, and multiplied in 64 bits so that the product cannot
  // overflow.
  if (w == 0 || h == 0 || w * h > static_cast<uint64_t>(pixelBudget(bytes.size(), kJpegPixelsPerByte))) {
    jpeg_destroy_decompress(&s->cinfo);
    return std::nullopt;
  }
  for (jpeg_saved_marker_ptr m = s->cinfo.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1) {
      int v = exifOrientation(m->data, m->data_length);
      // APP1 also carries other data, such as XMP. A block without a usable orientation gives 0
      // and the search goes on to the next.
      if (v) {
        s->bitmap.orientation = fromExif(v);
        break;
      }
    }
  }
  // libjpeg turns YCCK into CMYK but not into RGB, so both come out as CMYK and are converted in
  // the loop below.
  bool cmyk = s->cinfo.jpeg_color_space == JCS_CMYK || s->cinfo.jpeg_color_space == JCS_YCCK;
  s->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&s->cinfo);
  int width = static_cast<int>(s->cinfo.output_width);
  int height = static_cast<int>(s->cinfo.output_height);
  int components = s->cinfo.output_components;
  s->bitmap.width = width;
  s->bitmap.height = height;
  // Opaque black, which is what remains in any row the loop does not reach.
  s->bitmap.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
  s->row.resize(static_cast<size_t>(width) * static_cast<size_t>(components));
  while (s->cinfo.output_scanline < s->cinfo.output_height) {
    unsigned y = s->cinfo.output_scanline;
    JSAMPROW rows[1] = {s->row.data()};
    if (jpeg_read_scanlines(&s->cinfo, rows, 1) != 1) break;
    uint32_t* dst = s->bitmap.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    const unsigned char* src = s->row.data();
    for (int x = 0; x < width; ++x, src += components) {
      uint32_t r, g, b;
      if (cmyk) {
        // Adobe writes CMYK inverted; K scales the other three.
        uint32_t k = src[3];
        // With a component of 200 and K of 128 this gives 100; a K of 255 leaves the component as
        // it is.
        r = src[0] * k / 255;
        g = src[1] * k / 255;
        b = src[2] * k / 255;
      } else {
        b = src[0];
        g = src[1];
        r = src[2];
      }
      dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  jpeg_finish_decompress(&s->cinfo);
  jpeg_destroy_decompress(&s->cinfo);
  s->created = false;
  return std::move(s->bitmap);
}

std::string encodeJpeg(const Image& image, float quality) {
  int width = image.pixelWidth();
  int height = image.pixelHeight();
  if (width <= 0 || height <= 0) return {};
  auto state = std::make_unique<EncodeState>();
  EncodeState* s = state.get();
  s->cinfo.err = jpeg_std_error(&s->error.mgr);
  s->error.mgr.error_exit = onError;
  s->error.mgr.output_message = quiet;
  if (setjmp(s->error.jump)) {
    if (s->created) jpeg_destroy_compress(&s->cinfo);
    std::free(s->buffer);
    return {};
  }
  jpeg_create_compress(&s->cinfo);
  s->created = true;
  // With a null buffer libjpeg allocates the output itself. The final pointer and size are set by
  // jpeg_finish_compress, so the copy into the string comes after it.
  jpeg_mem_dest(&s->cinfo, &s->buffer, &s->size);
  s->cinfo.image_width = static_cast<JDIMENSION>(width);
  s->cinfo.image_height = static_cast<JDIMENSION>(height);
  s->cinfo.input_components = 3;
  s->cinfo.in_color_space = JCS_RGB;
  // Reads in_color_space, so that is set first; it also resets the quality, so that is set
  // afterwards.
  jpeg_set_defaults(&s->cinfo);
  // 0.8 becomes 80. Zero is raised to 1, the lowest quality libjpeg works with.
  int q = static_cast<int>(std::lround(std::clamp(quality, 0.0f, 1.0f) * 100.0f));
  jpeg_set_quality(&s->cinfo, std::max(1, q), TRUE);
  jpeg_start_compress(&s->cinfo, TRUE);
  s->row.resize(static_cast<size_t>(width) * 3);
  const std::vector<uint32_t>& pixels = image.pixels();
  // jpeg_write_scanlines moves next_scanline on, which is what ends this loop.
  while (s->cinfo.next_scanline < s->cinfo.image_height) {
    const uint32_t* src = pixels.data() + static_cast<size_t>(s->cinfo.next_scanline) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      // Premultiplied components: transparent areas come out black.
      s->row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>((src[x] >> 16) & 0xFF);
      s->row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>((src[x] >> 8) & 0xFF);
      s->row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(src[x] & 0xFF);
    }
    JSAMPROW rows[1] = {s->row.data()};
    jpeg_write_scanlines(&s->cinfo, rows, 1);
  }
  jpeg_finish_compress(&s->cinfo);
  jpeg_destroy_compress(&s->cinfo);
  s->created = false;
  std::string out(reinterpret_cast<const char*>(s->buffer), s->size);
  std::free(s->buffer);
  return out;
}

}  // namespace pf::detail
