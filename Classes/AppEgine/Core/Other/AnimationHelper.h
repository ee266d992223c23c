#pragma once

#include "platform/ui/View.h"

// Holding a view's running animations where they stand, and letting them
// go on from there.
class AnimationHelper {
 public:
  static void pauseLayer(pf::View& view);
  static void resumeLayer(pf::View& view);
};
