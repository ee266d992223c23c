/*
 * Keeps one bar's values and paints them as a column of text; updateItemDate stores them and
 * requests the redraw in which drawRect reads them.
 */
#include "quotes/charts/KLineNoticeView.h"

#include <cstdio>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextLayout.h"

KLineNoticeView::KLineNoticeView(const pf::Rect& frame) : pf::View(frame) {}

void KLineNoticeView::updateItemDate(std::string date, float startP, float endP, float highP, float lowP, float vol) {
  date_ = std::move(date);
  startP_ = startP;
  endP_ = endP;
  highP_ = highP;
  lowP_ = lowP;
  vol_ = vol;
  setNeedsDisplay();
}

void KLineNoticeView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  // The flag is set even when the image is not found, so the lookup runs once per view.
  if (!isSetBg_) {
    if (auto bg = ImageHelper::localImage("hq_chart_notice_bg.png")) {
      setBackgroundColor(pf::Color::patternImage(bg->stretchable(30, 30)));
    }
    isSetBg_ = true;
  }
  const pf::Font font = pf::Font::systemFont(11);
  ctx.saveState();
  ctx.setFillColor(pf::Color::white());
  float y = 3;
  auto line = [&](const std::string& text) { y += ctx.drawText(text, pf::Point{10, y}, font).height; };
  // "2024-01-02 09:30" splits into "2024-01-02" and " 09:30"; exactly 10 characters stay on one
  // line.
  if (pf::text::length(date_) > 10) {
    line("时:" + pf::text::substr(date_, 0, 10));
    line(pf::text::substr(date_, 10));
    y += 2;
  } else {
    line("时:" + date_);
  }
  const std::pair<const char*, float> values[] = {
      {"开:%g", startP_}, {"收:%g", endP_}, {"高:%g", highP_}, {"低:%g", lowP_}, {"量:%g", vol_}};
  for (const auto& [format, value] : values) {
    char buf[64];
    // %g keeps six significant digits and drops trailing zeros: 10.50 reads "10.5", a volume of
    // 1234567 reads "1.23457e+06".
    std::snprintf(buf, sizeof buf, format, static_cast<double>(value));
    line(buf);
  }
  ctx.restoreState();
}
