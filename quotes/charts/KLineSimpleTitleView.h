#pragma once

#include <cstdint>

#include "platform/ui/View.h"

// The moving-average row at the top of the K-line chart: MA5, MA10 and MA20
// of the bar the chart points at. MA30 is kept but not shown.
class KLineSimpleTitleView : public pf::View {
 public:
  // `orientation` is the chart's layout mode; 2 (landscape) uses a larger
  // font and wider columns.
  KLineSimpleTitleView(const pf::Rect& frame, int32_t orientation);

  void updateTitleDateWithma5(float ma5, float ma10, float ma20, float ma30);

  float ma5 = 0;
  float ma10 = 0;
  float ma20 = 0;
  float ma30 = 0;
  int32_t orientation = 0;

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
};
