#include "platform/videocall/VideoCaptureDevice.h"

#include <cmath>
#include <vector>

namespace pf {

VideoCaptureDevice::VideoCaptureDevice(std::string name) : name_(std::move(name)) {}

ImagePtr VideoCaptureDevice::frameAt(double time) const {
  // A soft diagonal gradient, tinted by the camera's name so two cameras
  // look apart, with a light bar sweeping across once every 4 s.
  uint32_t tint = 0;
  for (unsigned char c : name_) tint = tint * 31 + c;
  const int baseR = 40 + static_cast<int>(tint % 60);
  const int baseG = 70 + static_cast<int>((tint >> 8) % 60);
  const int baseB = 110 + static_cast<int>((tint >> 16) % 80);
  const double phase = std::fmod(time, 4.0) / 4.0;
  const int bar = static_cast<int>(phase * kWidth);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      int shade = (x + y) * 60 / (kWidth + kHeight);
      int r = baseR + shade, g = baseG + shade, b = baseB + shade;
      if (std::abs(x - bar) < 12) r = g = b = 220;
      // A head-and-shoulders silhouette, as a camera pointed at the user.
      const double dx = x - kWidth / 2.0, dy = y - kHeight * 0.42;
      if (dx * dx / 2500.0 + dy * dy / 3600.0 < 1 || (y > kHeight * 0.7 && std::abs(dx) < 110)) {
        r = r / 2 + 20;
        g = g / 2 + 20;
        b = b / 2 + 30;
      }
      pixels[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u | static_cast<uint32_t>(r & 0xFF) << 16 |
                                                    static_cast<uint32_t>(g & 0xFF) << 8 |
                                                    static_cast<uint32_t>(b & 0xFF);
    }
  }
  return Image::fromPixels(kWidth, kHeight, std::move(pixels));
}

}  // namespace pf
