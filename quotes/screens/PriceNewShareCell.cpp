#include "quotes/screens/PriceNewShareCell.h"

#include <cmath>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "quotes/screens/PriceCellStyle.h"

float PriceNewShareCell::riseSinceIssue(float curPri, float issuePrice) {
  if (!(issuePrice > 0)) return 0;
  const float rise = (curPri - issuePrice) / issuePrice * 100;
  return std::isfinite(rise) ? rise : 0;
}

void PriceNewShareCell::setDataToAllStockCell(const HQNormalBean& bean, int32_t tableType) {
  PriceNormalCell::setDataToAllStockCell(bean, tableType);
  if (tableType != kQuotesTable) return;
  const float rise = riseSinceIssue(bean.curPri(), bean.MarketCurPri());
  const std::string value = StringHelper::formatFloat(rise);
  changePer()->setTextColor(PriceCellStyle::riseFall(rise));
  changePer()->setText(rise > 0 ? "+" + value + "%" : value + "%");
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
  curPri()->setText(StringHelper::formatFloat(bean.stkPrice()));
  const std::string date = bean.stkDate();
  changePer()->setTextColor(PriceCellStyle::color("#FF0000"));
  changePer()->setText(date.empty() ? kNoDate : date);
}
