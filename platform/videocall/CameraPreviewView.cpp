/*
 * Paints the camera's current frame over the view at each draw; without a camera or a frame, only
 * the base View's drawing remains.
 */
#include "platform/videocall/CameraPreviewView.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"

namespace pf {

CameraPreviewView::CameraPreviewView(std::shared_ptr<VideoCaptureDevice> capture, const Rect& frame)
    : View(frame), capture_(std::move(capture)) {
  setClipsToBounds(true);
}

void CameraPreviewView::drawRect(GraphicsContext& ctx, const Rect& dirty) {
  View::drawRect(ctx, dirty);
  if (!capture_) return;
  auto image = capture_->frameAt(uptime());
  if (!image) return;
  Size size{static_cast<float>(VideoCaptureDevice::kWidth), static_cast<float>(VideoCaptureDevice::kHeight)};
  ctx.saveState();
  // Aspect fill can make the image larger than the bounds on one axis; the clip cuts off the
  // overhang.
  ctx.clipToRect(bounds());
  ctx.drawImage(image, ImageView::rectForContentMode(ContentMode::ScaleAspectFill, size, bounds()));
  ctx.restoreState();
}

}  // namespace pf
