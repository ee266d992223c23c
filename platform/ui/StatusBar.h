#pragma once

#include "platform/ui/GraphicsContext.h"

namespace pf {

// The status bar: hidden or shown, its style, and how it looks. Screens lay
// themselves out around its height; the application object changes it;
// windows the application shows draw it over their top 20 points in
// snapshots while it is shown.
class StatusBar {
 public:
  // Default: dark content on a light bar; LightContent: light content on a
  // dark bar.
  enum class Style { Default = 0, LightContent = 1 };
  enum class Animation { None, Fade, Slide };

  static constexpr float kHeight = 20;

  static bool isHidden();
  static void setHidden(bool hidden, Animation animation = Animation::None);
  static Style style();
  static void setStyle(Style style);
  // kHeight while shown, 0 while hidden.
  static float height();
  // Back to shown and the default style (tests).
  static void reset();

  // Draws the bar across the top of `width` points in the current style:
  // the signal glyph on the left, the time ("HH:MM" in the process time
  // zone, from the run loop's clock) in the middle, the battery glyph on
  // the right. Draws nothing while hidden. Drawn on the main thread, it has
  // the main run loop turn once more when the minute it shows ends, or 3 s
  // later where that comes first (the device's clock may have been set
  // forward or back meanwhile), so that whoever shows it draws it again at
  // the end of that turn (the desktop window) on a screen where nothing
  // else changes.
  static void draw(GraphicsContext& ctx, float width);
};

}  // namespace pf
