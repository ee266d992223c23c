/*
 * Turns the result rows of an envelope reply into push beans by position. Each row converter hands
 * hqConvertRows the reply, the target, a log format and a lambda that fills one bean from one row.
 * The indexes in the lambda are the contract with the server's field order, and the highest one
 * read sets how long a row must be.
 */
#include "quotes/data/HQPushDataConvert.h"

#include "quotes/data/HQConvertLoop.h"
#include "quotes/data/_HQDataConvert_.h"

using Json = nlohmann::json;

namespace {

// "int as float": the entry's integer value widened to a float.
float integerAsFloat(const HQRow& row, size_t index) { return static_cast<float>(row.integer(index)); }

}  // namespace

void HQPushDataConvert::convHeadtoData(HQDataHead& data, const Json& reply) {
  _HQDataConvert_::convHeadtoData(data, reply);
}

void HQPushDataConvert::convTimeData_push(const Json& reply, _HQData_<HQ_push_stock_time>& data) {
  hqConvertRows(reply, data, "[ERROR]PUSH分时数据结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, HQ_push_stock_time& bean) {
                  HQRow row(entries);
                  bean.stockCode = row.text(0);
                  bean.minute = row.integer(1);
                  bean.now = row.number(2);
                  // Volume comes before the average price in the row, although the bean declares
                  // average first.
                  bean.theDeal = integerAsFloat(row, 3);
                  bean.average = row.number(4);
                  bean.lead = row.number(5);
                });
}

void HQPushDataConvert::convTradeHis_push(const Json& reply, _HQData_<HQ_push_trade_his>& data) {
  hqConvertRows(reply, data, "[ERROR]PUSH股票成交明细数据结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, HQ_push_trade_his& bean) {
                  HQRow row(entries);
                  bean.stockCode = row.text(0);
                  bean.minute = row.integer(1);
                  bean.now = row.number(2);
                  // A float holds every whole number only up to 16,777,216, so a larger volume may
                  // be rounded.
                  bean.theDeal = integerAsFloat(row, 3);
                  bean.BSflag = row.integer(4);
                });
}

// inside, outside and theChange have no position in the row and keep the bean's 0.
void HQPushDataConvert::convTradeInfo_push(const Json& reply, _HQData_<HQ_push_trade_info>& data) {
  hqConvertRows(
      reply, data, "[ERROR]PUSH股票买卖盘及交易数据结构化数据出现异常:[%@]",
      [](const HQRowValue& entries, HQ_push_trade_info& bean) {
        HQRow row(entries);
        bean.stockCode = row.text(0);
        bean.high = row.number(1);
        bean.low = row.number(2);
        bean.now = row.number(3);
        bean.buy = row.number(4);
        bean.sell = row.number(5);
        // The pointers let one loop fill twenty separate members; index 0 must stay level 1 in all
        // four arrays.
        float* buyPrices[] = {&bean.buyPrice1, &bean.buyPrice2, &bean.buyPrice3, &bean.buyPrice4, &bean.buyPrice5};
        float* buyVols[] = {&bean.buyVol1, &bean.buyVol2, &bean.buyVol3, &bean.buyVol4, &bean.buyVol5};
        float* sellPrices[] = {&bean.sellPrice1, &bean.sellPrice2, &bean.sellPrice3, &bean.sellPrice4,
                               &bean.sellPrice5};
        float* sellVols[] = {&bean.sellVol1, &bean.sellVol2, &bean.sellVol3, &bean.sellVol4, &bean.sellVol5};
        // The groups of five start at 6, 11, 16 and 21. The last pass, level 4, reads 10, 15, 20
        // and 25, which leaves 26 as the next index.
        for (size_t level = 0; level < 5; ++level) {
          *buyPrices[level] = row.number(6 + level);
          *buyVols[level] = row.number(11 + level);
          *sellPrices[level] = row.number(16 + level);
          *sellVols[level] = row.number(21 + level);
        }
        bean.volume = row.number(26);
        bean.amount = row.number(27);
        bean.theDeal = row.number(28);
      });
}
