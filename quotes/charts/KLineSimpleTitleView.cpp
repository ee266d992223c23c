/*
 * Draws one row of three label and value pairs from the averages last passed to
 * updateTitleDateWithma5, which stores them and requests a redraw. The orientation given at
 * construction selects font size and column spacing at each drawing.
 */
#include "quotes/charts/KLineSimpleTitleView.h"

#include <string>

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Log.h"
#include "platform/ui/TextLayout.h"

KLineSimpleTitleView::KLineSimpleTitleView(const pf::Rect& frame, int32_t orientation)
    : pf::View(frame), orientation(orientation) {}

void KLineSimpleTitleView::updateTitleDateWithma5(float a5, float a10, float a20, float a30) {
  ma5 = a5;
  ma10 = a10;
  ma20 = a20;
  ma30 = a30;
  setNeedsDisplay();
}

void KLineSimpleTitleView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  const bool landscape = orientation == 2;
  const pf::Font font = pf::Font::boldSystemFont(landscape ? 12 : 11);
  const float step = landscape ? 95.333336f : 85.333336f;
  const float top = pf::measureText("MA5:", font).height / 2;
  struct Column {
    const char* label;
    float value;
    const char* colour;
  };
  const Column columns[] = {{"MA5:", ma5, "#FFC109"}, {"MA10:", ma10, "#D24DFF"}, {"MA20:", ma20, "#26C9FF"}};
  ctx.saveState();
  for (int i = 0; i < 3; ++i) {
    const Column& column = columns[i];
    // The first column is inset by 5; the others start at whole multiples of step, so 85.33 and
    // 170.67 outside landscape.
    const float x = i == 0 ? 5.0f : step * static_cast<float>(i);
    ctx.setFillColor(TradeCommonUtil::stringToColor(column.colour).value_or(pf::Color::black()));
    const pf::Size label = ctx.drawText(column.label, {x, top}, font);
    // Zero, negative and NaN averages fail this test and show dashes.
    const std::string value = column.value > 0 ? pf::format("%.2f", static_cast<double>(column.value)) : " --";
    ctx.drawText(value, {x + label.width + 2, top}, font);
  }
  ctx.restoreState();
}
