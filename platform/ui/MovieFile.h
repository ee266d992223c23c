#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace pf {

// The clips the movie player shows: MP4 files whose video track is motion
// JPEG (a "jpeg" sample entry, each sample one JPEG picture), the kind the
// engine's media framework plays too. Reading takes the movie header's
// length and, from the first such track, the picture size and when each
// picture shows; a file without one still has its length. Writing makes
// such a file from pictures at a steady rate (the bundle's clip is made so
// at build time).
class MovieFile {
 public:
  // One picture of the track: from when it shows, and where it lies.
  struct Frame {
    double start = 0;
    uint64_t offset = 0;
    uint32_t size = 0;
  };

  // Nothing when the file cannot be read or has no movie header.
  static std::optional<MovieFile> read(const std::string& path);
  static std::optional<MovieFile> parse(std::string bytes);
  // An MP4 file of the pictures (JPEG files, all `size` in pixels), each
  // shown for 1 / `framesPerSecond` s.
  static std::string write(const std::vector<std::string>& jpegPictures, Size size, int framesPerSecond);

  // Seconds, from the movie header.
  double duration() const { return duration_; }
  // The pictures' size in pixels; empty without a motion-JPEG track.
  Size pictureSize() const { return pictureSize_; }
  const std::vector<Frame>& frames() const { return frames_; }
  // The picture shown at that time (the first before its start, the last
  // after the end); none without pictures.
  std::optional<size_t> frameIndexAt(double seconds) const;
  // That picture decoded; null when it is not a picture.
  ImagePtr picture(size_t index) const;

 private:
  std::string bytes_;
  double duration_ = 0;
  Size pictureSize_;
  std::vector<Frame> frames_;
};

}  // namespace pf
