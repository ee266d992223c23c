// Every converter with rows it cannot read: each such row is dropped with
// its "[ERROR]" line, the other rows are kept, nothing throws.
#include <gtest/gtest.h>

#include <functional>

#include "quotes/data/HQPushDataConvert.h"
#include "quotes/data/HQTestSupport.h"
#include "quotes/data/_HQDataConvert_.h"

using Json = nlohmann::json;

namespace hq_bad_rows_test {

struct Converter {
  const char* name;
  const char* logPrefix;
  size_t rowLength;  // entries of a full row
  std::function<size_t(const Json&)> beans;
};

template <class Reply, class Bean>
std::function<size_t(const Json&)> counting(void (*convert)(const Reply&, _HQData_<Bean>&)) {
  return [convert](const Json& reply) {
    _HQData_<Bean> data;
    convert(reply, data);
    return data.data.size();
  };
}

const std::vector<Converter>& positionalConverters() {
  using C = _HQDataConvert_;
  using P = HQPushDataConvert;
  static const std::vector<Converter> all = {
      {"convStockInfo", "[ERROR]个股信息列表结构化数据出现异常:[", 16, counting(&C::convStockInfo)},
      {"convPerDetailInfo", "[ERROR]个股详情结构化数据出现异常:[", 22, counting(&C::convPerDetailInfo)},
      {"convHKStockDetailInfo", "[ERROR]个股详情结构化数据出现异常:[", 15, counting(&C::convHKStockDetailInfo)},
      {"convHKStockInfo", "[ERROR]港股通列表结构化数据出现异常:[", 5, counting(&C::convHKStockInfo)},
      {"convUpLeadPlat", "[ERROR]个股信息结构化数据出现异常:[", 17, counting(&C::convUpLeadPlat)},
      {"convDetailInfo", "[ERROR]股票信息数据结构化数据出现异常:[", 20, counting(&C::convDetailInfo)},
      {"convTimeData", "[ERROR]分时数据结构化数据出现异常:[", 6, counting(&C::convTimeData)},
      {"convKData", "[ERROR]股票历史数据结构化数据出现异常:[", 11, counting(&C::convKData)},
      {"convEx_rightData", "[ERROR]除权数据结构化数据出现异常:[", 7, counting(&C::convEx_rightData)},
      {"convTradeHis", "[ERROR]股票成交明细数据结构化数据出现异常:[", 4, counting(&C::convTradeHis)},
      {"convTradeInfo", "[ERROR]股票买卖盘及交易数据结构化数据出现异常:[", 41, counting(&C::convTradeInfo)},
      {"convStockTime", "[ERROR]个股信息结构化数据出现异常:[", 4, counting(&C::convStockTime)},
      {"convStockBase", "[ERROR]股票基本信息数据结构化数据出现异常:[", 5, counting(&C::convStockBase)},
      {"convHKStockBase", "[ERROR]股票基本信息数据结构化数据出现异常:[", 2, counting(&C::convHKStockBase)},
      {"convBKBaseInfo", "[ERROR]板块基本信息数据结构化数据出现异常:[", 5, counting(&C::convBKBaseInfo)},
      {"convBKDetailInfo", "[ERROR]板块详细信息数据结构化数据出现异常:[", 14, counting(&C::convBKDetailInfo)},
      {"convFinanceInfo", "[ERROR]财务信息数据结构化数据出现异常:[", 6, counting(&C::convFinanceInfo)},
      {"convTimeData_push", "[ERROR]PUSH分时数据结构化数据出现异常:[", 6, counting(&P::convTimeData_push)},
      {"convTradeHis_push", "[ERROR]PUSH股票成交明细数据结构化数据出现异常:[", 5, counting(&P::convTradeHis_push)},
      {"convTradeInfo_push", "[ERROR]PUSH股票买卖盘及交易数据结构化数据出现异常:[", 29,
       counting(&P::convTradeInfo_push)},
  };
  return all;
}

Json filled(size_t length, const Json& value) { return Json(std::vector<Json>(length, value)); }

TEST(HQBadRows, RowsNoConverterCanReadAreDroppedAndLogged) {
  for (const Converter& converter : positionalConverters()) {
    SCOPED_TRACE(converter.name);
    // A readable row of small numbers, then rows no map can read.
    Json good = filled(converter.rowLength, 1);
    if (std::string(converter.name) == "convBKBaseInfo") good[4] = Json::array({"600000"});
    Json rows = {
        good, "row", 5, nullptr, Json::object({{"0", 1}}), Json::array(), filled(converter.rowLength, Json::array()),
        good};
    hqtest::LogCapture log;
    EXPECT_EQ(converter.beans(Json{{"errorNo", 0}, {"results", rows}}), 2u);
    EXPECT_EQ(log.count(converter.logPrefix), rows.size() - 2);
    EXPECT_EQ(log.lines.size(), rows.size() - 2);
  }
}

TEST(HQBadRows, EveryRowEitherConvertsOrIsLogged) {
  // Nulls, huge numbers, texts and short rows in every position.
  const Json odd[] = {nullptr, 1e39,           -1e300, Json(uint64_t{18446744073709551615u}), "abc", "1e400", "",
                      true,    Json::object(), 3e9};
  for (const Converter& converter : positionalConverters()) {
    SCOPED_TRACE(converter.name);
    Json rows = Json::array();
    for (const Json& value : odd) {
      rows.push_back(filled(converter.rowLength, value));
      for (size_t at = 0; at < converter.rowLength; ++at) {
        Json row = filled(converter.rowLength, 1);
        row[at] = value;
        rows.push_back(row);
      }
    }
    for (size_t length = 0; length < converter.rowLength; ++length) rows.push_back(filled(length, 1));
    hqtest::LogCapture log;
    size_t beans = converter.beans(Json{{"errorNo", 0}, {"results", rows}});
    EXPECT_EQ(beans + log.count(converter.logPrefix), rows.size());
    EXPECT_EQ(log.lines.size(), log.count(converter.logPrefix));
  }
}

TEST(HQBadRows, HugeNumbersDropTheRowInsteadOfInfinitePrices) {
  hqtest::LogCapture log;
  _HQData_<_HQ_stock_his> kline;
  _HQDataConvert_::convKData(Json{{"results", {{1, 1e40, 1, 1, 1, 1, 1, 1, 1, 1, 1}, filled(11, 100)}}}, kline);
  ASSERT_EQ(kline.data.size(), 1u);
  EXPECT_FLOAT_EQ(kline.data[0].startPri, 1.0f);

  _HQData_<_HQ_stock_time> time;
  _HQDataConvert_::convTimeData(Json{{"results", {{3e9, 1, 1, 1}, {"99999999999", 1, 1, 1}}}}, time);
  EXPECT_TRUE(time.data.empty());

  _HQDataConvert_::StockInfoList list;
  Json row = filled(13, 1);
  row[12] = 1e37;  // the percentage times 100 leaves the float range
  _HQDataConvert_::convStockInfo(Json{{"results", {row}}}, list);
  EXPECT_TRUE(list.data.empty());
  EXPECT_EQ(log.lines.size(), 4u);
}

TEST(HQBadRows, KeyedConvertersDropRowsThatAreNoObjects) {
  const Json rows = {Json::object(),
                     Json::array({"a"}),
                     "row",
                     nullptr,
                     Json{{"now", Json::array()}},
                     Json{{"stockname", Json::object()}},
                     Json{{"issueprice", nullptr}},
                     Json{{"ipoproceeds", 1e39}}};
  hqtest::LogCapture log;
  _HQData_<std::shared_ptr<_HQ_Flows_info_>> flows;
  _HQDataConvert_::convFlowsInfo(Json{{"results", rows}}, flows);
  EXPECT_EQ(flows.data.size(), 3u);  // the empty row and the two new-share keys
  EXPECT_EQ(log.count("[ERROR]资金流向结构化数据出现异常:["), 5u);

  _HQData_<std::shared_ptr<_NewShareDate_info_>> shares;
  _HQDataConvert_::convNewShareDateInfo(Json{{"results", rows}}, shares);
  EXPECT_EQ(shares.data.size(), 3u);  // the empty row and the two money-flow keys
  EXPECT_EQ(log.count("[ERROR]新股日历结构化数据出现异常:["), 5u);
}

}  // namespace hq_bad_rows_test
