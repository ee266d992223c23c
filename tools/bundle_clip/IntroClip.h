#pragma once

#include <string>

#include "platform/ui/Image.h"

// The application's introduction clip ("www/video/video.mp4" of the
// bundle), drawn at build time: the firm's name and its four services over
// a price line that grows across the picture.
namespace bundle_clip {

inline constexpr double kSeconds = 6;
inline constexpr int kFramesPerSecond = 8;
// Points; the pictures are drawn at two pixels a point.
inline constexpr float kWidth = 320;
inline constexpr float kHeight = 180;

// The picture at that time of the clip.
pf::ImagePtr picture(double seconds);
// Writes the whole clip as an H.264 MP4 file; false with why.
bool write(const std::string& path, std::string& why);

}  // namespace bundle_clip
