// The reply envelope every converter reads first.
#include <gtest/gtest.h>

#include "quotes/data/HQTestSupport.h"
#include "quotes/data/_HQDataConvert_.h"

using Json = nlohmann::json;

namespace hq_envelope_test {

const char* kParseError = "行情数据解析异常!请重试";
const char* kEnvelopeNoNetwork = "网络不可用，请检查您的网络！";

Json goodRow(const char* code) {
  return Json::array({"name", code, 1.5, 2, 1, 1.2, 1.4, 100, 10, "SH", "9", 0.1, 0.07});
}

TEST(HQEnvelope, SuccessWithoutRowsGivesAnEmptyList) {
  _HQDataConvert_::StockInfoList data;
  _HQDataConvert_::convStockInfo(Json::parse(R"({"errorNo": 0, "errorInfo": "", "results": []})"), data);
  EXPECT_FALSE(data.isFail());
  EXPECT_EQ(data.errorNo, 0);
  EXPECT_EQ(data.errorInfo, "");
  EXPECT_TRUE(data.data.empty());
}

TEST(HQEnvelope, NoReplyIsTheNetworkFailure) {
  hqtest::LogCapture log;
  _HQDataConvert_::StockInfoList data;
  _HQDataConvert_::convStockInfo(Json(), data);
  EXPECT_TRUE(data.isFail());
  EXPECT_EQ(data.errorNo, -1);
  EXPECT_EQ(data.errorInfo, kEnvelopeNoNetwork);
  EXPECT_TRUE(data.data.empty());
  EXPECT_TRUE(log.lines.empty());
}

TEST(HQEnvelope, ServerErrorStillConvertsTheRows) {
  Json reply = {{"errorNo", 1}, {"errorInfo", "停牌"}, {"results", {goodRow("600000"), goodRow("600001")}}};
  _HQDataConvert_::StockInfoList data;
  _HQDataConvert_::convStockInfo(reply, data);
  EXPECT_TRUE(data.isFail());
  EXPECT_EQ(data.errorInfo, "停牌");
  ASSERT_EQ(data.data.size(), 2u);
  EXPECT_EQ(data.data[1]->stkCode(), "600001");
}

TEST(HQEnvelope, ErrorNumberAndTextAsTheServerWritesThem) {
  struct Case {
    Json errorNo;
    int32_t expected;
  } cases[] = {
      {Json(), 0},  // no "errorNo" key: see below
      {0, 0},      {"0", 0}, {"-3", -3}, {"12x", 12}, {"abc", 0}, {1.9, 1}, {true, 1}, {-9999, -9999},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Json reply = {{"errorInfo", "text"}, {"results", Json::array()}};
    if (i > 0) reply["errorNo"] = cases[i].errorNo;
    SCOPED_TRACE(reply.dump());
    HQDataHead head;
    _HQDataConvert_::convHeadtoData(head, reply);
    EXPECT_EQ(head.errorNo, cases[i].expected);
    EXPECT_EQ(head.errorInfo, "text");
  }

  HQDataHead head;
  _HQDataConvert_::convHeadtoData(head, Json{{"errorNo", 2}, {"errorInfo", 404}});
  EXPECT_EQ(head.errorInfo, "404");
  _HQDataConvert_::convHeadtoData(head, Json{{"errorNo", 2}, {"errorInfo", nullptr}});
  EXPECT_EQ(head.errorInfo, "");
}

TEST(HQEnvelope, UnreadableEnvelopesTakeTheParseFailure) {
  const Json replies[] = {
      Json::array({1, 2}),
      Json("text"),
      Json(42),
      Json{{"errorNo", nullptr}, {"results", Json::array()}},
      Json{{"errorNo", Json::array()}, {"results", Json::array()}},
      Json{{"errorNo", Json::object()}, {"results", Json::array()}},
      // Not a 32-bit number: 2^32 must not wrap to success.
      Json{{"errorNo", int64_t{4294967296}}, {"results", Json::array()}},
      Json{{"errorNo", 1e20}, {"results", Json::array()}},
      Json{{"errorNo", 0}, {"errorInfo", Json::array({"a"})}, {"results", Json::array()}},
  };
  for (const Json& reply : replies) {
    SCOPED_TRACE(reply.dump());
    hqtest::LogCapture log;
    _HQDataConvert_::StockInfoList data;
    data.data.push_back(std::make_shared<_HQ_stock_info>());
    _HQDataConvert_::convStockInfo(reply, data);
    EXPECT_EQ(data.errorNo, -9999);
    EXPECT_EQ(data.errorInfo, kParseError);
    EXPECT_TRUE(data.data.empty());
    EXPECT_EQ(log.count("[ERROR]行情数据包解析出错！detail:["), 1u);
  }
  hqtest::LogCapture log;
  HQDataHead head;
  _HQDataConvert_::convHeadtoData(head, Json::array({1, 2}));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "[ERROR]行情数据包解析出错！detail:[[1,2]]");
}

TEST(HQEnvelope, ResultsThatAreNoListGiveNoBeans) {
  hqtest::LogCapture log;
  _HQDataConvert_::StockInfoList absent;
  _HQDataConvert_::convStockInfo(Json{{"errorNo", 0}}, absent);
  EXPECT_FALSE(absent.isFail());
  EXPECT_TRUE(absent.data.empty());
  EXPECT_TRUE(log.lines.empty());

  // Rows came, but in no form a converter reads: the reply is unreadable.
  for (const Json& results : {Json::object({{"0", goodRow("600000")}}), Json("rows"), Json(3)}) {
    _HQDataConvert_::StockInfoList data;
    _HQDataConvert_::convStockInfo(Json{{"errorNo", 0}, {"results", results}}, data);
    EXPECT_TRUE(data.isFail());
    EXPECT_EQ(data.errorNo, -9999);
    EXPECT_EQ(data.errorInfo, kParseError);
    EXPECT_TRUE(data.data.empty());
  }
  EXPECT_EQ(log.count("[ERROR]个股信息列表结构化数据出现异常:["), 3u);
}

// Texts where numbers belong ("--", "N/A", "") are no prices of 0.00: the
// row goes, and a reply none of whose rows could be read is a failure that
// callers do not take for an empty or garbled truth.
TEST(HQEnvelope, AReplyWhoseRowsNoneCanBeReadIsAFailure) {
  auto garbled = [](const char* code, const Json& price) {
    Json row = goodRow(code);
    row[2] = price;
    return row;
  };
  struct Case {
    const char* what;
    Json reply;
    int32_t errorNo;
    const char* errorInfo;
    size_t beans;
  } cases[] = {
      {"every price a dash",
       {{"errorNo", 0}, {"results", {garbled("600000", "--"), garbled("600001", "N/A")}}},
       -9999,
       kParseError,
       0},
      {"an empty text", {{"errorNo", 0}, {"results", {garbled("600000", "")}}}, -9999, kParseError, 0},
      {"one row readable", {{"errorNo", 0}, {"results", {garbled("600000", "--"), goodRow("600001")}}}, 0, "", 1},
      {"numbers as texts", {{"errorNo", 0}, {"results", {garbled("600000", " 10.50")}}}, 0, "", 1},
      {"the server's own error stays",
       {{"errorNo", 7}, {"errorInfo", "停牌"}, {"results", {garbled("600000", "--")}}},
       7,
       "停牌",
       0},
      {"no rows is no failure", {{"errorNo", 0}, {"results", Json::array()}}, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hqtest::LogCapture log;
    _HQDataConvert_::StockInfoList data;
    _HQDataConvert_::convStockInfo(c.reply, data);
    EXPECT_EQ(data.errorNo, c.errorNo);
    EXPECT_EQ(data.errorInfo, c.errorInfo);
    EXPECT_EQ(data.data.size(), c.beans);
    EXPECT_EQ(log.count("[ERROR]个股信息列表结构化数据出现异常:["), c.reply["results"].size() - c.beans)
        << "every dropped row is logged";
  }
}

}  // namespace hq_envelope_test
