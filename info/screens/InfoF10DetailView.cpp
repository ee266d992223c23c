/*
 * Draws the title, time and rule directly and leaves the section's text to a text view, which is
 * made at construction but joins the view only once there is text. Drawing, showing the text and
 * showing the prompt each call measureHeader first, so each works from the current title, time and
 * width.
 */
#include "info/screens/InfoF10DetailView.h"

#include "Classes/AppEgine/Core/Other/TextTrim.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/ui/TextLayout.h"

InfoF10DetailView::InfoF10DetailView(const pf::Rect& frame) : pf::View(frame) { initwithInfo(); }

void InfoF10DetailView::initwithInfo() {
  setBackgroundColor(pf::Color::white());
  textView_ = std::make_shared<pf::TextView>(bounds());
  textView_->setAccessibilityIdentifier("f10.detail.body");
}

void InfoF10DetailView::initWithTitle(const std::string& title, const std::string& time) {
  titleName_ = title;
  infoTime_ = time;
  measureHeader();
  setNeedsDisplay();
}

// Stacks the header downwards from a 10 point margin. With a title 24 high and a time 16 high, the
// time starts at 44, the rule lies at 24 + 20 + 16 + 10 = 70 and the body begins at 80. The huge
// height limit lets a long title wrap to as many lines as it needs.
void InfoF10DetailView::measureHeader() {
  const float w = bounds().size.width;
  titleHeight_ = pf::measureText(titleName_, titleFont_, pf::Size{w - 20, 1e6f}, pf::LineBreakMode::WordWrap).height;
  timeHeight_ = pf::measureText(infoTime_, timeFont_).height;
  ruleY_ = titleHeight_ + 20 + timeHeight_ + 10;
  contentPoint_ = {10, titleHeight_ + 20 + timeHeight_ + 20};
}

void InfoF10DetailView::drawRect(pf::GraphicsContext& ctx, const pf::Rect&) { drawDetailRect(ctx); }

void InfoF10DetailView::drawDetailRect(pf::GraphicsContext& ctx) {
  measureHeader();
  const float w = bounds().size.width;
  // Saved and restored so that the colours and line width set here don't leak into later drawing.
  ctx.saveState();
  ctx.setColor(TradeCommonUtil::stringToColor("#454545").value_or(pf::Color::black()));
  ctx.drawText(titleName_, pf::Rect{10, 10, w - 20, titleHeight_}, titleFont_, pf::LineBreakMode::WordWrap);
  ctx.setColor(TradeCommonUtil::stringToColor("#B0B0B0").value_or(pf::Color::gray()));
  ctx.drawText(infoTime_, pf::Point{10, titleHeight_ + 20}, timeFont_);
  ctx.setStrokeColor(pf::Color::black());
  ctx.setLineWidth(0.5f);
  ctx.beginPath();
  ctx.moveTo(0, ruleY_);
  ctx.lineTo(w, ruleY_);
  ctx.strokePath();
  ctx.restoreState();
}

bool InfoF10DetailView::receiveTableDatasource(const std::vector<InfoDetailBeans>& list) {
  if (list.empty()) return false;
  infoDetail_ = list.front();
  // A missing text counts as blank. The text view is taken out so that the place is free for the
  // prompt, which the caller picks by the false result.
  if (TextTrim::isBlank(infoDetail_->content.value_or(""))) {
    textView_->removeFromSuperview();
    return false;
  }
  showContent();
  return true;
}

// Needs a bean from receiveTableDatasource and does nothing without one. Each call goes back to
// the small font, whatever changeFont chose before.
void InfoF10DetailView::showContent() {
  if (!infoDetail_) return;
  measureHeader();
  const pf::Rect b = bounds();
  // Within the view, so the end of a long text can be scrolled to.
  textView_->setFrame({contentPoint_.x, contentPoint_.y, b.size.width - 20, b.size.height - contentPoint_.y});
  textView_->setText(infoDetail_->content.value_or(""));
  textView_->setEditable(false);
  textView_->setUserInteractionEnabled(true);
  textView_->setScrollEnabled(true);
  textView_->setTextAlignment(pf::TextAlignment::Left);
  textView_->setTextColor(pf::Color::black());
  textView_->setFont(smallFont_);
  addSubview(textView_);
}

void InfoF10DetailView::showPromptingWithisLoadingData(bool loading, bool loadFail, bool noData) {
  measureHeader();
  // The prompt starts at the height where the body would.
  prompt_.show(*this, contentPoint_.y, loading, loadFail, noData);
}

void InfoF10DetailView::changeFont(int size) { textView_->setFont(size == 1 ? bigFont_ : smallFont_); }
