#pragma once

#include "platform/ui/View.h"

// Frame accessors by component for every view, rounded to whole pixels, a
// way to apply several of them as one frame change, and measures of a
// view's direct subviews.
class UIViewRKLayoutUtil {
 public:
  // 0 for no view. Inside an open adjustment they still read the view.
  static float frameX(const pf::View* view);
  static float frameY(const pf::View* view);
  static float frameWidth(const pf::View* view);
  static float frameHeight(const pf::View* view);
  // Rounded by roundToPixel; with an adjustment open they change only the
  // pending frame.
  static void setFrameX(pf::View& view, float value);
  static void setFrameY(pf::View& view, float value);
  static void setFrameWidth(pf::View& view, float value);
  static void setFrameHeight(pf::View& view, float value);
  static void beginFrameAdjust(const pf::View& view);
  static void commitFrameAdjust(pf::View& view);

  static float sumOfSubviewWidths(const pf::View& view);
  static float sumOfSubviewHeights(const pf::View& view);
  static float maxSubviewWidth(const pf::View& view);
  static float maxSubviewHeight(const pf::View& view);

  // Half points on a display of scale exactly 2, whole points otherwise;
  // halves round away from zero.
  static float roundToPixel(float value);
  static bool retinaDisplay();
};
