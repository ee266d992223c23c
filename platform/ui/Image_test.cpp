/*
 * Checks decoding, encoding and reshaping of images by comparing sampled pixels with known
 * colours. Most tests start from a demo image of four coloured quarters, which shows up a wrong
 * turn, mirror or crop at once, and quarters() reads it back as four colours. GIF and BMP inputs
 * are built in memory by helpers, so that a test can choose each field, then cut the data short or
 * overwrite the size in its header. The last test swaps the process-wide bundle folder and log
 * sink and puts both back.
 */
#include "platform/ui/Image.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/testing/ExifJpeg.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/demo/DemoScene.h"

namespace pf {
namespace image_test {

// Compares each channel, alpha included. The default tolerance is about 15 steps of 255; the JPEG
// tests pass a wider one because that format is lossy.
bool same(const Color& a, const Color& b, float tolerance = 0.06f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance &&
         std::fabs(a.a - b.a) <= tolerance;
}

// The four quarter colours of an image, clockwise from the top-left.
std::vector<Color> quarters(const ImagePtr& img) {
  // Turn the pixels upright first, since the stored pixels may lie another way than the image is
  // shown. Samples come from the middle of each quarter, for a 40 x 40 image at 10 and 30, away
  // from the edges where JPEG blends colours.
  ImagePtr up = img->upright();
  int w = up->pixelWidth(), h = up->pixelHeight();
  return {up->pixelAt(w / 4, h / 4), up->pixelAt(3 * w / 4, h / 4), up->pixelAt(3 * w / 4, 3 * h / 4),
          up->pixelAt(w / 4, 3 * h / 4)};
}

TEST(Image, PngRoundTripKeepsPixelsAndTransparency) {
  // The second value is full blue at half opacity: premultiplied, its blue is 0x80 like its alpha.
  // A decoder that failed to premultiply again would not give the same numbers back.
  std::vector<uint32_t> px = {0xFFFF0000u, 0x80000080u, 0x00000000u, 0xFF00FF00u};  // premultiplied
  ImagePtr img = Image::fromPixels(2, 2, px, 2);
  ImagePtr back = Image::decode(img->pngData(), 2);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels(), px);
  // Two pixels at scale 2 make one point.
  EXPECT_EQ(back->size(), (Size{1, 1}));
  // Three values cannot fill 2 x 2 pixels, so no image is made.
  EXPECT_FALSE(Image::fromPixels(2, 2, {1, 2, 3}));
}

TEST(Image, JpegRoundTripIsCloseAndHonoursQuality) {
  ImagePtr img = demo::quadrantImage();
  std::string good = img->jpegData(0.9f);
  std::string poor = img->jpegData(0.1f);
  EXPECT_GT(good.size(), poor.size());
  ImagePtr back = Image::decode(good);
  ASSERT_TRUE(back);
  // Clockwise from the top-left, the order in which quarters() returns them.
  std::vector<Color> want = {Color::red(), Color::green(), Color::yellow(), Color::blue()};
  auto got = quarters(back);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(same(got[i], want[i], 0.1f)) << i << " " << got[i];
  // No alpha in JPEG: transparent areas come out black.
  ImagePtr clear = Image::decode(Image::filled(Color::clear(), {4, 4})->jpegData(1));
  EXPECT_TRUE(same(clear->pixelAt(1, 1), Color::black()));
}

using pf::testing::withExifOrientation;

TEST(Image, ExifOrientationTurnsTheImageForDisplay) {
  // Stored quarters: red, green / blue, yellow (clockwise: R G Y B).
  std::string jpeg = demo::quadrantImage()->jpegData(1);
  // For example, value 6 is shown after a quarter turn clockwise: the stored bottom-left, blue,
  // comes to the top-left, and R G Y B becomes B R G Y.
  struct Case {
    int exif;
    Image::Orientation orientation;
    std::vector<Color> shown;  // clockwise from the top-left
  } cases[] = {
      {1, Image::Orientation::Up, {Color::red(), Color::green(), Color::yellow(), Color::blue()}},
      {3, Image::Orientation::Down, {Color::yellow(), Color::blue(), Color::red(), Color::green()}},
      {6, Image::Orientation::Right, {Color::blue(), Color::red(), Color::green(), Color::yellow()}},
      {8, Image::Orientation::Left, {Color::green(), Color::yellow(), Color::blue(), Color::red()}},
      {2, Image::Orientation::UpMirrored, {Color::green(), Color::red(), Color::blue(), Color::yellow()}},
      {4, Image::Orientation::DownMirrored, {Color::blue(), Color::yellow(), Color::green(), Color::red()}},
      {5, Image::Orientation::LeftMirrored, {Color::red(), Color::blue(), Color::yellow(), Color::green()}},
      {7, Image::Orientation::RightMirrored, {Color::yellow(), Color::green(), Color::red(), Color::blue()}},
  };
  for (const auto& c : cases) {
    ImagePtr img = Image::decode(withExifOrientation(jpeg, c.exif));
    ASSERT_TRUE(img) << c.exif;
    // The decoder keeps the orientation as a property. The colours below are then checked twice,
    // through upright() and through drawing, so that the two cannot drift apart.
    EXPECT_EQ(img->orientation(), c.orientation) << c.exif;
    auto got = quarters(img);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(same(got[i], c.shown[i], 0.1f)) << "exif " << c.exif << " quarter " << i;
    // Drawing honours the orientation the same way.
    ImageContext ctx({40, 40}, false, 1);
    ctx.drawImage(img, Rect{0, 0, 40, 40});
    auto drawn = quarters(ctx.image());
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(same(drawn[i], c.shown[i], 0.1f)) << "drawn exif " << c.exif;
  }
}

std::string gifBytes(bool interlace) {
  // Two 4 x 2 frames: a red-and-blue frame, then one that paints only its
  // left half green (the rest transparent) over it.
  struct Sink {
    // giflib hands back the pointer given to EGifOpen as UserData, here the output string.
    // Returning the full length reports that the write succeeded.
    static int write(GifFileType* gif, const GifByteType* data, int len) {
      static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(len));
      return len;
    }
  };
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, Sink::write, &err);
  // Index 3 is the colour the second frame declares transparent, so its black should never show.
  // GIF colour tables have a power of two entries, hence four.
  GifColorType colors[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifPutScreenDesc(gif, 4, 2, 2, 0, map);
  GifByteType frames[2][8] = {{0, 0, 1, 1, 0, 0, 1, 1}, {2, 2, 3, 3, 2, 2, 3, 3}};
  for (int f = 0; f < 2; ++f) {
    GraphicsControlBlock gcb{};
    // Leaves the first frame on the canvas, which is what the transparent half of the second one
    // must reveal.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    // GIF delays are in hundredths of a second: 10 and 20 here, read back as 0.1 and 0.2.
    gcb.DelayTime = 10 * (f + 1);
    gcb.TransparentColor = f == 1 ? 3 : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    size_t n = EGifGCBToExtension(&gcb, ext);
    // The control block applies to the image that follows it, so it has to be written before that
    // image's descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    EGifPutImageDesc(gif, 0, 0, 4, 2, interlace, nullptr);
    // Lines go out in file order. With only two rows the interlaced order is the same, row 0 in
    // the first pass and row 1 in the last.
    for (int y = 0; y < 2; ++y) EGifPutLine(gif, frames[f] + y * 4, 4);
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

TEST(Image, GifFramesComposeOverEachOther) {
  for (bool interlace : {false, true}) {
    std::string gif = gifBytes(interlace);
    auto frames = Image::decodeGifFrames(gif);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(same(frames[0]->pixelAt(0, 1), Color::red()));
    EXPECT_TRUE(same(frames[0]->pixelAt(3, 1), Color::blue()));
    EXPECT_TRUE(same(frames[1]->pixelAt(0, 1), Color::green()));
    EXPECT_TRUE(same(frames[1]->pixelAt(3, 1), Color::blue()));  // transparent: the frame below shows
    EXPECT_EQ(Image::gifFrameDelays(gif), (std::vector<double>{0.1, 0.2}));
    ASSERT_TRUE(Image::decode(gif));
    // Decoding a GIF as a single image gives its first frame.
    EXPECT_EQ(Image::decode(gif)->pixels(), frames[0]->pixels());
    // A file cut inside the second frame keeps the first.
    EXPECT_EQ(Image::decodeGifFrames(gif.substr(0, gif.size() - 8)).size(), 1u);
  }
}

// Builds an uncompressed BMP: a 14-byte file header, a 40-byte info header, the palette, then the
// rows just as given. Width and height are written unchecked, so a test can claim more pixels than
// it supplies. The caller pads rows to four bytes and puts the bottom one first.
std::string bmp(int bpp, int width, int height, const std::vector<uint8_t>& rows, const std::vector<uint8_t>& palette) {
  // The low n bytes of v, lowest first, as BMP stores its numbers: le(40, 4) gives 40, 0, 0, 0.
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  // Where the pixels begin: 54 with no palette, 62 with the two-colour one used below.
  uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
  std::string out = "BM" + le(offset + static_cast<uint32_t>(rows.size()), 4) + le(0, 4) + le(offset, 4);
  out += le(40, 4) + le(static_cast<uint32_t>(width), 4) + le(static_cast<uint32_t>(height), 4) + le(1, 2) +
         le(static_cast<uint32_t>(bpp), 2) + le(0, 4) + le(static_cast<uint32_t>(rows.size()), 4) + le(0, 4) +
         le(0, 4) + le(static_cast<uint32_t>(palette.size() / 4), 4) + le(0, 4);
  out.append(palette.begin(), palette.end());
  out.append(rows.begin(), rows.end());
  return out;
}

TEST(Image, BmpBottomUpRowsAndPalettes) {
  // 24-bit, 2 x 2, bottom row first: blue, white / red, green on top.
  std::vector<uint8_t> rows24 = {255, 0, 0,   255, 255, 255, 0, 0,   // bottom: blue, white, pad
                                 0,   0, 255, 0,   255, 0,   0, 0};  // top: red, green, pad
  // Two pixels of three bytes make 6, padded to 8 per row. Bytes run blue, green, red, so 0, 0,
  // 255 is red.
  ImagePtr img = Image::decode(bmp(24, 2, 2, rows24, {}));
  ASSERT_TRUE(img);
  EXPECT_TRUE(same(img->pixelAt(0, 0), Color::red()));
  EXPECT_TRUE(same(img->pixelAt(1, 0), Color::green()));
  EXPECT_TRUE(same(img->pixelAt(0, 1), Color::blue()));
  EXPECT_TRUE(same(img->pixelAt(1, 1), Color::white()));
  // 8-bit with a two-colour palette; an index past the palette reads black.
  std::vector<uint8_t> palette = {0, 0, 255, 0, 0, 255, 0, 0};  // red, green (BGRx)
  // Three one-byte indices and one byte of padding. Index 7 lies past the two palette entries.
  ImagePtr pal = Image::decode(bmp(8, 3, 1, {0, 1, 7, 0}, palette));
  ASSERT_TRUE(pal);
  EXPECT_TRUE(same(pal->pixelAt(0, 0), Color::red()));
  EXPECT_TRUE(same(pal->pixelAt(1, 0), Color::green()));
  EXPECT_TRUE(same(pal->pixelAt(2, 0), Color::black()));
  // Rows missing from the file: nothing, not a read past the end.
  EXPECT_FALSE(Image::decode(bmp(24, 2, 2, {1, 2, 3}, {})));
}

TEST(Image, BadDataGivesNoImage) {
  std::string png = demo::quadrantImage()->pngData();
  std::string jpeg = demo::quadrantImage()->jpegData(0.8f);
  std::string hugePng = png;
  // A PNG's width is a big-endian 32-bit number at byte 16, after the 8-byte signature and the
  // length and type of the first chunk. Setting its two high bytes is enough to make it huge.
  hugePng[16] = hugePng[17] = '\x7f';  // 2 billion pixels wide in the header
  std::string hugeBmp = bmp(24, 100000, 100000, {}, {});
  std::string hugeGif = gifBytes(false);
  // The screen width and height follow the 6-byte GIF signature, two bytes each.
  hugeGif[6] = hugeGif[7] = hugeGif[8] = hugeGif[9] = '\xff';  // a 65535 x 65535 screen
  // The last entry states its length of 6 because it contains zero bytes, at the first of which a
  // plain C string would end.
  for (const std::string& bad :
       {std::string(), std::string("not an image"), png.substr(0, png.size() / 2), hugePng, hugeBmp, jpeg.substr(0, 20),
        std::string("GIF89a"), hugeGif, std::string("BM\x10\0\0\0", 6)}) {
    EXPECT_FALSE(Image::decode(bad)) << bad.size();
  }
  EXPECT_TRUE(Image::decodeGifFrames("GIF89a junk").empty());
}

// A file of a few hundred bytes must not cost hundreds of megabytes: its
// header's size is held against what its data could describe.
TEST(Image, SmallFilesClaimingHugePicturesAreRefused) {
  // Takes the bytes by value, so the caller's file stays as it was. GIF stores sizes low byte
  // first, JPEG and PNG high byte first: 8000 is 0x1F40, written 40 1F or 1F 40.
  auto withSize = [](std::string bytes, size_t widthAt, size_t heightAt, bool bigEndian, uint16_t w, uint16_t h) {
    auto put = [&](size_t at, uint16_t v) {
      bytes[at] = static_cast<char>(bigEndian ? v >> 8 : v & 0xFF);
      bytes[at + 1] = static_cast<char>(bigEndian ? v & 0xFF : v >> 8);
    };
    put(widthAt, w);
    put(heightAt, h);
    return bytes;
  };
  std::string jpeg = demo::quadrantImage()->jpegData(0.8f);
  // The start-of-frame marker of a baseline JPEG. Two bytes of marker, two of length and one of
  // precision come before the height at +5 and the width at +7.
  size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  // PNG sizes are 32 bits wide, so the case below needs two calls: the inner one sets the low
  // halves at 18 and 22, the outer one clears the high halves at 16 and 20.
  std::string png = demo::quadrantImage()->pngData();
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      // 8000 x 8000 screen over two 4 x 2 frames: a 256 MB canvas.
      {"gif screen", withSize(gifBytes(false), 6, 8, false, 8000, 8000)},
      // The scan data ends long before the rows: the decoder fills them in.
      {"jpeg", withSize(jpeg, sof + 7, sof + 5, true, 8000, 8000)},
      {"png", withSize(withSize(png, 18, 22, true, 8000, 8000), 16, 20, true, 0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Image::decode(c.bytes)) << c.what;
    EXPECT_TRUE(Image::decodeGifFrames(c.bytes).empty()) << c.what;
  }
}

TEST(Image, ScaleCropStretchAndFiles) {
  ImagePtr img = demo::quadrantImage();
  ImagePtr half = img->scaledTo({20, 10});
  EXPECT_EQ(half->pixelWidth(), 20);
  EXPECT_EQ(half->pixelHeight(), 10);
  EXPECT_TRUE(same(half->pixelAt(2, 2), Color::red()));
  // The rectangle reaches past the 40 x 40 image and is clipped to it: from row 15 only 25 rows
  // are left.
  ImagePtr crop = img->cropped({15, 15, 10, 100});
  EXPECT_EQ(crop->pixelWidth(), 10);
  EXPECT_EQ(crop->pixelHeight(), 25);
  // Pixel (9, 0) of the crop is (24, 15) of the source, right of the middle and above it, hence
  // green.
  EXPECT_TRUE(same(crop->pixelAt(9, 0), Color::green()));
  // Wholly outside the image: no image, rather than an empty one.
  EXPECT_FALSE(img->cropped({50, 50, 5, 5}));
  ImagePtr caps = img->stretchable(10, 12);
  // Caps of 10 from the left and 12 from the top leave one point to stretch, so the right inset is
  // 40 - 10 - 1 = 29 and the bottom one 40 - 12 - 1 = 27.
  EXPECT_EQ(caps->capInsets(), (EdgeInsets{12, 10, 27, 29}));
  EXPECT_EQ(img->stretchable(0, 0)->capInsets(), EdgeInsets{});

  std::string dir = Folders::tmp();
  ASSERT_TRUE(img->writePng(files::join(dir, "q@2x.png")));
  ImagePtr loaded = Image::fromFile(files::join(dir, "q@2x.png"));
  ASSERT_TRUE(loaded);
  // The scale comes from the @2x in the file name, so 40 pixels measure 20 points.
  EXPECT_EQ(loaded->scale(), 2);
  EXPECT_EQ(loaded->size(), (Size{20, 20}));
  EXPECT_FALSE(Image::fromFile(files::join(dir, "missing.png")));
}

TEST(Image, NamedPrefersTheScreensScaleAndLogsAMissingNameOnce) {
  std::string bundle = files::join(Folders::tmp(), "bundle");
  files::makeDirs(files::join(bundle, "icons"));
  ImagePtr img = demo::quadrantImage();
  ASSERT_TRUE(img->writePng(files::join(bundle, "icons/q.png")));
  // Same pixels, marked as scale 2, so that the scale of the image found tells which of the two
  // files was read.
  ASSERT_TRUE(img->withScale(2)->writePng(files::join(bundle, "icons/q@2x.png")));
  std::string previousBundle = Folders::bundle();
  Folders::setBundle(bundle);
  std::vector<std::string> lines;
  // The sink holds a reference to lines and must be removed before lines goes out of scope. Each
  // line is copied, as the view handed in may not outlive the call.
  setLogSink([&](std::string_view line) { lines.emplace_back(line); });

  ImagePtr found = Image::named("icons/q.png");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->scale(), 2);  // the test screen has scale 2
  EXPECT_TRUE(Image::named("icons/q"));
  EXPECT_TRUE(lines.empty());

  // Three failed lookups of two names must log two lines, which shows that the limit is one line
  // per name and not one in all.
  EXPECT_FALSE(Image::named("icons/missing-once.png"));
  EXPECT_FALSE(Image::named("icons/missing-once.png"));
  EXPECT_FALSE(Image::named("icons/missing-twice.png"));
  setLogSink({});
  Folders::setBundle(previousBundle);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"icons/missing-once.png\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"icons/missing-twice.png\""), std::string::npos) << lines[1];
}

}  // namespace image_test
}  // namespace pf
