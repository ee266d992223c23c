/*
 * Draws an article's headline, time and rule, and puts its stripped text into a text view below
 * them. The heights all come from measureHeader, which the drawing, the layout and the prompt
 * rerun before they use them, so the parts stay aligned when title or width changes. A reply
 * enters through receiveTableDatasource, which either attaches the text view through showContent
 * or reports that there is nothing to read, leaving the caller to choose the prompt.
 */
#include "info/screens/InfoNewsDetailView.h"

#include "Classes/AppEgine/Core/Other/TextTrim.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "info/screens/HtmlParagraphs.h"
#include "platform/ui/TextLayout.h"

InfoNewsDetailView::InfoNewsDetailView(const pf::Rect& frame) : pf::View(frame) {
  setBackgroundColor(pf::Color::white());
  textView_ = std::make_shared<pf::TextView>(pf::Rect{0, 0, frame.size.width, frame.size.height - 180});
  textView_->setAccessibilityIdentifier("info.detail.body");
  measureHeader();
}

void InfoNewsDetailView::initWithTitle(const std::string& title, const std::string& time) {
  titleName_ = title;
  infoTime_ = time;
  measureHeader();
  setNeedsDisplay();
}

void InfoNewsDetailView::measureHeader() {
  const float w = bounds().size.width;
  // The height of 1e6 stands for no limit, so a long headline wraps within the 10-point margins
  // and is measured whole.
  titleHeight_ = pf::measureText(titleName_, titleFont_, pf::Size{w - 20, 1e6f}, pf::LineBreakMode::WordWrap).height;
  timeHeight_ = pf::measureText(infoTime_, timeFont_).height;
  // With a title 24 high and a time 16 high the rule sits at 24 + 65 + 10 + 16 + 10 = 125, and the
  // body starts at 135, 10 points below it.
  ruleY_ = titleHeight_ + kHeaderTop + 10 + timeHeight_ + 10;
  contentPoint_ = {10, titleHeight_ + kHeaderTop + 10 + timeHeight_ + 20};
}

void InfoNewsDetailView::drawRect(pf::GraphicsContext& ctx, const pf::Rect&) { drawDetailRect(ctx); }

void InfoNewsDetailView::drawDetailRect(pf::GraphicsContext& ctx) {
  measureHeader();
  const float w = bounds().size.width;
  ctx.saveState();
  ctx.setColor(TradeCommonUtil::stringToColor("#454545").value_or(pf::Color::black()));
  ctx.drawText(titleName_, pf::Rect{10, kHeaderTop, w - 20, titleHeight_}, titleFont_, pf::LineBreakMode::WordWrap);
  ctx.setColor(TradeCommonUtil::stringToColor("#B0B0B0").value_or(pf::Color::gray()));
  ctx.drawText(infoTime_, pf::Point{10, titleHeight_ + kHeaderTop + 10}, timeFont_);
  ctx.restoreState();
  ctx.saveState();
  ctx.setStrokeColor(pf::Color::black());
  ctx.setLineWidth(0.5f);
  ctx.beginPath();
  ctx.moveTo(0, ruleY_);
  ctx.lineTo(w, ruleY_);
  ctx.strokePath();
  ctx.restoreState();
}

void InfoNewsDetailView::layoutSubviews() {
  measureHeader();
  // A detached text view needs no frame here, since showContent sets one when it attaches the
  // view.
  if (textView_->superview()) {
    const pf::Rect b = bounds();
    textView_->setFrame({contentPoint_.x, contentPoint_.y, b.size.width - 20, b.size.height - contentPoint_.y});
  }
}

bool InfoNewsDetailView::receiveTableDatasource(const std::vector<InfoDetailBeans>& list) {
  if (list.empty()) return false;
  infoDetail_ = list.front();
  // The test runs on the stripped text, so markup that holds no words counts as no article, and a
  // body shown earlier is taken away.
  if (TextTrim::isBlank(bodyText(infoDetail_->content.value_or("")))) {
    textView_->removeFromSuperview();
    return false;
  }
  showContent();
  return true;
}

std::string InfoNewsDetailView::bodyText(std::string_view html) {
  // The text view breaks the lines; breaking them here by a count of
  // characters left one-character lines and indents inside lines.
  std::string body;
  for (const auto& paragraph : htmlParagraphs(html)) {
    // The break goes between paragraphs only, so "a" and "b" give "    a\n    b" with no empty
    // line at either end.
    if (!body.empty()) body += '\n';
    const bool indented = paragraph.starts_with(" ") || paragraph.starts_with("\t") || paragraph.starts_with("　");
    body += indented ? paragraph : "    " + paragraph;
  }
  return body;
}

void InfoNewsDetailView::showContent() {
  if (!infoDetail_) return;
  const pf::Rect b = bounds();
  textView_->setFrame({contentPoint_.x, contentPoint_.y, b.size.width - 20, b.size.height - contentPoint_.y});
  textView_->setText(bodyText(infoDetail_->content.value_or("")));
  textView_->setEditable(false);
  textView_->setUserInteractionEnabled(true);
  textView_->setScrollEnabled(true);
  textView_->setTextAlignment(pf::TextAlignment::Left);
  textView_->setTextColor(pf::Color::black());
  textView_->setFont(smallFont_);
  addSubview(textView_);
}

void InfoNewsDetailView::showPromptingWithisLoadingData(bool loading, bool loadFail, bool noData) {
  // The prompt is placed at contentPoint_.y, so the header must be measured first.
  measureHeader();
  prompt_.show(*this, contentPoint_.y, loading, loadFail, noData);
}

void InfoNewsDetailView::changeFont(int size) { textView_->setFont(size == 1 ? bigFont_ : smallFont_); }
