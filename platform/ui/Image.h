#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace pf {

class Image;
// Images are immutable and shared; "no image" is a null pointer.
using ImagePtr = std::shared_ptr<const Image>;

// A bitmap with a scale (pixels per point), an orientation (how the stored
// pixels are turned for display) and optional cap insets (a stretchable
// image: the caps keep their size, the middle stretches). Pixels are kept as
// premultiplied 32-bit ARGB in native byte order, row after row.
class Image {
 public:
  // The eight orientations, numbered as the platform numbers them.
  enum class Orientation {
    Up = 0,        // as stored
    Down,          // turned by half a turn
    Left,          // stored turned a quarter turn clockwise: shown turned back anticlockwise
    Right,         // stored turned a quarter turn anticlockwise: shown turned clockwise
    UpMirrored,    // mirrored left to right
    DownMirrored,  // mirrored top to bottom
    LeftMirrored,  // rows and columns swapped
    RightMirrored,
  };

  // Largest decoded image accepted (pixels), so a hostile header cannot make
  // the decoder allocate without bound.
  static constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;

  // `pixels` are premultiplied ARGB, width × height of them; nothing when
  // the sizes do not match or are out of range.
  static ImagePtr fromPixels(int width, int height, std::vector<uint32_t> pixels, float scale = 1);
  // PNG, JPEG (with its EXIF orientation), GIF (the first frame) or BMP,
  // told apart by their signatures; nothing for anything else or for data
  // that does not decode.
  static ImagePtr decode(std::string_view bytes, float scale = 1);
  // Every frame of a GIF, each composed over the frames before it as the
  // file says (disposal and transparency); empty when the data is no GIF.
  static std::vector<ImagePtr> decodeGifFrames(std::string_view bytes);
  // The display time of each frame of a GIF in seconds (0 when unset).
  static std::vector<double> gifFrameDelays(std::string_view bytes);
  // A file; a name ending in "@2x" before its extension has scale 2.
  static ImagePtr fromFile(const std::string& path);
  // A bundle image by name: "name@2x.ext" is preferred on a scale-2 screen,
  // then "name.ext"; a name without extension tries ".png". A missing
  // image gives nothing and a log line, the first time for each name.
  static ImagePtr named(const std::string& name);
  // An image of the given size in points filled with one colour.
  static ImagePtr filled(const Color& color, Size size, float scale = 1);

  // Size in points as displayed (width and height swap for the quarter-turn
  // orientations).
  Size size() const;
  float scale() const { return scale_; }
  Orientation orientation() const { return orientation_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  const std::vector<uint32_t>& pixels() const { return *pixels_; }
  // The stored pixel at (x, y), not premultiplied; clear outside the bitmap.
  Color pixelAt(int x, int y) const;

  const EdgeInsets& capInsets() const { return capInsets_; }
  bool isResizable() const { return capInsets_ != EdgeInsets{}; }

  // Encodings; empty when encoding fails. JPEG has no alpha: transparent
  // areas come out black. `quality` runs from 0 to 1.
  std::string pngData() const;
  std::string jpegData(float quality) const;
  bool writePng(const std::string& path) const;

  ImagePtr withOrientation(Orientation o) const;
  ImagePtr withScale(float scale) const;
  // The pixels turned as the orientation says, orientation Up.
  ImagePtr upright() const;
  // Drawn into `size` points (at this image's scale), upright.
  ImagePtr scaledTo(Size size) const;
  // The part inside `pixelRect` (bitmap pixels, clipped to the bitmap);
  // nothing when they do not meet.
  ImagePtr cropped(const Rect& pixelRect) const;
  // A stretchable copy: the insets (in points) keep their size when drawn
  // into a larger or smaller rectangle; the middle stretches.
  ImagePtr resizable(const EdgeInsets& capInsets) const;
  // The older form: left and top caps; the right and bottom caps are what
  // is left after a one-point-wide middle.
  ImagePtr stretchable(int leftCapWidth, int topCapHeight) const;

  // Internal use (the drawing back end and codecs).
  Image(int width, int height, std::shared_ptr<const std::vector<uint32_t>> pixels, float scale);

 private:
  int width_ = 0;
  int height_ = 0;
  std::shared_ptr<const std::vector<uint32_t>> pixels_;
  float scale_ = 1;
  Orientation orientation_ = Orientation::Up;
  EdgeInsets capInsets_;
};

// The transform that maps a bitmap of `pixelSize`-sized points (before the
// orientation) onto its displayed, upright position.
AffineTransform orientationTransform(Image::Orientation o, Size storedSize);

}  // namespace pf
