#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "widgets/NavBarButtonItem.h"

// One-call set-up of a screen's navigation item: a white bold title, image
// or titled buttons on either side with a fixed gap to the bar's edge, a
// back button, two image buttons side by side, or a spinner on the right.
class UINavigationItemCustomBarButtonItem {
 public:
  static constexpr int kTitleLabelTag = 99901;
  static constexpr int kTitleImageTag = 99902;

  static void setNewTitle(pf::NavigationItem& item, const std::string& title);
  static void setNewTitleImage(pf::NavigationItem& item, const pf::ImagePtr& image);

  static void setLeftItemWithTarget(pf::NavigationItem& item, widgets::Action action, const std::string& title);
  static void setLeftItemWithTargetImage(pf::NavigationItem& item, widgets::Action action, const std::string& image);
  static void setLeftItemWithButtonItem(pf::NavigationItem& item, const NavBarButtonItem& button);
  static void setRightItemWithTarget(pf::NavigationItem& item, widgets::Action action, const std::string& title);
  static void setRightItemWithTargetImage(pf::NavigationItem& item, widgets::Action action, const std::string& image);
  static void setRightItemWithButtonItem(pf::NavigationItem& item, const NavBarButtonItem& button);
  // A back item titled "返回", or with the given title.
  static void setBackItemWithTarget(pf::NavigationItem& item, widgets::Action action);
  static void setBackItemWithTarget(pf::NavigationItem& item, widgets::Action action, const std::string& title);

  // [fixed gap, 20 × 20 image button]; the gap is outermost on its side.
  static void setLeftItemWithTarget(pf::NavigationItem& item, widgets::Action action, const std::string& image,
                                    float space);
  static void setRightItemWithTarget(pf::NavigationItem& item, widgets::Action action, const std::string& image,
                                     float space);
  static std::vector<std::shared_ptr<pf::BarButtonItem>> getNavButton(widgets::Action action, const std::string& image,
                                                                      float space);
  // [fixed gap, a white spinner that keeps showing when stopped].
  static void setRightItemWithLoadingSpace(pf::NavigationItem& item, float space);
  // From the bar's right edge: gap, button 2 (20 × 20), gap, button 1 (22 × 22).
  static void setRightTwoItemsWithTarget(pf::NavigationItem& item, widgets::Action action1, widgets::Action action2,
                                         const std::string& image1, const std::string& image2, float space);
  static std::vector<std::shared_ptr<pf::BarButtonItem>> getNavButtonWithTwo(widgets::Action action1,
                                                                             widgets::Action action2,
                                                                             const std::string& image1,
                                                                             const std::string& image2, float space);

  // The gap a fixed space gets: 10 more below system version "7.0".
  static float fixedGap(float space);
};
