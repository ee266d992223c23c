#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"

namespace pf {

// A camera of the kit. This machine has none, so its frames are generated:
// a colour field by camera, a bar that moves with the clock and the
// camera's name, enough to see in a snapshot that the preview is live.
class VideoCaptureDevice {
 public:
  static constexpr int kWidth = 352;
  static constexpr int kHeight = 288;

  explicit VideoCaptureDevice(std::string name);
  const std::string& name() const { return name_; }
  // The frame at a time (seconds, the run loop's clock).
  ImagePtr frameAt(double time) const;

 private:
  std::string name_;
};

}  // namespace pf
