/*
 * Works out how far a share stands above its issue price and fills table cells with that rise, or
 * with an issue price and date. A quote row lets the base fill the cell first and then overwrites
 * the change column. A calendar row lays out a row of its own before it sets the labels.
 */
#include "quotes/screens/PriceNewShareCell.h"

#include <cmath>
#include <limits>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "quotes/screens/PriceCellStyle.h"
#include "widgets/QuoteText.h"

float PriceNewShareCell::riseSinceIssue(float curPri, float issuePrice) {
  // Without a price there is no rise to tell (NaN reads "--").
  if (!QuoteText::has(curPri)) return std::numeric_limits<float>::quiet_NaN();
  // Written as a negation so that a NaN issue price gives 0 too, as zero and negative ones do.
  if (!(issuePrice > 0)) return 0;
  const float rise = (curPri - issuePrice) / issuePrice * 100;
  // A tiny issue price can overflow the division to infinity; that becomes 0 as well.
  return std::isfinite(rise) ? rise : 0;
}

void PriceNewShareCell::setDataToAllStockCell(const HQNormalBean& bean, int32_t tableType) {
  PriceNormalCell::setDataToAllStockCell(bean, tableType);
  if (tableType != kQuotesTable) return;
  const float rise = riseSinceIssue(bean.curPri(), bean.MarketCurPri());
  changePer()->setTextColor(PriceCellStyle::riseFall(rise));
  changePer()->setText(QuoteText::signedPercent(rise));
}

void PriceNewShareCell::drawNewShareDateStockCell(const HQNormalBean& bean, int32_t tableType) {
  // A reused cell would otherwise show the previous row under this one.
  if (dateRow_) dateRow_->removeFromSuperview();
  dateRow_ = makeRow();
  addSubview(dateRow_);

  if (tableType == kCalendarTable) {
    stkName()->setText(bean.stkName());
    stkCode()->setText(bean.stkCode());
  }
  curPri()->setTextColor(PriceCellStyle::riseFall(bean.stkPrice()));
  curPri()->setText(QuoteText::fixed(bean.stkPrice(), 2));
  const std::string date = bean.stkDate();
  changePer()->setTextColor(PriceCellStyle::color("#FF0000"));
  changePer()->setText(date.empty() ? kNoDate : date);
}
