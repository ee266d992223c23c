#pragma once

#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace pf {

// Shows an image fitted into its bounds by the view's content mode (scale
// to fill by default; aspect fit and fill; or placed unscaled at the
// centre, an edge or a corner). Takes no touches unless told so.
//
// Animation: a list of frames shown in turn over animationDuration seconds
// (1/30 s per frame when 0), repeating animationRepeatCount times (0: for
// ever), stepped by a run-loop timer that holds the view weakly; while it
// runs the frames replace the image, and stopping shows the image again.
class ImageView : public View {
 public:
  explicit ImageView(const Rect& frame = {});
  // A view of the image's size at the origin.
  explicit ImageView(ImagePtr image);

  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image);
  const ImagePtr& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(ImagePtr image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  const std::vector<ImagePtr>& animationImages() const { return frames_; }
  void setAnimationImages(std::vector<ImagePtr> frames);
  double animationDuration() const { return duration_; }
  void setAnimationDuration(double seconds) { duration_ = seconds; }
  int animationRepeatCount() const { return repeats_; }
  void setAnimationRepeatCount(int count) { repeats_ = count; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return timer_ && timer_->isValid(); }
  // The image on screen now.
  ImagePtr displayedImage() const;

  // Where an image of `content` size goes in `bounds` under `mode`.
  static Rect rectForContentMode(ContentMode mode, Size content, const Rect& bounds);

  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 private:
  void step();

  ImagePtr image_;
  ImagePtr highlightedImage_;
  bool highlighted_ = false;
  std::vector<ImagePtr> frames_;
  double duration_ = 0;
  int repeats_ = 0;
  size_t frame_ = 0;
  int shownFrames_ = 0;
  TimerRef timer_;
};

}  // namespace pf
