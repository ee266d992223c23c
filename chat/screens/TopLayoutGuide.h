#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

// How far a screen's content starts below the top of its view: the bottom
// of the navigation bar it runs under, 0 without a visible bar.
inline float topLayoutGuideLength(const pf::ViewController& screen) {
  auto nav = screen.navigationController();
  if (!nav || nav->isNavigationBarHidden()) return 0;
  const pf::Rect bar = nav->navigationBar()->frame();
  return bar.origin.y + bar.size.height;
}
