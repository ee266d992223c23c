/*
 * Fills a trade bean from cells 0 to 4 and posts it; a bad row is logged and nothing is posted.
 */
#include "quotes/data/HQFunction10001.h"

#include "platform/foundation/Log.h"
#include "quotes/data/HQPushBeans.h"
#include "quotes/data/HQPushBeansJson.h"
#include "quotes/data/HQRowReader.h"

void HQFunction10001::doHandleReturn(const nlohmann::json& attrs) {
  pf::log("HQFunction10001");
  HQ_push_trade_his bean;
  try {
    HQRow row(attrs);
    bean.stockCode = row.text(0);
    bean.minute = row.integer(1);
    bean.now = row.number(2);
    // Read as an integer first; a float holds whole numbers exactly only up to 16777216.
    bean.theDeal = static_cast<float>(row.integer(3));
    bean.BSflag = row.integer(4);
  } catch (const HQBadRow&) {
    pf::log("解析成交明细消息10001出错");
    return;
  }
  postResult(kNotification, bean);
}
