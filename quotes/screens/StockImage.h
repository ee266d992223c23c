#pragma once

#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

// The small line icons of the stock detail's foot bar, drawn with 1-point
// strokes into transparent images at the screen's scale.
class StockImage {
 public:
  // The shared instance, made on first use.
  static std::shared_ptr<StockImage> instance();

  // 22 × 22, white: an arrow into a box from the upper left.
  pf::ImagePtr buyImage() const;
  // 22 × 22, white: an arrow out of a box to the upper right.
  pf::ImagePtr sellImage() const;
  // A circled plus of `radius` in `color`, 2 × radius + 1 points square.
  pf::ImagePtr addImage(const pf::Color& color, float radius) const;
  // The same circle with a minus.
  pf::ImagePtr deleteImage(const pf::Color& color, float radius) const;
};
