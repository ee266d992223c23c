/*
 * Loads, creates and derives bitmaps. A bundle name is resolved to a path, the file's bytes go to
 * decode, the signature there picks a codec, and fromBitmap wraps the codec's pixels; a failure
 * along this path comes back as a null pointer. Derived images are new objects: those that change
 * only orientation, scale or caps share the pixel buffer of their source, while turning, scaling
 * and cropping build a new one. Fields are set only on a fresh copy before it is returned, which
 * is what makes sharing the buffer sound.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageCodecs.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/Screen.h"

namespace pf {

namespace {

// Takes over the decoder's pixels without the checks of fromPixels, so the bitmap must already
// hold width * height of them. An orientation other than Up is put on a second Image that shares
// the same buffer.
ImagePtr fromBitmap(detail::Bitmap&& b, float scale) {
  auto pixels = std::make_shared<const std::vector<uint32_t>>(std::move(b.pixels));
  auto img = std::make_shared<Image>(b.width, b.height, std::move(pixels), scale);
  return b.orientation == Image::Orientation::Up ? img : img->withOrientation(b.orientation);
}

// The orientations that swap width and height between the stored and the displayed image.
bool quarterTurn(Image::Orientation o) {
  return o == Image::Orientation::Left || o == Image::Orientation::Right || o == Image::Orientation::LeftMirrored ||
         o == Image::Orientation::RightMirrored;
}

// Zero, negative and non-finite scales become 1 and the rest are held between 0.01 and 16, so
// size() can divide by the result.
float validScale(float scale) { return std::isfinite(scale) && scale > 0 ? std::clamp(scale, 0.01f, 16.0f) : 1.0f; }

}  // namespace

Image::Image(int width, int height, std::shared_ptr<const std::vector<uint32_t>> pixels, float scale)
    : width_(width), height_(height), pixels_(std::move(pixels)), scale_(validScale(scale)) {}

ImagePtr Image::fromPixels(int width, int height, std::vector<uint32_t> pixels, float scale) {
  // One factor is widened before multiplying, because 65536 * 65536 would overflow an int and
  // could slip under the limit.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return nullptr;
  }
  return std::make_shared<Image>(width, height, std::make_shared<const std::vector<uint32_t>>(std::move(pixels)),
                                 scale);
}

// The signature alone chooses the decoder. When that decoder fails, no other is tried and the null
// at the end is returned.
ImagePtr Image::decode(std::string_view bytes, float scale) {
  scale = validScale(scale);
  if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    if (auto b = detail::decodePng(bytes)) return fromBitmap(std::move(*b), scale);
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xFF\xD8\xFF") {
    if (auto b = detail::decodeJpeg(bytes)) return fromBitmap(std::move(*b), scale);
  } else if (bytes.size() >= 6 && (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a")) {
    auto gif = detail::decodeGif(bytes, 1);
    if (!gif.frames.empty()) return fromBitmap(std::move(gif.frames.front()), scale);
  } else if (bytes.size() >= 2 && bytes.substr(0, 2) == "BM") {
    if (auto b = detail::decodeBmp(bytes)) return fromBitmap(std::move(*b), scale);
  }
  return nullptr;
}

// Frames always get scale 1. gifFrameDelays decodes the same bytes again with the same frame
// limit, so asking for both does the decoding twice.
std::vector<ImagePtr> Image::decodeGifFrames(std::string_view bytes) {
  auto gif = detail::decodeGif(bytes, SIZE_MAX);
  std::vector<ImagePtr> out;
  for (auto& f : gif.frames) out.push_back(fromBitmap(std::move(f), 1));
  return out;
}

std::vector<double> Image::gifFrameDelays(std::string_view bytes) { return detail::decodeGif(bytes, SIZE_MAX).delays; }

ImagePtr Image::fromFile(const std::string& path) {
  auto bytes = files::read(path);
  if (!bytes) return nullptr;
  std::string base = path;
  auto dot = base.find_last_of('.');
  auto slash = base.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  float scale = base.size() >= 3 && base.compare(base.size() - 3, 3, "@2x") == 0 ? 2.0f : 1.0f;
  if (base.size() >= 3 && base.compare(base.size() - 3, 3, "@3x") == 0) scale = 3;
  return decode(*bytes, scale);
}

ImagePtr Image::named(const std::string& name) {
  if (name.empty()) return nullptr;
  std::string stem = name;
  std::string ext = ".png";
  auto dot = name.find_last_of('.');
  auto slash = name.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    stem = name.substr(0, dot);
    ext = name.substr(dot);
  }
  std::vector<std::string> candidates;
  if (Screen::scale() >= 2) candidates.push_back(stem + "@2x" + ext);
  candidates.push_back(stem + ext);
  if (name != stem + ext) candidates.push_back(name);
  for (const auto& c : candidates) {
    std::string path = Folders::bundlePath(c);
    if (files::exists(path)) {
      // A file that exists but does not decode does not end the search; the next candidate is
      // tried.
      if (auto img = fromFile(path)) return img;
    }
  }
  // Once per name: a screen that asks for a missing image every redraw
  // would otherwise flood the log.
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  if (reported.insert(name).second) log("Image::named: no image \"" + name + "\" in the bundle");
  return nullptr;
}

ImagePtr Image::filled(const Color& color, Size size, float scale) {
  scale = validScale(scale);
  // Part pixels round up, but the small subtraction keeps float noise from adding a row or column:
  // 20.0001 gives 20, while 20.5 gives 21.
  double w = std::ceil(static_cast<double>(size.width) * scale - 1e-3);
  double h = std::ceil(static_cast<double>(size.height) * scale - 1e-3);
  // The comparisons are negated so that NaN is refused too. The area is checked as a double,
  // before the casts to int below.
  if (!(w >= 1) || !(h >= 1) || w * h > static_cast<double>(kMaxPixels)) return nullptr;
  auto c = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  uint32_t px = detail::premultiply(c(color.a), c(color.r), c(color.g), c(color.b));
  return fromPixels(static_cast<int>(w), static_cast<int>(h), std::vector<uint32_t>(static_cast<size_t>(w * h), px),
                    scale);
}

// A bitmap of 40 by 20 pixels at scale 2 measures 20 by 10 points, or 10 by 20 when shown with a
// quarter turn.
Size Image::size() const {
  Size s{static_cast<float>(width_) / scale_, static_cast<float>(height_) / scale_};
  return quarterTurn(orientation_) ? Size{s.height, s.width} : s;
}

Color Image::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  uint32_t px = (*pixels_)[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  float a = static_cast<float>(px >> 24) / 255.0f;
  // Must come before the division by alpha in the next step.
  if (a == 0) return Color::clear();
  // Undoes the premultiplication: a red byte of 128 under an alpha byte of 128 gives 1. The cap at
  // 1 covers pixels whose channel is larger than their alpha.
  auto ch = [&](int shift) { return std::min(1.0f, static_cast<float>((px >> shift) & 0xFF) / 255.0f / a); };
  return {ch(16), ch(8), ch(0), a};
}

// Encoders receive pixels already turned upright, so the orientation is built into the data;
// jpegData does the same.
std::string Image::pngData() const { return detail::encodePng(*upright()); }

std::string Image::jpegData(float quality) const { return detail::encodeJpeg(*upright(), quality); }

bool Image::writePng(const std::string& path) const {
  std::string data = pngData();
  // Empty data means the encoding failed, and then no file is written.
  return !data.empty() && files::atomicWrite(path, data);
}

// Replaces the orientation rather than adding to the present one, and leaves the pixels as stored.
ImagePtr Image::withOrientation(Orientation o) const {
  auto img = std::make_shared<Image>(*this);
  img->orientation_ = o;
  return img;
}

ImagePtr Image::withScale(float scale) const {
  auto img = std::make_shared<Image>(*this);
  img->scale_ = validScale(scale);
  return img;
}

ImagePtr Image::upright() const {
  if (orientation_ == Orientation::Up) return std::make_shared<Image>(*this);
  const int w = width_, h = height_;
  bool swap = quarterTurn(orientation_);
  int ow = swap ? h : w;
  int oh = swap ? w : h;
  std::vector<uint32_t> out(static_cast<size_t>(ow) * static_cast<size_t>(oh));
  const auto& src = *pixels_;
  // Walks the stored pixels (u, v) and works out where each lands (x, y). For Right, a 3 by 2
  // bitmap becomes 2 by 3 and its first pixel goes to x = 2 - 1 - 0 = 1, y = 0, the top-right
  // corner. Each case maps one to one, so every output pixel is written exactly once. The cases
  // must agree with orientationTransform.
  for (int v = 0; v < h; ++v) {
    for (int u = 0; u < w; ++u) {
      int x = u, y = v;
      switch (orientation_) {
        case Orientation::Up:
          break;
        case Orientation::Down:
          x = w - 1 - u, y = h - 1 - v;
          break;
        case Orientation::Left:
          x = v, y = w - 1 - u;
          break;
        case Orientation::Right:
          x = h - 1 - v, y = u;
          break;
        case Orientation::UpMirrored:
          x = w - 1 - u;
          break;
        case Orientation::DownMirrored:
          y = h - 1 - v;
          break;
        case Orientation::LeftMirrored:
          x = v, y = u;
          break;
        case Orientation::RightMirrored:
          x = h - 1 - v, y = w - 1 - u;
          break;
      }
      out[static_cast<size_t>(y) * static_cast<size_t>(ow) + static_cast<size_t>(x)] =
          src[static_cast<size_t>(v) * static_cast<size_t>(w) + static_cast<size_t>(u)];
    }
  }
  auto img = std::make_shared<Image>(ow, oh, std::make_shared<const std::vector<uint32_t>>(std::move(out)), scale_);
  // Caps are measured against the displayed size, as stretchable does, and turning the pixels does
  // not change that, so they are copied as they are.
  img->capInsets_ = capInsets_;
  return img;
}

ImagePtr Image::scaledTo(Size size) const {
  ImageContext ctx(size, false, scale_);
  auto self = std::make_shared<Image>(*this);
  // Without caps the picture scales as a whole; with them drawImage would keep the borders at
  // their old size.
  self->capInsets_ = {};
  ctx.drawImage(self, Rect{Point{}, size});
  return ctx.image();
}

ImagePtr Image::cropped(const Rect& pixelRect) const {
  // Clipping to the bitmap keeps the row copies below inside the buffer. The rectangle counts
  // stored pixels, before any orientation.
  Rect r = pixelRect.integral().intersection(Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)});
  if (r.isNull() || r.isEmpty()) return nullptr;
  int x0 = static_cast<int>(r.x()), y0 = static_cast<int>(r.y());
  int w = static_cast<int>(r.width()), h = static_cast<int>(r.height());
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = y0; y < y0 + h; ++y) {
    auto row = pixels_->begin() + static_cast<ptrdiff_t>(y) * width_ + x0;
    out.insert(out.end(), row, row + w);
  }
  // The result starts afresh with orientation Up and no caps; only the scale carries over.
  return fromPixels(w, h, std::move(out), scale_);
}

ImagePtr Image::resizable(const EdgeInsets& capInsets) const {
  auto img = std::make_shared<Image>(*this);
  // Negative and non-finite insets become 0. If all four end up 0, the copy counts as not
  // resizable.
  auto clean = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
  img->capInsets_ = {clean(capInsets.top), clean(capInsets.left), clean(capInsets.bottom), clean(capInsets.right)};
  return img;
}

ImagePtr Image::stretchable(int leftCapWidth, int topCapHeight) const {
  Size s = size();
  float left = static_cast<float>(std::max(0, leftCapWidth));
  float top = static_cast<float>(std::max(0, topCapHeight));
  EdgeInsets caps;
  caps.left = left;
  // A width of 21 with a left cap of 10 leaves 21 - 10 - 1 = 10 for the right. A left cap of 0
  // means no caps on this axis, so all of it stretches, and a cap wider than the image leaves 0 on
  // the right.
  caps.right = left > 0 ? std::max(0.0f, s.width - left - 1) : 0;
  caps.top = top;
  caps.bottom = top > 0 ? std::max(0.0f, s.height - top - 1) : 0;
  return resizable(caps);
}

// The size must be the stored one, before any swap. The coefficients give x' = a * x + c * y + tx
// and y' = b * x + d * y + ty, so Right yields x' = H - y, y' = x. This is the mapping in
// upright() without its "- 1", because these are edges in continuous space rather than pixel
// indices.
AffineTransform orientationTransform(Image::Orientation o, Size s) {
  const float W = s.width, H = s.height;
  switch (o) {
    case Image::Orientation::Up:
      return {};
    case Image::Orientation::Down:
      return {-1, 0, 0, -1, W, H};
    case Image::Orientation::Left:
      return {0, -1, 1, 0, 0, W};
    case Image::Orientation::Right:
      return {0, 1, -1, 0, H, 0};
    case Image::Orientation::UpMirrored:
      return {-1, 0, 0, 1, W, 0};
    case Image::Orientation::DownMirrored:
      return {1, 0, 0, -1, 0, H};
    case Image::Orientation::LeftMirrored:
      return {0, 1, 1, 0, 0, 0};
    case Image::Orientation::RightMirrored:
      return {0, -1, -1, 0, H, W};
  }
  // Reached only by a value outside the enumerators, which is treated as Up.
  return {};
}

}  // namespace pf
