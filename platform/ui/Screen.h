#pragma once

#include "platform/ui/Geometry.h"

namespace pf {

// The main screen: 320 × 480 points at scale 2 (640 × 960 pixels) unless
// the application or a test says otherwise. Portrait only.
class Screen {
 public:
  static Rect bounds();
  static float scale();
  static void configure(Size size, float scale);
};

}  // namespace pf
