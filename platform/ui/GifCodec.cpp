/*
 * Decodes a GIF held in memory into full-canvas ARGB frames with a delay for each, using giflib.
 * The library pulls its input through a callback, and a loop walks the records: a graphics control
 * extension sets the delay, transparency and disposal for the image after it, and an image is read
 * as palette indexes and painted over a canvas that persists between frames. A frame's disposal is
 * carried out only when the next frame arrives. An error or an exceeded limit ends the loop, and
 * the frames finished by then are returned.
 */
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/ui/ImageCodecs.h"

namespace pf::detail {

namespace {

// Borrows the bytes. pos never passes data.size(), so the subtraction in readGifBytes can't wrap
// round.
struct GifReader {
  std::string_view data;
  size_t pos = 0;
};

// With 30 bytes left, a request for 100 copies 30 and returns 30, and the next one returns 0.
// giflib takes a short count as a read error, which is how truncated input surfaces.
int readGifBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<GifReader*>(gif->UserData);
  if (length <= 0) return 0;
  size_t n = std::min(static_cast<size_t>(length), r->data.size() - r->pos);
  std::memcpy(out, r->data.data() + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

}  // namespace

// The result is empty if the signature is wrong, giflib can't open the data or no frame completes.
// The frame limit is tested after a frame is added, so a maxFrames of 0 still yields one.
GifAnimation decodeGif(std::string_view bytes, size_t maxFrames) {
  GifAnimation out;
  if (bytes.size() < 13 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a")) return out;
  // Declared before the giflib handle so that it outlives it; the handle keeps a pointer to this
  // reader.
  GifReader reader{bytes, 0};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readGifBytes, &error));
  if (!gif) return out;

  // The logical screen; some writers leave it 0 and size the first frame.
  int64_t canvasW = gif->SWidth;
  int64_t canvasH = gif->SHeight;
  std::vector<uint32_t> canvas;
  std::vector<uint32_t> saved;
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  bool haveGcb = false;
  int prevDisposal = DISPOSAL_UNSPECIFIED;
  int prevLeft = 0, prevTop = 0, prevW = 0, prevH = 0;
  // Charged by canvas size rather than image size, as each output frame is a full copy: a 10 by 10
  // patch on a 100 by 100 canvas costs 10,000.
  int64_t budget = Image::kMaxPixels;  // pixels across all frames
  // What the file can describe: the screen and each frame stay within it.
  const int64_t described = pixelBudget(bytes.size(), kGifPixelsPerByte);
  std::vector<GifPixelType> raster;

  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) break;
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) break;
      // The first byte of an extension block is its length and the data follows, hence ext + 1
      // below.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        haveGcb = DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK;
      }
      bool failed = false;
      // The remaining sub-blocks have to be read to the end, or the next record would be looked
      // for in the middle of this extension.
      while (ext) {
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) {
          failed = true;
          break;
        }
      }
      if (failed) break;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) break;
    const GifImageDesc& desc = gif->Image;
    int64_t fw = desc.Width, fh = desc.Height;
    if (fw <= 0 || fh <= 0 || fw * fh > described) break;
    // Allocation waits for the first image because its size may be needed: an offset of 10 and a
    // width of 90 give a canvas 100 wide.
    if (canvas.empty()) {
      if (canvasW <= 0 || canvasH <= 0) {
        canvasW = desc.Left + fw;
        canvasH = desc.Top + fh;
      }
      if (canvasW * canvasH > described) break;
      canvas.assign(static_cast<size_t>(canvasW * canvasH), 0);
    }
    raster.resize(static_cast<size_t>(fw * fh));
    bool ok = true;
    if (desc.Interlace) {
      // Interlaced rows arrive in four passes. For a height of 10 they are 0 and 8, then 4, then 2
      // and 6, then 1, 3, 5, 7 and 9.
      static const int offsets[4] = {0, 4, 2, 1};
      static const int jumps[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4 && ok; ++pass) {
        for (int64_t y = offsets[pass]; y < fh && ok; y += jumps[pass]) {
          ok = DGifGetLine(gif.get(), raster.data() + y * fw, static_cast<int>(fw)) == GIF_OK;
        }
      }
    } else {
      for (int64_t y = 0; y < fh && ok; ++y) {
        ok = DGifGetLine(gif.get(), raster.data() + y * fw, static_cast<int>(fw)) == GIF_OK;
      }
    }
    if (!ok) break;  // a cut-off frame ends the animation; earlier frames stand
    if (budget < canvasW * canvasH) break;
    budget -= canvasW * canvasH;

    // The previous frame leaves the canvas as its disposal says.
    if (prevDisposal == DISPOSE_BACKGROUND) {
      for (int64_t y = std::max(0, prevTop); y < std::min<int64_t>(canvasH, int64_t{prevTop} + prevH); ++y) {
        for (int64_t x = std::max(0, prevLeft); x < std::min<int64_t>(canvasW, int64_t{prevLeft} + prevW); ++x) {
          canvas[static_cast<size_t>(y * canvasW + x)] = 0;
        }
      }
    } else if (prevDisposal == DISPOSE_PREVIOUS && !saved.empty()) {
      canvas = saved;
    }
    int disposal = haveGcb ? gcb.DisposalMode : DISPOSAL_UNSPECIFIED;
    int transparent = haveGcb ? gcb.TransparentColor : NO_TRANSPARENT_COLOR;
    // Taken after the previous frame's disposal and before this frame is painted, so it is exactly
    // what the next frame has to find.
    if (disposal == DISPOSE_PREVIOUS) saved = canvas;

    // A frame's own palette wins over the global one. With neither, the frame is still emitted,
    // showing the canvas unchanged.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (map && map->Colors) {
      for (int64_t y = 0; y < fh; ++y) {
        int64_t cy = desc.Top + y;
        if (cy < 0 || cy >= canvasH) continue;
        for (int64_t x = 0; x < fw; ++x) {
          int64_t cx = desc.Left + x;
          if (cx < 0 || cx >= canvasW) continue;
          int index = raster[static_cast<size_t>(y * fw + x)];
          // A skipped pixel keeps what earlier frames left there, which is how partial updates
          // work.
          if (index == transparent || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          canvas[static_cast<size_t>(cy * canvasW + cx)] =
              0xFF000000u | (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | uint32_t{c.Blue};
        }
      }
    }
    Bitmap frame;
    frame.width = static_cast<int>(canvasW);
    frame.height = static_cast<int>(canvasH);
    // A copy, because the next frame is painted over the same canvas.
    frame.pixels = canvas;
    out.frames.push_back(std::move(frame));
    // GIF counts delays in hundredths of a second, so 10 becomes 0.1.
    out.delays.push_back(haveGcb ? gcb.DelayTime / 100.0 : 0.0);
    prevDisposal = disposal;
    prevLeft = desc.Left;
    prevTop = desc.Top;
    prevW = desc.Width;
    prevH = desc.Height;
    // A control block covers one image; without this the next frame would inherit its delay and
    // transparency.
    haveGcb = false;
    if (out.frames.size() >= maxFrames) break;
  }
  return out;
}

}  // namespace pf::detail
