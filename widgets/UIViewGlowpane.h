#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"

// Progress HUDs on any view: one activity HUD (a spinner with an optional
// text) and timed notices (a text, or an image with a text) that hide
// themselves.
//
// The activity HUD is the view's last attached HUD in spinner mode; the
// activity operations act on it only, so a notice shown after it neither
// hides in its place nor is shown for it. It is removed from the view once
// hidden. Notices stay attached, hidden, after their time.
class UIViewGlowpane {
 public:
  // The view's activity HUD, shown (again) if it is hidden or fading out,
  // or a new one, attached and shown with animation. Null for no view.
  static std::shared_ptr<pf::ProgressHUD> showActivity(const std::shared_ptr<pf::View>& view);
  // The same, with the HUD's text set.
  static std::shared_ptr<pf::ProgressHUD> showActivityWithText(const std::shared_ptr<pf::View>& view,
                                                               const std::string& text);
  // Hides the view's activity HUD, animated; nothing when it has none.
  static void hideActivity(const std::shared_ptr<pf::View>& view);
  // A new text-only notice, hidden (animated) after `seconds`.
  static std::shared_ptr<pf::ProgressHUD> showTextNoActivity(const std::shared_ptr<pf::View>& view,
                                                             const std::string& text, float seconds);
  // A new notice of the image above the text, hidden after `seconds`.
  static std::shared_ptr<pf::ProgressHUD> showText(const std::shared_ptr<pf::View>& view, const std::string& text,
                                                   pf::ImagePtr image, float seconds);
  // The same with the bundle image of that name.
  static std::shared_ptr<pf::ProgressHUD> showText(const std::shared_ptr<pf::View>& view, const std::string& text,
                                                   const std::string& imageName, float seconds);

  // The view's activity HUD, or null.
  static std::shared_ptr<pf::ProgressHUD> activityHUD(const std::shared_ptr<pf::View>& view);
};
