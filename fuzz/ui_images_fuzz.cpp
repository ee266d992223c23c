// Any bytes as an image file: an image or nothing, never a crash; a decoded
// image must have the pixels its size promises and survive drawing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ui/Image.h"
#include "platform/ui/ImageContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The decoders pick by signature; try each one on the same tail too.
  static const std::string_view signatures[] = {std::string_view("\x89PNG\r\n\x1a\n", 8), "\xFF\xD8\xFF", "GIF89a",
                                                "BM"};
  for (size_t i = 0; i <= 4; ++i) {
    std::string input = i < 4 ? std::string(signatures[i]) + std::string(bytes) : std::string(bytes);
    pf::ImagePtr img = pf::Image::decode(input);
    if (!img) continue;
    if (img->pixels().size() != static_cast<size_t>(img->pixelWidth()) * static_cast<size_t>(img->pixelHeight())) {
      std::abort();
    }
    if (static_cast<int64_t>(img->pixelWidth()) * img->pixelHeight() <= 4096) {
      pf::ImageContext ctx({16, 16}, false, 1);
      ctx.drawImage(img, pf::Rect{0, 0, 16, 16});
      (void)img->upright();
    }
  }
  (void)pf::Image::decodeGifFrames(std::string("GIF89a") + std::string(bytes));
  return 0;
}
