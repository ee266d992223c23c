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
  setNeedsDisplay();
}

std::string TimeLineSimpleNoticeView::timeText(int32_t minuteOfDay) {
  const int32_t minutes = minuteOfDay % 60;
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

  auto priceColor = [this](float value) {
    return originP <= value ? ColorHelper::getStkUpperTextColor() : ColorHelper::getStkLowTextColor();
  };
  const float change = originP == 0 ? 0 : (curP - originP) / originP * 100;
  const struct {
    std::string text;
    pf::Color color;
  } values[] = {
      {timeText(curTime), pf::Color::black()},
      {QuoteText::orNoValue(curP, StringHelper::formatFloatToShortStr), priceColor(curP)},
      {QuoteText::orNoValue(avePrice, StringHelper::formatFloatToShortStr), priceColor(avePrice)},
      {QuoteText::format("%.2f", change), priceColor(curP)},
      {QuoteText::orNoValue(vol, StringHelper::formatFloatToShortStr), pf::Color::black()},
  };
  for (int i = 0; i < 5; ++i) {
    const pf::Size size = pf::measureText(values[i].text, font);
    ctx.setFillColor(values[i].color);
    ctx.drawText(values[i].text, pf::Point{width - size.width, row / 2 + i * row}, font);
  }
}
