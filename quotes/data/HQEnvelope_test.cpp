// The reply envelope every converter reads first.
#include <gtest/gtest.h>

#include "quotes/data/HQReplyDocument.h"
#include "quotes/data/HQTestSupport.h"
#include "quotes/data/_HQDataConvert_.h"

using Json = nlohmann::json;

namespace hq_envelope_test {

// Compared in full by the tests below, where it goes with error number -9999.
const char* kParseError = "行情数据解析异常!请重试";
const char* kEnvelopeNoNetwork = "网络不可用，请检查您的网络！";

// Thirteen cells that convStockInfo reads without complaint. Cell 1 is the code and cell 2 is the
// price that a later test replaces.
Json goodRow(const char* code) {
  return Json::array({"name", code, 1.5, 2, 1, 1.2, 1.4, 100, 10, "SH", "9", 0.1, 0.07});
}

// An empty list with error number 0 must stay a success, so callers can tell "nothing found" from
// a failure.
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
  // A default-built Json is null, which is how a reply that never came reaches the converter. It
  // takes -1 and not the -9999 of an unreadable reply.
  _HQDataConvert_::convStockInfo(Json(), data);
  EXPECT_TRUE(data.isFail());
  EXPECT_EQ(data.errorNo, -1);
  EXPECT_EQ(data.errorInfo, kEnvelopeNoNetwork);
  EXPECT_TRUE(data.data.empty());
  EXPECT_TRUE(log.lines.empty());
}

// What came instead of a reply is told as what it was: an error page used
// to read as "no reply" and blame the network, whatever the server said.
TEST(HQEnvelope, NoConnectionAServerErrorAndAnUnreadableTextAreToldApart) {
  const std::string html = "<html><body><h1>500 Internal Server Error</h1></body></html>";
  const std::string envelope = R"({"errorNo":-7,"errorInfo":"系统繁忙","results":[]})";
  // Status and text decide together. A readable envelope wins over the status, so 503 with an
  // envelope keeps the server's -7. Without one, an error status gives -2, and a 200 or an unknown
  // status 0 gives -9999. Only an empty text with status 0 counts as no connection.
  struct Case {
    const char* what;
    std::string text;
    int status;
    int32_t errorNo;
    std::string errorInfo;
    const char* logPrefix;  // nullptr: nothing logged
  } cases[] = {
      {"no connection", "", 0, -1, kEnvelopeNoNetwork, nullptr},
      {"an error page with 500", html, 500, -2, "行情服务器出错(HTTP 500)，请稍后再试",
       "[ERROR]行情服务器返回错误状态[500]"},
      {"nothing with 502", "", 502, -2, "行情服务器出错(HTTP 502)，请稍后再试", "[ERROR]行情服务器返回错误状态[502]"},
      {"an envelope with 503", envelope, 503, -7, "系统繁忙", nullptr},
      {"an error page with 200", "<html><body>系统维护中</body></html>", 200, -9999, kParseError,
       "[ERROR]行情数据包不是JSON"},
      {"nothing with 200", "", 200, -9999, kParseError, "[ERROR]行情数据包不是JSON"},
      {"a text read without a status", "not json", 0, -9999, kParseError, "[ERROR]行情数据包不是JSON"},
  };
  // One document serves all cases, so each read must replace what the one before left. The -7
  // envelope, for example, is followed by an error page that has to end in -9999.
  HQReplyDocument document;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew in each round, so the counts below cover this case alone.
    hqtest::LogCapture log;
    document.read(c.text);
    _HQDataConvert_::StockInfoList data;
    _HQDataConvert_::convStockInfo(HQReply(document, c.status), data);
    EXPECT_EQ(data.errorNo, c.errorNo);
    EXPECT_EQ(data.errorInfo, c.errorInfo);
    EXPECT_TRUE(data.data.empty());
    if (c.logPrefix) {
      EXPECT_EQ(log.count(c.logPrefix), 1u);
      // Together with the prefix count this rules out a second message of another kind for the
      // same reply.
      EXPECT_EQ(log.lines.size(), 1u);
    } else {
      EXPECT_TRUE(log.lines.empty());
    }
  }
}

// A reply far larger than any real one (a time line 2,000 days long) is
// refused whole and unread: it would hold memory and reach the screens.
TEST(HQEnvelope, AReplyFarLargerThanAnyRealOneIsRefusedWhole) {
  Json rows = Json::array();
  const Json row = {20260316, 10.0, 571, 10.25, 10.1, 1000};
  std::string text;
  // The rows pile up from round to round and are written out anew each time, so the loop ends with
  // valid JSON just past the bound, whatever the bound is. Size alone can then be the reason for
  // the refusal.
  while (text.size() <= HQReplyDocument::kMaxReplyBytes) {
    for (int i = 0; i < 20000; ++i) rows.push_back(row);
    text = Json{{"errorNo", 0}, {"results", rows}}.dump();
  }
  hqtest::LogCapture log;
  HQReplyDocument document;
  document.read(text);
  _HQData_<_HQ_stock_time> data;
  _HQDataConvert_::convTimeData(HQReply(document, 200), data);
  EXPECT_EQ(data.errorNo, -9999);
  EXPECT_EQ(data.errorInfo, kParseError);
  EXPECT_TRUE(data.data.empty());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "[ERROR]行情数据包过大[" + std::to_string(text.size()) + "]字节,不予处理");

  // Just within the bound it is read (the time line keeps its one point).
  text = Json{{"errorNo", 0}, {"results", {row}}}.dump();
  // Blanks after the value are legal JSON, so they bring the text to exactly kMaxReplyBytes
  // without changing its content. The bound itself is still accepted; only a longer text is
  // refused.
  text.append(HQReplyDocument::kMaxReplyBytes - text.size(), ' ');
  document.read(text);
  // The same list took the failure above, so this also shows that a success overwrites the old
  // -9999.
  _HQDataConvert_::convTimeData(HQReply(document, 200), data);
  EXPECT_EQ(data.errorNo, 0);
  EXPECT_EQ(data.data.size(), 1u);
}

// An error number from the server does not stop the conversion: the caller gets the failure and
// both rows, in the order they were sent.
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
  // Texts are read by their leading digits, so "12x" gives 12 and "abc" gives 0. Fractions are cut
  // off, so 1.9 gives 1, and true counts as 1.
  struct Case {
    Json errorNo;
    int32_t expected;
  } cases[] = {
      {Json(), 0},  // no "errorNo" key: see below
      {0, 0},      {"0", 0}, {"-3", -3}, {"12x", 12}, {"abc", 0}, {1.9, 1}, {true, 1}, {-9999, -9999},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Json reply = {{"errorInfo", "text"}, {"results", Json::array()}};
    // Case 0 leaves the key out altogether, which reads as success. Writing its null instead would
    // make the envelope unreadable, as the next test shows.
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
  // The head still holds "404" from the call before, so a null text must clear it and not just be
  // skipped.
  _HQDataConvert_::convHeadtoData(head, Json{{"errorNo", 2}, {"errorInfo", nullptr}});
  EXPECT_EQ(head.errorInfo, "");
}

// A reply that is no object, or whose error number or text has an unusable type or range, is
// refused as a whole, even though most of these carry a valid empty result list.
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
    // A bean put in beforehand shows that the failure empties the list; without it the check for
    // emptiness would pass even if nothing were cleared.
    data.data.push_back(std::make_shared<_HQ_stock_info>());
    _HQDataConvert_::convStockInfo(reply, data);
    EXPECT_EQ(data.errorNo, -9999);
    EXPECT_EQ(data.errorInfo, kParseError);
    EXPECT_TRUE(data.data.empty());
    EXPECT_EQ(log.count("[ERROR]行情数据包解析出错！detail:["), 1u);
  }
  hqtest::LogCapture log;
  HQDataHead head;
  // The head is converted alone here to pin the exact log line: the reply [1,2] is quoted inside
  // the message's own brackets, hence the doubled ones.
  _HQDataConvert_::convHeadtoData(head, Json::array({1, 2}));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "[ERROR]行情数据包解析出错！detail:[[1,2]]");
}

TEST(HQEnvelope, ResultsThatAreNoListGiveNoBeans) {
  hqtest::LogCapture log;
  _HQDataConvert_::StockInfoList absent;
  // A missing "results" key is a success without rows and logs nothing, unlike a key that holds
  // something other than a list.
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
  // The capture spans the whole test: one message for each of the three bad forms, and none from
  // the absent key.
  EXPECT_EQ(log.count("[ERROR]个股信息列表结构化数据出现异常:["), 3u);
}

// A reply none of whose rows could be read is a failure that callers do not
// take for an empty or garbled truth. Texts where numbers belong ("--",
// "N/A", "") are values the server has not got: the row stays, its price
// missing (shown as "--", never 0.00).
TEST(HQEnvelope, AReplyWhoseRowsNoneCanBeReadIsAFailure) {
  // Swaps only the price in cell 2, so whatever happens to the row is due to that cell.
  auto garbled = [](const char* code, const Json& price) {
    Json row = goodRow(code);
    row[2] = price;
    return row;
  };
  // An array or object as price drops its row. The reply fails with -9999 only when rows came and
  // none is left: one good row out of two keeps error 0 with one bean. An error the server sent
  // itself, such as 7, is not replaced by -9999.
  struct Case {
    const char* what;
    Json reply;
    int32_t errorNo;
    const char* errorInfo;
    size_t beans;
  } cases[] = {
      {"every price a dash",
       {{"errorNo", 0}, {"results", {garbled("600000", "--"), garbled("600001", "N/A")}}},
       0,
       "",
       2},
      {"an empty text", {{"errorNo", 0}, {"results", {garbled("600000", "")}}}, 0, "", 1},
      {"every price unreadable",
       {{"errorNo", 0}, {"results", {garbled("600000", Json::array()), garbled("600001", Json::object())}}},
       -9999,
       kParseError,
       0},
      {"one row readable",
       {{"errorNo", 0}, {"results", {garbled("600000", Json::array()), goodRow("600001")}}},
       0,
       "",
       1},
      {"numbers as texts", {{"errorNo", 0}, {"results", {garbled("600000", " 10.50")}}}, 0, "", 1},
      {"the server's own error stays",
       {{"errorNo", 7}, {"errorInfo", "停牌"}, {"results", {garbled("600000", Json::array())}}},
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
    // The dropped rows are those sent minus the beans kept, so two rows with one bean expect one
    // message. Each case needs a "results" key, because reading a missing key of a const Json is
    // undefined.
    EXPECT_EQ(log.count("[ERROR]个股信息列表结构化数据出现异常:["), c.reply["results"].size() - c.beans)
        << "every dropped row is logged";
  }
}

}  // namespace hq_envelope_test
