#include "quotes/screens/PriceH_NavigationTitleView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceTradeState.h"
#include "widgets/QuoteText.h"

std::shared_ptr<PriceH_NavigationTitleView> PriceH_NavigationTitleView::initWithFrame(
    const pf::Rect& frame, std::shared_ptr<_HQ_stock_info> priceInfo) {
  return std::make_shared<PriceH_NavigationTitleView>(frame, std::move(priceInfo));
}

PriceH_NavigationTitleView::PriceH_NavigationTitleView(const pf::Rect& frame, std::shared_ptr<_HQ_stock_info> priceInfo)
    : pf::View(frame), priceInfo_(priceInfo ? std::move(priceInfo) : std::make_shared<_HQ_stock_info>()) {
  setBackgroundColor(pf::Color::clear());
}

void PriceH_NavigationTitleView::updateH_NavgationData(std::shared_ptr<_HQ_stock_info> priceInfo) {
  if (!priceInfo) return;
  priceInfo_ = std::move(priceInfo);
  setNeedsDisplay();
}

void PriceH_NavigationTitleView::setFailure(std::string failure) {
  if (failure == failure_) return;
  failure_ = std::move(failure);
  setNeedsDisplay();
}

PriceH_NavigationTitleView::Texts PriceH_NavigationTitleView::textsFor(const _HQ_stock_info& s) {
  const float rate = s.changePer();
  // The title's own rule, not the portrait's: two decimals for the
  // two-decimal types (bonds "6" among them), three for the rest, at any
  // rate, so a flat 30.140 is not 30.14; a flat rate reads "0.000%".
  const int decimals = PriceCellStyle::isTwoDecimalType(s.type()) ? 2 : 3;
  Texts t;
  // No price is no quote (a stock opened from the search, whose own quote
  // has not come): nothing of it to show but "--", as the portrait does,
  // in the bar's plain white, as no rise, fall or flat day.
  if (!(s.curPri() > 0)) {
    t.price = t.change = t.rate = QuoteText::kNoValue;
    t.color = pf::Color::white();
    return t;
  }
  t.price = QuoteText::fixed(s.curPri(), decimals);
  t.change = QuoteText::fixed(s.change(), decimals);
  if (rate > 0) {
    if (QuoteText::has(s.change())) t.change = "+" + t.change;
    t.rate = QuoteText::format("+%.2f%%", rate);
    t.color = PriceCellStyle::color("#FF7575");
  } else if (rate < 0) {
    t.rate = QuoteText::format("%.2f%%", rate);
    t.color = PriceCellStyle::color("#6FFF6F");
  } else {
    t.rate = QuoteText::format("%.3f%%", rate);
    t.color = pf::Color::black();
  }
  // Before the first trade of the day there is no change yet.
  if (!priceHasTraded(s)) t.change = t.rate = QuoteText::kNoValue;
  return t;
}

void PriceH_NavigationTitleView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  ctx.saveState();
  // Every text centred on the middle of the 44-point bar, one after another;
  // above the middle while a failure takes the line under them.
  const bool failing = !failure_.empty();
  const pf::Font failureFont = pf::Font::systemFont(kFailureFontSize);
  const float failureTop = failing ? 44 - pf::measureText(failure_, failureFont).height : 44;
  const float middle = failureTop / 2;
  float x = 0;
  auto draw = [&](const std::string& text, const pf::Font& font, const pf::Color& colour, float gapAfter) {
    const pf::Size size = pf::measureText(text, font);
    ctx.setFillColor(colour);
    ctx.drawText(text, {x, middle - size.height / 2}, font);
    x += size.width + gapAfter;
  };
  const Texts t = textsFor(*priceInfo_);
  draw(priceInfo_->stkName(), pf::Font::systemFont(18), pf::Color::white(), 10);
  draw(priceInfo_->stkCode(), pf::Font::systemFont(14), pf::Color::white(), 40);
  draw(t.price, pf::Font::systemFont(20), t.color, 10);
  draw(t.change, pf::Font::systemFont(15), t.color, 10);
  draw(t.rate, pf::Font::systemFont(15), t.color, 0);
  if (failing) {
    ctx.setFillColor(PriceCellStyle::color(PriceCellStyle::kFailureColor));
    // Cut with "…" where the title ends.
    ctx.drawText(failure_, {0, failureTop}, bounds().width(), failureFont, pf::LineBreakMode::TruncateTail);
  }
  ctx.restoreState();
}
