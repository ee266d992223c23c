#pragma once

#include "platform/ui/Image.h"

// Aspect-filling scale and crop of an image into a target size.
class UIImageExt {
 public:
  // The image scaled by the larger of the two ratios and centred, the excess
  // cut equally on both sides; an image of that size already is drawn
  // unchanged. Null (with a log line) when nothing can be drawn.
  static pf::ImagePtr imageByScalingAndCroppingForSize(const pf::ImagePtr& image, pf::Size target);
};
