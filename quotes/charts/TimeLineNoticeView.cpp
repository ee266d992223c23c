/*
 * Keeps one minute's figures and paints them as five lines of white text, each set below the last
 * by its drawn height plus 2. Storing new figures only asks for a redraw, and the background is
 * prepared at the first drawing.
 */
#include "quotes/charts/TimeLineNoticeView.h"

#include <cstdio>
#include <string>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/ui/TextLayout.h"

TimeLineNoticeView::TimeLineNoticeView(const pf::Rect& frame) : pf::View(frame) {}

void TimeLineNoticeView::updateItem(int32_t curTime, float curPrice, float totalPrice, float avePrice, float vol) {
  curTime_ = curTime;
  curP_ = curPrice;
  totalPrice_ = totalPrice;
  avePrice_ = avePrice;
  vol_ = vol;
  setNeedsDisplay();
}

void TimeLineNoticeView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  if (!isSetBg_) {
    if (auto bg = ImageHelper::localImage("hq_chart_notice_bg.png")) {
      setBackgroundColor(pf::Color::patternImage(bg->stretchable(30, 30)));
    }
    // Set even when the image was not found, so the lookup is made once per box.
    isSetBg_ = true;
  }
  char lines[5][96];
  // Neither part is padded: minute 605 gives 605 / 60 = 10 and 605 % 60 = 5, written 10:5.
  std::snprintf(lines[0], sizeof lines[0], "时  间:%d:%d", curTime_ / 60, curTime_ % 60);
  std::snprintf(lines[1], sizeof lines[1], "价  格:%.2f", static_cast<double>(curP_));
  std::snprintf(lines[2], sizeof lines[2], "成交额:%.2f万", static_cast<double>(totalPrice_ / 10000));
  std::snprintf(lines[3], sizeof lines[3], "均  价:%.2f", static_cast<double>(avePrice_));
  std::snprintf(lines[4], sizeof lines[4], "交易量:%g", static_cast<double>(vol_));
  const pf::Font font = pf::Font::systemFont(11);
  ctx.saveState();
  ctx.setFillColor(pf::Color::white());
  float y = 6;
  for (const char* line : lines) {
    y += ctx.drawText(line, pf::Point{10, y}, font).height + 2;
  }
  ctx.restoreState();
}
