// Every converter with rows it cannot read: each such row is dropped with
// its "[ERROR]" line, the other rows are kept, nothing throws. A value the
// server has not got ("--", "", null) in a numeric field keeps its row.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>

#include "quotes/data/HQPushDataConvert.h"
#include "quotes/data/HQReplyDocument.h"
#include "quotes/data/HQTestSupport.h"
#include "quotes/data/_HQDataConvert_.h"

using Json = nlohmann::json;

namespace hq_bad_rows_test {

struct Converter {
  const char* name;
  const char* logPrefix;
  size_t rowLength;  // entries of a full row
  std::function<size_t(const Json&)> beans;
  // The index of a time line's minute, which must rise within the session
  // for a row to be kept (its date, at 0, must be a day); npos for other
  // rows.
  size_t minuteAt = std::string::npos;
};

Json filled(size_t length, const Json& value) { return Json(std::vector<Json>(length, value)); }

// Rows of one reply, made in order: a time line's minutes rise from 09:30.
class Rows {
 public:
  explicit Rows(const Converter& converter) : converter_(converter) {}
  // A full row of 1s with `value` at `at` (npos: none).
  Json with(size_t at, const Json& value) {
    Json row = filled(converter_.rowLength, 1);
    if (converter_.minuteAt != std::string::npos) {
      row[0] = 20260316;  // a time line's date must be a day
      row[converter_.minuteAt] = 570 + minute_++;
    }
    if (std::string(converter_.name) == "convBKBaseInfo") row[4] = Json::array({"600000"});
    // Bars of one date are one bar: each row a day of its own.
    if (std::string(converter_.name) == "convKData") row[0] = 20260301 + minute_++;
    if (at != std::string::npos) row[at] = value;
    return row;
  }
  Json good() { return with(std::string::npos, nullptr); }

 private:
  const Converter& converter_;
  int minute_ = 0;
};

// Rows dropped by a converter as its log tells: one line per row, but rows
// without a place in a time line are told once with their count.
size_t droppedRows(const hqtest::LogCapture& log, const char* prefix) {
  size_t dropped = log.count(prefix);
  static const std::regex surplus("共([0-9]+)行超出范围");
  for (const std::string& line : log.lines) {
    std::smatch match;
    if (line.rfind(prefix, 0) == 0 && std::regex_search(line, match, surplus)) {
      dropped += std::stoul(match[1].str()) - 2;  // its first row has a line of its own
    }
  }
  return dropped;
}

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
      {"convTimeData", "[ERROR]分时数据结构化数据出现异常:[", 6, counting(&C::convTimeData), 2},
      {"convFiveDayTimeData", "[ERROR]分时数据结构化数据出现异常:[", 6, counting(&C::convFiveDayTimeData), 2},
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

TEST(HQBadRows, RowsNoConverterCanReadAreDroppedAndLogged) {
  for (const Converter& converter : positionalConverters()) {
    SCOPED_TRACE(converter.name);
    // A readable row of small numbers, then rows no map can read.
    Rows make(converter);
    Json rows = {make.good(),
                 "row",
                 5,
                 nullptr,
                 Json::object({{"0", 1}}),
                 Json::array(),
                 filled(converter.rowLength, Json::array()),
                 make.good()};
    hqtest::LogCapture log;
    EXPECT_EQ(converter.beans(Json{{"errorNo", 0}, {"results", rows}}), 2u);
    EXPECT_EQ(log.count(converter.logPrefix), rows.size() - 2);
    EXPECT_EQ(log.lines.size(), rows.size() - 2);
  }
}

TEST(HQBadRows, EveryRowEitherConvertsOrIsLogged) {
  // Nulls, huge numbers, texts and short rows in every position.
  const Json odd[] = {nullptr,        1e39, -1e300, Json(uint64_t{18446744073709551615u}), "abc", "1e400", "", true,
                      Json::object(), 3e9,  "--"};
  for (const Converter& converter : positionalConverters()) {
    SCOPED_TRACE(converter.name);
    Rows make(converter);
    Json rows = Json::array();
    for (const Json& value : odd) {
      rows.push_back(filled(converter.rowLength, value));
      for (size_t at = 0; at < converter.rowLength; ++at) rows.push_back(make.with(at, value));
    }
    for (size_t length = 0; length < converter.rowLength; ++length) rows.push_back(filled(length, 1));
    hqtest::LogCapture log;
    size_t beans = converter.beans(Json{{"errorNo", 0}, {"results", rows}});
    EXPECT_EQ(beans + droppedRows(log, converter.logPrefix), rows.size());
    EXPECT_EQ(log.lines.size(), log.count(converter.logPrefix));
  }
}

// A value the server has not got in a numeric field keeps its row: a stock
// sent that way stays in the favourites and the rankings.
TEST(HQBadRows, ATextWithNoNumberInANumericFieldKeepsTheRowAndIsMissing) {
  hqtest::LogCapture log;
  for (const Json& missing : {Json("--"), Json(""), Json("N/A"), Json()}) {
    SCOPED_TRACE(missing.dump());
    Json info = {"澄川证券", "600008", missing, 8.4, 8.1, 8.2, 8.2, 1e8, 2e6, "SH", "0", missing, missing, 0.5};
    _HQDataConvert_::StockInfoList list;
    _HQDataConvert_::convStockInfo(Json{{"errorNo", 0}, {"results", {info}}}, list);
    ASSERT_EQ(list.data.size(), 1u);
    EXPECT_FALSE(list.isFail());
    const _HQ_stock_info& stock = *list.data[0];
    EXPECT_EQ(stock.stkName(), "澄川证券");
    EXPECT_EQ(stock.stkCode(), "600008");
    EXPECT_TRUE(std::isnan(stock.curPri()));
    EXPECT_TRUE(std::isnan(stock.change()));
    EXPECT_TRUE(std::isnan(stock.changePer())) << "x100 of a missing value stays missing";
    EXPECT_FLOAT_EQ(stock.highPri(), 8.4f);
    EXPECT_FLOAT_EQ(stock.totalMarketCap(), 0.5f);

    _HQData_<_HQ_stock_his> kline;
    _HQDataConvert_::convKData(
        Json{{"results", {{20260313, missing, 1300, 1250, 1200, 500000, missing, 1210, 1220, 1230, 1240}}}}, kline);
    ASSERT_EQ(kline.data.size(), 1u);
    EXPECT_TRUE(std::isnan(kline.data[0].startPri));
    EXPECT_TRUE(std::isnan(kline.data[0].totalPri));
    EXPECT_FLOAT_EQ(kline.data[0].endPri, 12.5f);

    // A key entry without a number still drops its row: a bar without a
    // date or a point without a minute has no place.
    _HQDataConvert_::convKData(Json{{"results", {{missing, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}}}, kline);
    EXPECT_TRUE(kline.data.empty());
    _HQData_<_HQ_stock_time> time;
    _HQDataConvert_::convTimeData(
        Json{{"results", {{20260313, missing, 571, 8.2, 8.1, 300}, {20260313, 8.0, missing, 8.2, 8.1, 300}}}}, time);
    ASSERT_EQ(time.data.size(), 1u);
    EXPECT_EQ(time.data[0].minute, 571);
    EXPECT_TRUE(std::isnan(time.data[0].lastEndPri));
  }
  EXPECT_EQ(log.count("[ERROR]个股信息列表结构化数据出现异常:["), 0u);
}

// Number text no quote value can be ("NaN", "Infinity", 1e300, an integer
// beyond 64 bits) is a missing value like "--": the row stays (a favourite
// takes its other figures, a ranked list keeps it), the field reads NaN
// ("--").
TEST(HQBadRows, NumberTextNoQuoteCanHoldKeepsTheRowAndIsMissing) {
  // As the reply text carries them: JSON numbers, and the same as strings
  // (1e400 only as a string: as a number it is no JSON the parsers read,
  // and the whole reply is unreadable).
  const char* const values[] = {"\"NaN\"",
                                "\"-NaN\"",
                                "\"Infinity\"",
                                "\"-Infinity\"",
                                "\"1e300\"",
                                "1e300",
                                "-1e300",
                                "\"1e400\"",
                                "1e39",
                                "\"1e39\"",
                                "123456789012345678901234567890",
                                "\"123456789012345678901234567890\"",
                                "18446744073709551616"};
  HQReplyDocument document;
  for (const char* value : values) {
    SCOPED_TRACE(value);
    hqtest::LogCapture log;
    // A favourite's row with the value as its price and as its change
    // percentage (read times 100), and a K-line bar with it as its open.
    const std::string v = value;
    document.read(R"({"errorNo":0,"results":[["澄川证券","600008",)" + v + R"(,8.4,8.1,8.2,8.2,1e8,2e6,"SH","0",0.1,)" +
                  v + "]]}");
    _HQDataConvert_::StockInfoList list;
    _HQDataConvert_::convStockInfo(HQReply(document), list);
    ASSERT_EQ(list.data.size(), 1u);
    EXPECT_FALSE(list.isFail());
    EXPECT_EQ(list.data[0]->stkCode(), "600008");
    EXPECT_TRUE(std::isnan(list.data[0]->curPri()));
    EXPECT_TRUE(std::isnan(list.data[0]->changePer()));
    EXPECT_FLOAT_EQ(list.data[0]->highPri(), 8.4f);

    document.read(R"({"errorNo":0,"results":[[20261211,)" + v + ",1300,1250,1200,500000,1,1210,1220,1230,1240]]}");
    _HQData_<_HQ_stock_his> kline;
    _HQDataConvert_::convKData(HQReply(document), kline);
    ASSERT_EQ(kline.data.size(), 1u);
    EXPECT_TRUE(std::isnan(kline.data[0].startPri));
    EXPECT_FLOAT_EQ(kline.data[0].endPri, 12.5f);
    EXPECT_TRUE(log.lines.empty());
  }
  // Numbers a quote does carry stay numbers: the largest 64-bit integers
  // and an amount of 1e13 yuan.
  document.read(
      R"({"errorNo":0,"results":[["a","1",18446744073709551615,-9223372036854775808,1e13,1,1,1,1,"SH","0",1,1]]})");
  _HQDataConvert_::StockInfoList list;
  _HQDataConvert_::convStockInfo(HQReply(document), list);
  ASSERT_EQ(list.data.size(), 1u);
  EXPECT_FLOAT_EQ(list.data[0]->curPri(), 1.8446744e19f);
  EXPECT_FLOAT_EQ(list.data[0]->highPri(), -9.223372e18f);
  EXPECT_FLOAT_EQ(list.data[0]->lowPri(), 1e13f);

  // A key without a number still drops its row: a point needs its minute.
  hqtest::LogCapture log;
  _HQData_<_HQ_stock_time> time;
  _HQDataConvert_::convTimeData(Json{{"results", {{3e9, 1, 1, 1}, {"99999999999", 1, 1, 1}, {1e300, 1, 1, 1}}}}, time);
  EXPECT_TRUE(time.data.empty());
  EXPECT_EQ(log.lines.size(), 3u);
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
  // The empty row, the two money-flow keys, the missing price and the
  // proceeds beyond any value (kept, missing).
  ASSERT_EQ(shares.data.size(), 5u);
  EXPECT_TRUE(std::isnan(shares.data[3]->stkPrice()));
  EXPECT_EQ(log.count("[ERROR]新股日历结构化数据出现异常:["), 3u);
}

}  // namespace hq_bad_rows_test
