#pragma once

#include <optional>

#include "platform/ui/NavigationBar.h"

// A navigation bar painted in the house red with a coloured strip laid over
// the status bar above it (tag 99900), kept one however often it lays out.
class Navbar : public pf::NavigationBar {
 public:
  static constexpr int kStripTag = 99900;

  explicit Navbar(const pf::Rect& frame = pf::Rect{0, 20, 320, kHeight});

  const std::optional<pf::Color>& stateBarColor() const { return stateBarColor_; }
  // Kept; an existing strip keeps its colour.
  void setStateBarColor(std::optional<pf::Color> color);
  const std::optional<int>& stateBarStyle() const { return stateBarStyle_; }
  void setCusBarStyele(int style);
  // The house red strip and bar style 2.
  void setDefault();

  void layoutSubviews() override;

 private:
  // Bar style, the status-bar strip, opaque with a clear tint.
  void applyLook();

  std::optional<pf::Color> stateBarColor_;
  std::optional<int> stateBarStyle_;
};
