/*
 * Keeps one minute's figures and paints them as five rows of label and value. updateItem stores
 * the figures and requests a redraw; drawRect reads them back from the fields, choosing text and
 * colour for each row as it paints.
 */
#include "quotes/charts/TimeLineSimpleNoticeView.h"

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Log.h"
#include "platform/ui/TextLayout.h"
#include "widgets/QuoteText.h"

void TimeLineSimpleNoticeView::updateItem(int32_t curMinute, float curPrice, float total, float ave, float volume,
                                          float origin) {
  curTime = curMinute;
  curP = curPrice;
  totalPrice = total;
  avePrice = ave;
  vol = volume;
  originP = origin;
  // The fields are public, but assigning them directly does not request this redraw.
  setNeedsDisplay();
}

std::string TimeLineSimpleNoticeView::timeText(int32_t minuteOfDay) {
  const int32_t minutes = minuteOfDay % 60;
  // 545 gives 9 and 5, padded to "9:05". A negative remainder is left unpadded.
  return minutes >= 0 && minutes < 10 ? pf::format("%d:0%d", minuteOfDay / 60, minutes)
                                      : pf::format("%d:%d", minuteOfDay / 60, minutes);
}

void TimeLineSimpleNoticeView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  const pf::Font font = pf::Font::boldSystemFont(12);
  const float width = bounds().size.width;
  const float row = bounds().size.height / 5;

  ctx.setFillColor(TradeCommonUtil::stringToColor("#415F9B").value_or(TradeCommonUtil::fallbackColor()));
  const char* labels[] = {"时间", "现价", "均价", "涨幅", "分时量"};
  for (int i = 0; i < 5; ++i) ctx.drawText(labels[i], pf::Point{5, i * row}, font);

  // A price of 0 is none (a record the feed sent without one), and without
  // a previous close there is no change: "--" in black, not 0.00 in red.
  auto had = [](float price) { return price > 0; };
  // The average is coloured against the previous close too, and a value equal to it takes the
  // upper colour.
  auto priceColor = [this, &had](float value) {
    if (!had(value)) return pf::Color::black();
    return originP <= value ? ColorHelper::getStkUpperTextColor() : ColorHelper::getStkLowTextColor();
  };
  auto priceText = [&had](float price) {
    return had(price) ? StringHelper::formatFloatToShortStr(price) : std::string(QuoteText::kNoValue);
  };
  // originP is the divisor below, and a missing price would otherwise read as -100.00. With 10.5
  // against 10 the row shows 5.00.
  const bool hasChange = had(curP) && had(originP);
  // Rows pair with labels by index, so both lists must keep the same order.
  const struct {
    std::string text;
    pf::Color color;
  } values[] = {
      {timeText(curTime), pf::Color::black()},
      {priceText(curP), priceColor(curP)},
      {priceText(avePrice), priceColor(avePrice)},
      {hasChange ? QuoteText::format("%.2f", (curP - originP) / originP * 100) : std::string(QuoteText::kNoValue),
       hasChange ? priceColor(curP) : pf::Color::black()},
      {QuoteText::orNoValue(vol, StringHelper::formatFloatToShortStr), pf::Color::black()},
  };
  for (int i = 0; i < 5; ++i) {
    // The width, measured in the drawing font, right-aligns the value. It sits half a row below
    // its label: at height 100, the second label is at y 20 and its value at 30.
    const pf::Size size = pf::measureText(values[i].text, font);
    ctx.setFillColor(values[i].color);
    ctx.drawText(values[i].text, pf::Point{width - size.width, row / 2 + i * row}, font);
  }
}
