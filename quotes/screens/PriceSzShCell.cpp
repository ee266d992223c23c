/*
 * Fills the labels of a quote row, with the table type choosing what the change column holds. The
 * ranking path lets PriceNormalCell fill the row first and then overwrites that one label; the
 * flow path sets every label it needs itself.
 */
#include "quotes/screens/PriceSzShCell.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "quotes/screens/PriceCellStyle.h"
#include "widgets/QuoteText.h"

void PriceSzShCell::setDataToAllStockCell(const HQNormalBean& bean, int32_t tableType) {
  PriceNormalCell::setDataToAllStockCell(bean, tableType);
  if (tableType == kTurnoverTable) {
    // Turnover is never a fall: positive values stay black.
    const float turnover = bean.huanshou();
    changePer()->setTextColor(turnover < 0 ? PriceCellStyle::color("#2AA459") : pf::Color::black());
    // The turnover is a fraction, so 0.0312 shows as 3.12%.
    changePer()->setText(QuoteText::format("%.2f%%", turnover * 100));
    return;
  }
  const float change = bean.changePer();
  changePer()->setTextColor(PriceCellStyle::riseFall(change));
  changePer()->setText(QuoteText::signedPercent(change));
}

void PriceSzShCell::setDataToFlowsCell(const HQNormalBean& bean, int32_t tableType) {
  stkName()->setText(bean.stkName());
  stkCode()->setText(bean.stkCode());
  curPri()->setTextColor(PriceCellStyle::riseFall(bean.changerPer()));
  curPri()->setText(QuoteText::fixed(bean.curPri(), 2));
  const float flow = bean.flowsMoney();
  // Each flow table colours only its own direction: a positive flow in the outflow table stays
  // black.
  if (tableType == kOutflowTable) {
    changePer()->setTextColor(flow < 0 ? PriceCellStyle::color("#2AA459") : pf::Color::black());
  } else if (tableType == kInflowTable) {
    changePer()->setTextColor(flow > 0 ? PriceCellStyle::color("#FF0000") : pf::Color::black());
  } else {
    // Leaves before the text is set, so text and colour stay as they were.
    return;
  }
  changePer()->setText(QuoteText::orNoValue(flow, StringHelper::flowFormatFloatToShortStr));
}
