#pragma once

#include "platform/ui/View.h"

// A fixed grid of thin light-blue lines (five rows 45 apart over 640
// points, fifteen columns 45 apart over 216), whatever the view's size.
class ScrollViewWithLine : public pf::View {
 public:
  using pf::View::View;
  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
};
