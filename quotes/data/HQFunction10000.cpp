/*
 * Turns a pushed attribute list into one quote bean and posts it. The cells are read through
 * HQRow, and an HQBadRow from any of them ends the call before postResult, so a half-filled quote
 * is never posted.
 */
#include "quotes/data/HQFunction10000.h"

#include "platform/foundation/Log.h"
#include "quotes/data/HQPushBeans.h"
#include "quotes/data/HQPushBeansJson.h"
#include "quotes/data/HQRowReader.h"

void HQFunction10000::doHandleReturn(const nlohmann::json& attrs) {
  pf::log("HQFunction10000");
  HQ_push_trade_info bean;
  try {
    HQRow row(attrs);
    bean.stockCode = row.text(0);
    // Attributes 1 to 31, in the order the server writes the floats.
    float* fields[] = {&bean.high,       &bean.low,        &bean.now,        &bean.buy,        &bean.sell,
                       &bean.buyPrice1,  &bean.buyPrice2,  &bean.buyPrice3,  &bean.buyPrice4,  &bean.buyPrice5,
                       &bean.buyVol1,    &bean.buyVol2,    &bean.buyVol3,    &bean.buyVol4,    &bean.buyVol5,
                       &bean.sellPrice1, &bean.sellPrice2, &bean.sellPrice3, &bean.sellPrice4, &bean.sellPrice5,
                       &bean.sellVol1,   &bean.sellVol2,   &bean.sellVol3,   &bean.sellVol4,   &bean.sellVol5,
                       &bean.volume,     &bean.amount,     &bean.theDeal,    &bean.inside,     &bean.outside,
                       &bean.theChange};
    // Cell 0 is the code, so entry i takes cell i + 1: high comes from cell 1 and theChange from
    // cell 31. Inserting or moving an entry shifts the cells of those after it.
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = row.number(i + 1);
  } catch (const HQBadRow&) {
    return;
  }
  postResult(kNotification, bean);
}
