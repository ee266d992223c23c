/*
 * Draws one share issue by hand and handles the touch on its favourites button. updateTitleView
 * derives the row height and width from the bounds, and the drawing and the hit test both work
 * from these two values. Each redraw goes from the table to the captions to the values, and the
 * values are placed by caption widths measured in the step before. The favourite flag and the
 * button title are changed together, and a change of either shows after the next redraw.
 */
#include "quotes/screens/PriceNewShareTitleView.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Log.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Touch.h"
#include "quotes/data/_HQStockPool_.h"
#include "quotes/screens/PriceCellStyle.h"
#include "widgets/QuoteText.h"

std::shared_ptr<PriceNewShareTitleView> PriceNewShareTitleView::initWithFrame(
    const pf::Rect& frame, std::shared_ptr<_NewShareDate_info_> shareInfo,
    std::weak_ptr<PriceNewShareTitleView_Delegate> delegate) {
  auto view = std::make_shared<PriceNewShareTitleView>(frame);
  view->shareInfo_ = std::move(shareInfo);
  // The cell sizes are zero until this runs, so a view made by the constructor alone has no usable
  // layout.
  view->updateTitleView();
  view->delegate_ = std::move(delegate);
  // Without an issue, or when the pool has no such stock, the flag stays false and the button
  // offers to add.
  if (view->shareInfo_) {
    auto stock = _HQStockPool_::init()->getStockByStkCode(view->shareInfo_->stkCode(), view->shareInfo_->stkMarket());
    view->isAdd_ = stock && stock->isOnFocus();
  }
  view->butTitle_ = view->isAdd_ ? kRemoveTitle : kAddTitle;
  return view;
}

void PriceNewShareTitleView::updateTitleView() {
  // The 10 extra points make the last table line meet the bottom edge: a height of 350 gives rows
  // of 40, and 9 * 40 - 10 is 350 again. The value is worked out only here, so a new frame size
  // needs another call.
  cellHeight_ = (bounds().height() + 10) / 9;
  cellWidth_ = bounds().width();
  textFont_ = pf::Font::systemFont(15);
  setNeedsDisplay();
}

void PriceNewShareTitleView::receiveDataSourceWithShareInfo(std::shared_ptr<_NewShareDate_info_> shareInfo) {
  shareInfo_ = std::move(shareInfo);
  setNeedsDisplay();
}

// Drawing and hit testing share this rectangle, so the button reacts where it is seen. With a
// width of 320 and rows of 40 it starts at (224, 20).
pf::Rect PriceNewShareTitleView::buttonRect() const {
  return {0.7f * cellWidth_, 0.5f * cellHeight_, kButtonWidth, kButtonHeight};
}

float PriceNewShareTitleView::rowTextY(int k, float h) const {
  // Row k begins at k * cellHeight_ - 10, and the text is centred in it. With rows of 40, row 2
  // spans 70 to 110, so a text 18 high starts at 20 + 70 - 9 = 81.
  return cellHeight_ / 2 + (static_cast<float>(k) * cellHeight_ - 10) - h / 2;
}

void PriceNewShareTitleView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) {
  ctx.clearRect(dirty);
  // The table comes first because it fills the whole bounds with white and would cover any text
  // already drawn.
  drawTable(ctx);
  drawDate(ctx);
}

void PriceNewShareTitleView::drawTable(pf::GraphicsContext& ctx) {
  const float c = cellHeight_, w = cellWidth_;
  ctx.saveState();
  ctx.setFillColor(pf::Color::white());
  ctx.fillRect(bounds());
  ctx.setStrokeColor(PriceCellStyle::color("#DDE2EA"));
  ctx.setLineWidth(0.5f);
  ctx.setShouldAntialias(true);
  const float top = 2 * c - 10, bottom = 9 * c - 10;
  ctx.strokeRect({0, top, w, bottom - top});
  std::vector<pf::Point> lines;
  // Six inner lines part the seven rows; with rows of 40 they lie at 110, 150 and so on to 310,
  // inside a frame from 70 to 350.
  for (int k = 3; k <= 8; ++k) {
    const float y = static_cast<float>(k) * c - 10;
    lines.push_back({0, y});
    lines.push_back({w, y});
  }
  lines.push_back({w / 2, top});
  lines.push_back({w / 2, bottom});
  ctx.strokeLineSegments(lines);

  const pf::Rect button = buttonRect();
  ctx.setStrokeColor(PriceCellStyle::color("#D5DFFB"));
  ctx.beginPath();
  ctx.addRoundedRect(button, kButtonHeight / 2);
  ctx.strokePath();
  const pf::Font font = pf::Font::boldSystemFont(14);
  const pf::Size size = pf::measureText(butTitle_, font);
  ctx.setFillColor(PriceCellStyle::color("#007FFB"));
  ctx.drawText(butTitle_,
               {button.x() + (button.width() - size.width) / 2, button.y() + (button.height() - size.height) / 2},
               font);
  ctx.restoreState();
}

void PriceNewShareTitleView::drawDate(pf::GraphicsContext& ctx) {
  const float c = cellHeight_;
  ctx.saveState();
  const pf::Font bold = pf::Font::boldSystemFont(15);
  ctx.setFillColor(pf::Color::black());
  // The two caption sizes are kept as members because drawByData starts its values after them.
  code_size_ = pf::measureText("申购代码：", bold);
  ctx.drawText("申购代码：", {20, c / 2 - code_size_.height / 2}, bold);
  price_size_ = pf::measureText("发行价：", bold);
  ctx.drawText("发行价：", {20, c + c / 2 - price_size_.height / 2 - 12}, bold);

  static const char* const kCaptions[] = {
      "申购日期",         "市盈率",         "发行数量（万股）",    "上网发行数量（万股）",
      "募集资金（亿元）", "申购单位（股）", "个人申购上限（万股）"};
  ctx.setFillColor(pf::Color::gray());
  const float h = pf::measureText("申购日期", textFont_).height;
  for (int k = 2; k <= 8; ++k) ctx.drawText(kCaptions[k - 2], {10, rowTextY(k, h)}, textFont_);
  ctx.restoreState();
  drawByData(ctx);
}

void PriceNewShareTitleView::drawByData(pf::GraphicsContext& ctx) {
  // With no issue the table and captions stay on screen and just the values are left out.
  if (!shareInfo_) return;
  const _NewShareDate_info_& info = *shareInfo_;
  const float c = cellHeight_, w = cellWidth_;
  ctx.saveState();
  ctx.setFillColor(pf::Color::black());
  const pf::Font bold = pf::Font::boldSystemFont(15);
  const std::string code = info.stkCode();
  // The caption starts at 20, so adding 25 to its width leaves a gap of 5 points before the value.
  ctx.drawText(code, {code_size_.width + 25, c / 2 - pf::measureText(code, bold).height / 2}, bold);
  const std::string price = QuoteText::fixed(info.stkPrice(), 2);
  ctx.drawText(price, {price_size_.width + 25, c + c / 2 - pf::measureText(price, bold).height / 2 - 12}, bold);

  const std::string date = info.stkDate();
  // The order has to match kCaptions in drawDate, since both arrays are indexed by k - 2 for rows
  // 2 to 8.
  const std::string values[] = {
      date.empty() ? kNoValue : date,
      info.stkTTM() == 0 ? kNoValue : QuoteText::fixed(info.stkTTM(), 2),
      QuoteText::orNoValue(info.stkIssuevol(), StringHelper::formatFloatToShortStrGet_int),
      QuoteText::orNoValue(info.stkOnline_vol(), StringHelper::formatFloatToShortStrGet_int),
      QuoteText::orNoValue(info.stkRaise_funds(), StringHelper::formatFloatToShortStr),
      QuoteText::orNoValue(info.stkOnline_unit(), StringHelper::formatFloatToShortStrGet_int),
      QuoteText::orNoValue(info.stkMaxonline(), StringHelper::formatFloatToShortStrGet_int),
  };
  for (int k = 2; k <= 8; ++k) {
    const std::string& text = values[k - 2];
    const pf::Size size = pf::measureText(text, textFont_);
    // Subtracting the measured width aligns the text to the right, ending 10 points before the
    // edge.
    ctx.drawText(text, {w - size.width - 10, rowTextY(k, size.height)}, textFont_);
  }
  ctx.restoreState();
}

void PriceNewShareTitleView::touchesBegan(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  if (touches.empty() || !touches.front()) return;
  if (!buttonRect().contains(touches.front()->locationInView(this))) return;
  // The flag is flipped before the delegate is told, so the delegate receives the new state: true
  // after a press on the add title. The button changes even when the delegate is gone.
  isAdd_ = !isAdd_;
  butTitle_ = isAdd_ ? kRemoveTitle : kAddTitle;
  setNeedsDisplay();
  if (auto delegate = delegate_.lock()) delegate->addOptionalWithPriceData(shareInfo_, isAdd_);
}
