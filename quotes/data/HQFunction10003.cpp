/*
 * Fills a time-line bean from cells 0 to 5 and posts it only once all six are read; a bad row is
 * logged and dropped.
 */
#include "quotes/data/HQFunction10003.h"

#include "platform/foundation/Log.h"
#include "quotes/data/HQPushBeans.h"
#include "quotes/data/HQPushBeansJson.h"
#include "quotes/data/HQRowReader.h"

void HQFunction10003::doHandleReturn(const nlohmann::json& attrs) {
  pf::log("HQFunction10003");
  HQ_push_stock_time bean;
  try {
    HQRow row(attrs);
    bean.stockCode = row.text(0);
    bean.minute = row.integer(1);
    bean.now = row.number(2);
    // The integer read comes before the cast, so large values may be rounded.
    bean.theDeal = static_cast<float>(row.integer(3));
    bean.average = row.number(4);
    bean.lead = row.number(5);
  } catch (const HQBadRow&) {
    pf::log("解析分时数据消息10003出错");
    return;
  }
  postResult(kNotification, bean);
}
