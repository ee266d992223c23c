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

// The average legend over the K-line chart as drawn.
inline std::vector<std::string> legendTexts(PriceChartPanelBase& panel) {
  pf::RecordingContext ctx;
  const auto& title = panel.kChart()->titleView;
  title->drawRect(ctx, title->bounds());
  return ctx.texts();
}

inline bool arrowsShown(const PriceChartPanelBase& panel) {
  return !panel.volLeftBut()->isHidden() && !panel.volRightBut()->isHidden();
}

// The month bars shown, then the day tab whose reply had no readable bars:
// the chart says "暂无数据" under the legend of a first visit (`fresh`, a
// panel that never had bars, on its day tab), with both arrows, as on every
// K-line tab; the day bars, once they come, show under them.
inline void checkAnEmptyDayTabAfterTheMonth(PriceChartPanelBase& panel, PriceChartPanelBase& fresh, int32_t dayTab,
                                            int32_t monthTab) {
  fresh.selectTimeAndKline(dayTab);
  const std::vector<std::string> firstVisit = legendTexts(fresh);
  ASSERT_EQ(firstVisit.size(), 6u);
  EXPECT_EQ(firstVisit[1], " --");
  EXPECT_TRUE(arrowsShown(fresh));

  panel.kChartUpdateItems(kline_test::bars(40), "30");
  panel.selectTimeAndKline(monthTab);
  const std::vector<std::string> month = legendTexts(panel);
  ASSERT_EQ(month.size(), 6u);
  EXPECT_EQ(month[1], "14.00");  // MA5 of the newest month bar
  EXPECT_TRUE(arrowsShown(panel));

  panel.kChartUpdateItems({}, "1");
  panel.selectTimeAndKline(dayTab);
  EXPECT_EQ(legendTexts(panel), firstVisit);
  EXPECT_TRUE(arrowsShown(panel));
  pf::RecordingContext ctx;
  panel.kChart()->drawRect(ctx, panel.kChart()->bounds());
  EXPECT_TRUE(ctx.findText("暂无数据"));

  panel.kChartUpdateItems(kline_test::bars(30), "1");
  const std::vector<std::string> day = legendTexts(panel);
  ASSERT_EQ(day.size(), 6u);
  EXPECT_EQ(day[1], "13.00");  // MA5 of the newest day bar
  EXPECT_TRUE(arrowsShown(panel));
}

}  // namespace panel_test
