#pragma once

#include <memory>

#include "platform/ui/View.h"
#include "platform/videocall/VideoCaptureDevice.h"

namespace pf {

// The preview of a camera of the kit: draws the camera's frame of the
// moment, filling the view and keeping the frame's proportions.
class CameraPreviewView : public View {
 public:
  CameraPreviewView(std::shared_ptr<VideoCaptureDevice> capture, const Rect& frame);
  const std::shared_ptr<VideoCaptureDevice>& capture() const { return capture_; }
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 private:
  std::shared_ptr<VideoCaptureDevice> capture_;
};

}  // namespace pf
