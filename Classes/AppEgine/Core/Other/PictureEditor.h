#pragma once

#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

// Scaling, re-orienting and framing images, and a picture of a view. The
// images made here have scale 1 (one pixel per point), apart from the view
// picture, which has the screen's scale.
class PictureEditor {
 public:
  // Null for null; the image itself when the target is not smaller in both
  // dimensions; otherwise a copy fitted inside the size, aspect kept, its
  // dimensions truncated to whole points.
  static pf::ImagePtr zoomImage(const pf::ImagePtr& image, pf::Size size);
  // A copy drawn upright from the image's bitmap and orientation. An
  // orientation outside the eight throws std::logic_error("Invalid image
  // orientation").
  static pf::ImagePtr rotateImage(const pf::ImagePtr& image);
  // A copy with its border stroked in the colour, the line centred on the
  // edge (half of it inside).
  static pf::ImagePtr drawFrame(const pf::ImagePtr& image, const pf::Color& color, float thick);
  static pf::ImagePtr screenshotFromView(pf::View& view);
};
