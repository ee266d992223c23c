#pragma once

namespace pf {

// The status bar's state: hidden or shown, and its text style. Nothing is
// drawn for it; screens lay themselves out around its height, and the
// application object changes it.
class StatusBar {
 public:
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
};

}  // namespace pf
