#pragma once

// Test support of the chart panels: a falling series whose lowest bar is
// the newest (the low mark then stands at the right end, under the panels'
// buttons) with volumes large enough for long legends, and the texts the
// K-line chart draws.
#include <string>
#include <vector>

#include "platform/ui/RecordingContext.h"
#include "quotes/charts/KLineChartTestBars.h"
#include "quotes/screens/PriceChartPanelBase.h"

namespace panel_test {

inline std::vector<KLineSimpleItem> fallingBars(int count) {
  std::vector<KLineSimpleItem> out;
  for (int i = 0; i < count; ++i) {
    const float base = 20.0f - 0.1f * static_cast<float>(i);
    out.push_back(KLineSimpleItem::initWithD(kline_test::dateOf(i), base + 0.2f, base, base + 0.3f, base - 0.3f,
                                             9.87654e9f + 1.0e7f * static_cast<float>(i), base, base, base, base,
                                             1.0e11f));
  }
  return out;
}

// A series rising to its highest high at the newest bar: the high mark
// stands at the right end of the price pane's top, under the rights button.
inline std::vector<KLineSimpleItem> risingBars(int count) {
  std::vector<KLineSimpleItem> out;
  for (int i = 0; i < count; ++i) {
    const float base = 9.0f + 0.1f * static_cast<float>(i);
    out.push_back(KLineSimpleItem::initWithD(kline_test::dateOf(i), base, base + 0.2f, base + 0.29f, base - 0.3f,
                                             1.0e6f, base, base, base, base, 1.0e8f));
  }
  return out;
}

struct DrawnText {
  std::string text;
  pf::Rect rect;  // in the panel's co-ordinates
};

// What the K-line chart draws as text, where it lands on the panel.
inline std::vector<DrawnText> kLineTexts(PriceChartPanelBase& panel) {
  pf::RecordingContext ctx;
  const auto& chart = panel.kChart();
  chart->drawRect(ctx, chart->bounds());
  std::vector<DrawnText> out;
  for (const pf::DrawOp& op : ctx.ops()) {
    if (op.kind != pf::DrawOp::Kind::Text || op.text.empty()) continue;
    out.push_back({op.text, chart->convertRect({op.textRect.origin, op.textSize}, &panel)});
  }
  return out;
}

}  // namespace panel_test
