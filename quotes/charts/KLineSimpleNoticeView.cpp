/*
 * Draws a hint box of eight rows, each with a white caption at the left and a value ending at the
 * right edge. updateItemDate stores one bar's figures and asks for a redraw; drawRect later turns
 * the stored fields into text, so formatting and colours are worked out afresh at each drawing.
 * The value sits half a row below its caption, which lets both use the full width of a narrow box.
 */
#include "quotes/charts/KLineSimpleNoticeView.h"

#include <array>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextLayout.h"
#include "widgets/QuoteText.h"

void KLineSimpleNoticeView::updateItemDate(std::string d, float s, float e, float h, float l, float v, float p) {
  date = std::move(d);
  startP = s;
  endP = e;
  highP = h;
  lowP = l;
  vol = v;
  pri = p;
  setNeedsDisplay();
}

void KLineSimpleNoticeView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  const pf::Font font = pf::Font::boldSystemFont(10);
  const float width = bounds().width();
  const float row = bounds().height() / 8;
  static constexpr std::array<const char*, 8> labels = {"时间", "开盘",   "最高",   "最低",
                                                        "收盘", "成交量", "成交额", "涨幅"};

  ctx.saveState();
  ctx.setFillColor(pf::Color::white());
  for (size_t i = 0; i < labels.size(); ++i) ctx.drawText(labels[i], {5, row * static_cast<float>(i)}, font);

  // Equal prices count as rising, so an unchanged bar takes the upper colour; the negated test
  // also sends NaN there.
  const bool rising = !(startP > endP);
  const pf::Color priceColour = rising ? ColorHelper::getStkUpperTextColor() : ColorHelper::getStkLowTextColor();
  const pf::Color black = pf::Color::black();
  // Year's last two digits, month and day; a date too short for that shows
  // nothing rather than reading before its start.
  const std::string shortDate = pf::text::length(date) > 2 ? pf::text::substr(date, 2) : std::string();
  // Both prices must be positive, which also keeps a zero open out of the division. From 10 to
  // 10.5 gives 0.5 / 10 * 100, shown as 5.00%.
  const std::string change =
      startP > 0 && endP > 0 ? QuoteText::format("%.2f%%", (endP - startP) / startP * 100.0f) : QuoteText::kNoValue;
  const std::array<std::pair<std::string, pf::Color>, 8> values = {{
      {shortDate, black},
      {QuoteText::orNoValue(startP, StringHelper::formatFloatToShortStr), priceColour},
      {QuoteText::orNoValue(highP, StringHelper::formatFloatToShortStr), priceColour},
      {QuoteText::orNoValue(lowP, StringHelper::formatFloatToShortStr), priceColour},
      {QuoteText::orNoValue(endP, StringHelper::formatFloatToShortStr), priceColour},
      {QuoteText::orNoValue(vol, StringHelper::formatFloatToShortStr), black},
      {QuoteText::orNoValue(pri, StringHelper::formatFloatToShortStr), black},
      {change, priceColour},
  }};
  for (size_t i = 0; i < values.size(); ++i) {
    const auto& [text, colour] = values[i];
    ctx.setFillColor(colour);
    // The text is measured in the font it is drawn with; otherwise it would not end at the right
    // edge.
    const float w = pf::measureText(text, font).width;
    ctx.drawText(text, {width - w, row * (static_cast<float>(i) + 0.5f)}, font);
  }
  ctx.restoreState();
}
