/*
 * Answers the orientation queries with portrait alone, as the orientation value 1 or as a mask.
 */
#pragma once

#include "platform/ui/NavigationController.h"

// A navigation controller fixed to portrait.
class MyNavigationViewController : public pf::NavigationController {
 public:
  using pf::NavigationController::NavigationController;

  bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation == 1; }
  bool shouldAutorotate() const override { return false; }
  // This is a mask, in which bit n stands for orientation n: portrait, 1, becomes 1 << 1 = 2.
  unsigned supportedInterfaceOrientations() const override { return 2; }
  int preferredInterfaceOrientationForPresentation() const { return 1; }
};
