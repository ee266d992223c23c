#include "quotes/screens/PriceIndexDataView.h"

#include <algorithm>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/ui/TextLayout.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceDetailView.h"
#include "quotes/screens/PriceTradeState.h"
#include "widgets/QuoteText.h"

namespace {

const char* const kLabelColor = "#B0B0B0";
const char* const kValueColor = "#454545";

// Red above the previous close, green below, black at it.
pf::Color againstClose(float value, float lastEndPri) {
  if (value > lastEndPri) return PriceCellStyle::color("#FF0000");
  if (value < lastEndPri) return PriceCellStyle::color("#2AA459");
  return pf::Color::black();
}

}  // namespace

std::shared_ptr<PriceIndexDataView> PriceIndexDataView::initWithFrame(const pf::Rect& frame, bool isIndex, bool isBond,
                                                                      std::shared_ptr<_HQ_stock_info> priceInfo,
                                                                      bool isHKStock) {
  return std::make_shared<PriceIndexDataView>(frame, isIndex, isBond, std::move(priceInfo), isHKStock);
}

PriceIndexDataView::PriceIndexDataView(const pf::Rect& frame, bool isIndex, bool isBond,
                                       std::shared_ptr<_HQ_stock_info> priceInfo, bool isHKStock)
    : pf::View(frame),
      priceInfo_(priceInfo ? std::move(priceInfo) : std::make_shared<_HQ_stock_info>()),
      isIndex_(isIndex || isBond),
      isBond_(isBond),
      isHKStock_(isHKStock),
      cellHeight_(frame.height() / 2),
      cellWidth_(frame.width() / 3) {
  updateTexts();
}

void PriceIndexDataView::receivePassDataWithinfo(std::shared_ptr<_HQ_stock_info> priceInfo) {
  if (!priceInfo) return;
  priceInfo_ = std::move(priceInfo);
  isHaveData_ = true;
  quoteCame_ = true;
  setNeedsDisplay();
}

void PriceIndexDataView::receiveAverageOf30(const std::string& average) {
  averageOf30_ = average;
  isHaveData_ = true;
  setNeedsDisplay();
}

bool PriceIndexDataView::hasListPrice() const { return priceInfo_->curPri() > 0; }

pf::Color PriceIndexDataView::changeColor() const { return PriceCellStyle::riseFall(priceInfo_->changePer()); }

void PriceIndexDataView::updateTexts() {
  const _HQ_stock_info& s = *priceInfo_;
  const float rate = s.changePer();
  const int decimals = PriceCellStyle::stockPriceDecimals(s.type());
  curPriLab = QuoteText::fixed(s.curPri(), decimals);
  // Two-decimal prices sign a rise, three-decimal ones no fall.
  const bool plus = decimals == 2 ? rate > 0 : rate >= 0;
  changeLab = QuoteText::fixed(s.change(), decimals);
  if (plus && QuoteText::has(s.change())) changeLab = "+" + changeLab;
  changePercLab = QuoteText::signedPercent(rate);
  // A Hong Kong share's open, close, high and low sit beside its
  // three-decimal prices in the grid; the others keep two.
  const int gridDecimals = isHKStock_ ? decimals : 2;
  startPriLab = QuoteText::fixed(s.startPri(), gridDecimals);
  lastEndLab = QuoteText::fixed(s.lastEndPri(), gridDecimals);
  highLab = QuoteText::fixed(s.highPri(), gridDecimals);
  lowLab = QuoteText::fixed(s.lowPri(), gridDecimals);
  totalPriLab = QuoteText::orNoValue(s.totalPri(), StringHelper::formatFloatToShortStr1);
  totalCount = QuoteText::orNoValue(s.totalCount(), StringHelper::formatFloattoSub_two);
  numbLab = isIndex_ ? QuoteText::orNoValue(pf::leadingFloat(averageOf30_), StringHelper::formatFloatToShortStr1)
                     : QuoteText::fixed(s.TTM(), 2);
  // An index has no turnover of its own.
  turnoverRate =
      PriceDetailView::isIndexType(s.type()) ? QuoteText::kNoValue : QuoteText::format("%.2f%%", s.huanshou());
  swing = QuoteText::format("%.2f%%", s.swingInfo());
  volumeRatio = QuoteText::fixed(s.volumeRatio(), 2);
  inDisk = QuoteText::orNoValue(s.inDisk(), StringHelper::formatFloattoSub_two);
  outDisk = QuoteText::orNoValue(s.outDisk(), StringHelper::formatFloattoSub_two);
  flowMarketValueLab = QuoteText::orNoValue(s.flowsMarketValue(), StringHelper::formatFloatToShortStr1);
  totalCap = isBond_ ? "100.0" : QuoteText::orNoValue(s.totalMarketCap(), StringHelper::formatFloatToShortStr1);
  if (isHKStock_) {
    // The first levels and the trade price with the decimals of the price;
    // a level of no price is no order there (none before the open), shown
    // as the order book shows it.
    HKBuy1Lab = s.HKBuy1() > 0 ? QuoteText::fixed(s.HKBuy1(), decimals) : QuoteText::kNoValue;
    HKSell1Lab = s.HKSell1() > 0 ? QuoteText::fixed(s.HKSell1(), decimals) : QuoteText::kNoValue;
    HKcurPri = QuoteText::fixed(s.curPri(), decimals);
    // A lot of no shares is one the quote did not give.
    perHand = s.perHand() > 0 ? QuoteText::fixed(s.perHand(), 0) : QuoteText::kNoValue;
  }
  if (quoteCame_ && !priceHasTraded(s)) {
    // Before the first trade of the day: the price and the previous close
    // are known, the day's figures are not yet.
    for (std::string* text : {&changeLab, &changePercLab, &startPriLab, &highLab, &lowLab, &totalPriLab, &totalCount,
                              &turnoverRate, &swing, &volumeRatio, &inDisk, &outDisk}) {
      *text = QuoteText::kNoValue;
    }
  }
  if (!quoteCame_) {
    // Until the stock's own quote comes, the grid has only what a list
    // handed over: its price, change and rate (none from a search). The
    // list's bean carries no open, volume or the like; its zeros there are
    // no values.
    for (std::string* text :
         {&startPriLab, &lastEndLab, &highLab, &lowLab, &totalPriLab, &totalCount, &turnoverRate, &swing, &volumeRatio,
          &inDisk, &outDisk, &flowMarketValueLab, &HKBuy1Lab, &HKSell1Lab, &perHand}) {
      *text = QuoteText::kNoValue;
    }
    if (!isIndex_) numbLab = QuoteText::kNoValue;
    if (!isBond_) totalCap = QuoteText::kNoValue;
    if (!hasListPrice()) curPriLab = changeLab = changePercLab = HKcurPri = QuoteText::kNoValue;
  }
}

std::vector<PriceIndexDataView::Cell> PriceIndexDataView::cells() const {
  const pf::Color value = PriceCellStyle::color(kValueColor);
  const float close = priceInfo_->lastEndPri();
  const Cell high{"最高", highLab, againstClose(priceInfo_->highPri(), close)};
  const Cell low{"最低", lowLab, againstClose(priceInfo_->lowPri(), close)};
  std::vector<Cell> all;
  if (isHKStock_) {
    all = {high,
           low,
           {"成交额", totalPriLab, value},
           {"每手", perHand, value},
           {"市值", totalCap, value},
           {"币种", "HK", value},
           {"买一", HKBuy1Lab, value},
           {"卖一", HKSell1Lab, value},
           {"成交价", HKcurPri, value}};
  } else {
    all = {high,
           low,
           {"成交额", totalPriLab, value},
           {"外盘", outDisk, PriceCellStyle::color("#FF0000")},
           {"内盘", inDisk, PriceCellStyle::color("#2AA459")},
           {isBond_ ? "面额" : "市值", totalCap, value},
           {isIndex_ ? "30日均量" : "市盈", numbLab, value},
           {"换手", turnoverRate, value},
           {"流通市值", flowMarketValueLab, value},
           {"量比", volumeRatio, value},
           {"每手", "100", value},
           {"币种", "RMB", value}};
  }
  // "--" takes no colour of a rise or a fall.
  for (Cell& cell : all) {
    if (cell.value == QuoteText::kNoValue) cell.valueColor = value;
  }
  return all;
}

pf::Font PriceIndexDataView::fittingFont(const std::string& value, float room) const {
  pf::Font font = textFont3_;
  while (font.pointSize() > kMinValueFontSize && pf::measureText(value, font).width > room) {
    font = font.withSize(font.pointSize() - 0.5f);
  }
  return font;
}

void PriceIndexDataView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) {
  ctx.clearRect(dirty);
  ctx.saveState();
  ctx.setFillColor(pf::Color::white());
  ctx.fillRect(bounds());
  updateTexts();

  const float w = bounds().width();
  const pf::Color label = PriceCellStyle::color(kLabelColor);
  const pf::Color value = PriceCellStyle::color(kValueColor);
  auto draw = [&](const std::string& text, pf::Point at, const pf::Font& font, const pf::Color& colour) {
    ctx.setFillColor(colour);
    ctx.drawText(text, at, font);
  };

  // The price in the middle of the upper left quarter, change and rate
  // under it.
  const pf::Font big = pf::Font::systemFont(30);
  const pf::Color rise = changeColor();
  const pf::Size price = pf::measureText(curPriLab, big);
  const float x = (w / 2 - price.width) / 2;
  draw(curPriLab, {x, (cellHeight_ - price.height) / 2}, big, rise);
  draw(changeLab, {x - 10, cellHeight_ - 20}, textFont2_, rise);
  draw(changePercLab, {x + pf::measureText(changeLab, textFont2_).width + 10, cellHeight_ - 20}, textFont2_, rise);

  // Open and previous close, volume and amplitude.
  const float x1 = w / 2 + 10;
  const float x2 = x1 + pf::measureText("今开", textFont2_).width + 50;
  draw("今开", {x1, 3}, textFont2_, label);
  draw(startPriLab, {x1, 23}, textFont3_,
       startPriLab == QuoteText::kNoValue ? value : againstClose(priceInfo_->startPri(), priceInfo_->lastEndPri()));
  draw("昨收", {x2, 3}, textFont2_, label);
  draw(lastEndLab, {x2, 23}, textFont3_, value);
  const float volumeY = 28 + pf::measureText(startPriLab, textFont3_).height;
  draw("成交量", {x1, volumeY}, textFont2_, label);
  draw(totalCount, {x1, volumeY + pf::measureText("成交量", textFont2_).height + 2}, textFont3_, value);
  const float swingY = 28 + pf::measureText(lastEndLab, textFont3_).height;
  draw("振幅", {x2, swingY}, textFont2_, label);
  draw(swing, {x2, swingY + pf::measureText("振幅", textFont2_).height + 2}, textFont3_, value);

  // The lower half: label left, value right-aligned in each third.
  const std::vector<Cell> all = cells();
  const auto n = static_cast<int>(all.size());
  const int rows = (n + 1) / 3;
  for (int i = 0; i < n; ++i) {
    const int c = i % 3;
    const int r = i / 3;
    const float y = cellHeight_ + static_cast<float>(r) * cellHeight_ / static_cast<float>(rows);
    draw(all[i].label, {static_cast<float>(c) * cellWidth_ + 5, y}, textFont2_, label);
    // A long value ("9876.54万" after "30日均量") shrinks to stay clear of
    // its label and of the next third, and is cut with "…" at the least.
    const float room = cellWidth_ - 10 - pf::measureText(all[i].label, textFont2_).width - kValueGap;
    const pf::Font font = fittingFont(all[i].value, room);
    const float vw = std::min(pf::measureText(all[i].value, font).width, room);
    const float right = static_cast<float>(c + 1) * cellWidth_ - 5;
    ctx.setFillColor(all[i].valueColor);
    ctx.drawText(all[i].value, {right - vw, y}, vw, font, pf::LineBreakMode::TruncateTail);
  }
  ctx.restoreState();
}
