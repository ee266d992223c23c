/*
 * Draws one image, chosen at the moment of drawing: the current animation frame while the timer
 * runs, else the highlighted image if the view is highlighted and has one, else the plain image.
 * Setters and timer steps only change state and ask for a redraw; drawRect then picks the image
 * and has rectForContentMode work out where it goes.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>

namespace pf {

ImageView::ImageView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

// The frame is computed from the image before the body moves it away. A null image gives an empty
// frame.
ImageView::ImageView(ImagePtr image) : ImageView(Rect{Point{}, image ? image->size() : Size{}}) {
  image_ = std::move(image);
}

void ImageView::setImage(ImagePtr image) {
  if (image == image_) return;
  image_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setHighlightedImage(ImagePtr image) {
  highlightedImage_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<ImagePtr> frames) {
  // Stop before the swap: step() and displayedImage() take a remainder by the frame count, which
  // must not be zero while the timer runs.
  stopAnimating();
  frames_ = std::move(frames);
  std::erase(frames_, nullptr);
}

void ImageView::startAnimating() {
  if (frames_.empty() || isAnimating()) return;
  frame_ = 0;
  // Frame 0 is on screen from the start, so it already counts as shown.
  shownFrames_ = 1;
  // Four frames over 2 s give 0.5 s each. The duration is read only here, so a change during a run
  // counts from the next start.
  double perFrame = duration_ > 0 ? duration_ / static_cast<double>(frames_.size()) : 1.0 / 30;
  auto me = std::static_pointer_cast<ImageView>(self());
  if (!me) return;
  timer_ = RunLoop::main().scheduleTimer<ImageView>(perFrame, true, me, [](ImageView& v) { v.step(); });
  setNeedsDisplay();
}

void ImageView::stopAnimating() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  setNeedsDisplay();
}

void ImageView::step() {
  frame_ = (frame_ + 1) % frames_.size();
  ++shownFrames_;
  // With 3 frames and 2 repeats the limit is 6. The sixth step makes the count 7 and stops, so the
  // last frame also gets its full time.
  if (repeats_ > 0 && shownFrames_ > repeats_ * static_cast<int>(frames_.size())) {
    stopAnimating();
    return;
  }
  setNeedsDisplay();
}

ImagePtr ImageView::displayedImage() const {
  if (isAnimating()) return frames_[frame_ % frames_.size()];
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

Rect ImageView::rectForContentMode(ContentMode mode, Size s, const Rect& b) {
  // An empty image has no aspect, and the divisions below would be by zero.
  if (s.width <= 0 || s.height <= 0) return b;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      float kx = b.width() / s.width, ky = b.height() / s.height;
      // For 200 x 100 in 100 x 60, kx is 0.5 and ky 0.6: fit gives 100 x 50 with 5 left above and
      // below, fill gives 120 x 60 with 10 cut off on either side.
      float k = mode == ContentMode::ScaleAspectFit ? std::min(kx, ky) : std::max(kx, ky);
      Size d{s.width * k, s.height * k};
      return {b.midX() - d.width / 2, b.midY() - d.height / 2, d.width, d.height};
    }
    default:
      break;
  }
  // Start centred on both axes. The edge modes below replace one coordinate and the corner modes
  // both, while Center keeps the two.
  float x = b.midX() - s.width / 2, y = b.midY() - s.height / 2;
  switch (mode) {
    case ContentMode::Top:
      y = b.y();
      break;
    case ContentMode::Bottom:
      y = b.maxY() - s.height;
      break;
    case ContentMode::Left:
      x = b.x();
      break;
    case ContentMode::Right:
      x = b.maxX() - s.width;
      break;
    case ContentMode::TopLeft:
      x = b.x();
      y = b.y();
      break;
    case ContentMode::TopRight:
      x = b.maxX() - s.width;
      y = b.y();
      break;
    case ContentMode::BottomLeft:
      x = b.x();
      y = b.maxY() - s.height;
      break;
    case ContentMode::BottomRight:
      x = b.maxX() - s.width;
      y = b.maxY() - s.height;
      break;
    default:
      break;
  }
  return {x, y, s.width, s.height};
}

Size ImageView::sizeThatFits(Size) const {
  ImagePtr shown = displayedImage();
  return shown ? shown->size() : Size{};
}

void ImageView::drawRect(GraphicsContext& ctx, const Rect&) {
  ImagePtr shown = displayedImage();
  if (!shown) return;
  ctx.drawImage(shown, rectForContentMode(contentMode(), shown->size(), bounds()));
}

}  // namespace pf
