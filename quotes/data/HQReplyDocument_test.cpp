// The quote service reads replies from their text (HQReplyDocument); the
// push converters and older callers read parsed trees. Both readings of the
// same bytes must give the same beans, error and log lines, whatever the
// bytes are.
#include "quotes/data/HQReplyDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/testing/TestHome.h"
#include "quotes/data/HQBeanFields.h"
#include "quotes/data/HQTestSupport.h"
#include "quotes/data/_HQDataConvert_.h"

namespace hq_reply_document_test {

using Json = nlohmann::json;
using C = _HQDataConvert_;

// What one converter made of one reply: error, beans field by field, and
// the log lines it wrote.
using Outcome = std::function<Json(const HQReply&)>;

template <class Bean>
Outcome outcome(void (*convert)(const HQReply&, _HQData_<Bean>&)) {
  return [convert](const HQReply& reply) {
    hqtest::LogCapture log;
    _HQData_<Bean> data;
    convert(reply, data);
    return Json{{"errorNo", data.errorNo},
                {"errorInfo", data.errorInfo},
                {"beans", hqfields::of(data.data)},
                {"log", log.lines}};
  };
}

const std::vector<std::pair<const char*, Outcome>>& converters() {
  static const std::vector<std::pair<const char*, Outcome>> all = {
      {"convStockInfo", outcome(&C::convStockInfo)},
      {"convPerDetailInfo", outcome(&C::convPerDetailInfo)},
      {"convHKStockDetailInfo", outcome(&C::convHKStockDetailInfo)},
      {"convHKStockInfo", outcome(&C::convHKStockInfo)},
      {"convServerSelStockInfo", outcome(&C::convServerSelStockInfo)},
      {"convUpLeadPlat", outcome(&C::convUpLeadPlat)},
      {"convDetailInfo", outcome(&C::convDetailInfo)},
      {"convTimeData", outcome(&C::convTimeData)},
      {"convFiveDayTimeData", outcome(&C::convFiveDayTimeData)},
      {"convKData", outcome(&C::convKData)},
      {"convEx_rightData", outcome(&C::convEx_rightData)},
      {"convTradeHis", outcome(&C::convTradeHis)},
      {"convTradeInfo", outcome(&C::convTradeInfo)},
      {"convStockTime", outcome(&C::convStockTime)},
      {"convStockBase", outcome(&C::convStockBase)},
      {"convHKStockBase", outcome(&C::convHKStockBase)},
      {"convBKBaseInfo", outcome(&C::convBKBaseInfo)},
      {"convBKDetailInfo", outcome(&C::convBKDetailInfo)},
      {"convFinanceInfo", outcome(&C::convFinanceInfo)},
      {"convFlowsInfo", outcome(&C::convFlowsInfo)},
      {"convNewShareDateInfo", outcome(&C::convNewShareDateInfo)},
  };
  return all;
}

// The reply as the request queue parses a reply of type 2: a dictionary or
// a list, anything else no reply.
Json parsedTree(const std::string& text) {
  Json parsed = pf::parseJson(text);
  return parsed.is_object() || parsed.is_array() ? parsed : Json();
}

// Outcomes compared as text: a missing value (NaN) equals no number, itself
// included, in a tree.
std::string printed(const Json& outcome) { return outcome.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Every converter, both readings; `flat` says whether the document must
// have read the text itself rather than through a tree. A text that is no
// JSON reply is no tree at all, and the document tells it as a data error
// (-9999, logged), or, with no text at all, as no connection.
void expectSameReadings(const std::string& text, bool flat = false) {
  Json tree = parsedTree(text);
  HQReplyDocument document;
  document.read(text);
  if (flat) {
    EXPECT_TRUE(document.present());
    EXPECT_EQ(document.tree(), nullptr);
  }
  for (const auto& [name, convert] : converters()) {
    SCOPED_TRACE(name);
    Json fromTree = convert(HQReply(tree));
    Json fromText = convert(HQReply(document));
    if (tree.is_null() && !text.empty()) {
      EXPECT_FALSE(document.present());
      fromTree["errorNo"] = -9999;
      fromTree["errorInfo"] = "行情数据解析异常!请重试";
      fromTree["log"].insert(fromTree["log"].begin(),
                             "[ERROR]行情数据包不是JSON,长度[" + std::to_string(text.size()) + "]字节");
    }
    EXPECT_EQ(printed(fromText), printed(fromTree));
  }
}

std::vector<std::string> fixtures() {
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(pf::testing::sourceDir() + "/quotes/data/testdata")) {
    texts.push_back(pf::files::read(entry.path().string()).value_or(""));
  }
  return texts;
}

TEST(HQReplyDocument, EveryFixtureThroughEveryConverterReadsAsItsTree) {
  std::vector<std::string> texts = fixtures();
  ASSERT_GE(texts.size(), 20u);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    expectSameReadings(text, true);
  }
}

TEST(HQReplyDocument, TruncatedRepliesFailAsTheirTrees) {
  for (const std::string& text : fixtures()) {
    for (size_t length = 0; length < text.size(); ++length) {
      SCOPED_TRACE(text.substr(0, length));
      expectSameReadings(text.substr(0, length));
    }
  }
}

std::string nested(size_t depth) {
  // The envelope and "results" take two of the levels.
  return R"({"errorNo":0,"results":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

TEST(HQReplyDocument, OddTextsReadAsTheirTrees) {
  const std::string row = R"(["浦发银行","SH","600000","PFYH",1])";
  const std::string cases[] = {
      // Not UTF-8, or UTF-8 of what no text may hold.
      "{\"errorNo\":0,\"results\":[[\"\xff\xfe\",\"SH\",\"1\",\"\",1]]}",
      "{\"errorNo\":0,\"results\":[[\"\xc0\xaf\",\"SH\",\"1\",\"\",1]]}",
      "{\"errorNo\":0,\"results\":[[\"\xed\xa0\x80\",\"SH\",\"1\",\"\",1]]}",
      "{\"errorNo\":0,\"results\":[[\"\xe6\xb5\",\"SH\",\"1\",\"\",1]]}",
      "{\"errorNo\":0,\"errorInfo\":\"\xb2\xe2\",\"results\":[]}",
      // Escapes, paired and lone surrogates.
      R"({"errorNo":0,"results":[["\ud83d\ude00\u6d66","SH","1","",1]]})",
      R"({"errorNo":0,"results":[["\ud800","SH","1","",1]]})",
      R"({"errorNo":0,"results":[["\udc00","SH","1","",1]]})",
      R"({"errorNo":0,"results":[["a\u0000b","SH","1","",1]]})",
      "{\"errorNo\":0,\"results\":[[\"a\tb\",\"SH\",\"1\",\"\",1]]}",
      // Numbers at the edges of their kinds.
      R"({"errorNo":0,"results":[[20240101,18446744073709551616,-9223372036854775809,1e400,-0,1E2,1e-400,-0.0,5e-324,1,2]]})",
      R"({"errorNo":0,"results":[[20240101,1,1,1,1,9223372036854775808,-9223372036854775808,18446744073709551615,0.1,1,2]]})",
      R"({"errorNo":-0,"errorInfo":-0.0,"results":[[-0,-0.0,"-0",0]]})",
      R"({"errorNo":1e400,"results":[]})",
      R"({"errorNo":"12abc","errorInfo":12.50,"results":[]})",
      // Keys sent twice: the last one counts.
      R"({"errorNo":0,"errorNo":5,"errorInfo":"a","errorInfo":"b","results":[],"results":[)" + row + "]}",
      R"({"errorNo":0,"results":[{"stockname":"a","stockname":"b","now":1,"now":"2"}]})",
      // No envelope, or not one reply.
      "",
      " ",
      "null",
      "true",
      "5",
      R"("text")",
      "[]",
      "[1,2]",
      "{}",
      "{} x",
      "{}{}",
      "\xef\xbb\xbf{\"errorNo\":0}",
      R"({"errorNo":0,"results":[)" + row + "]} ",
      "\t\n{\"errorNo\":0}\r\n",
      "{\"errorNo\":0,}",
      "[1,]",
      std::string("{\"errorNo\":0,\"results\":[]}\0", 27),
      // Rows of every shape.
      R"({"errorNo":0,"results":[[],{},null,"row",5,[[1,2],{"a":[3]}],)" + row + "]}",
      R"({"errorNo":0,"results":{"a":1}})",
      R"({"errorNo":0,"results":"none"})",
      // Nesting at the depth limit and one beyond it.
      nested(pf::kMaxJsonDepth),
      nested(pf::kMaxJsonDepth + 1),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    expectSameReadings(text);
  }
}

TEST(HQReplyDocument, TheDepthLimitIsTheTreeParsersOwn) {
  HQReplyDocument document;
  document.read(nested(pf::kMaxJsonDepth));
  EXPECT_TRUE(document.present());
  EXPECT_EQ(document.tree(), nullptr);
  document.read(nested(pf::kMaxJsonDepth + 1));
  EXPECT_FALSE(document.present());
}

TEST(HQReplyDocument, OneReaderServesReplyAfterReply) {
  // A large reply, then a small one: the second view sees only its own rows.
  std::string large = R"({"errorNo":0,"results":[)";
  // Bars of 2000 days of the calendar (a date sent twice would be one bar).
  const std::chrono::sys_days first = std::chrono::year(2000) / 1 / 1;
  for (int i = 0; i < 2000; ++i) {
    const std::chrono::year_month_day day(first + std::chrono::days(i));
    const int date = static_cast<int>(day.year()) * 10000 + static_cast<int>(static_cast<unsigned>(day.month())) * 100 +
                     static_cast<int>(static_cast<unsigned>(day.day()));
    large += (i ? "," : "") + pf::format("[%d,1,2,3,4,5,6,7,8,9,10]", date);
  }
  large += "]}";
  HQReplyDocument document;
  _HQData_<_HQ_stock_his> bars;
  document.read(large);
  C::convKData(HQReply(document), bars);
  EXPECT_EQ(bars.data.size(), 2000u);
  document.read(R"({"errorNo":0,"results":[[20240102,100,200,300,400,500,6,700,800,900,1000]]})");
  C::convKData(HQReply(document), bars);
  ASSERT_EQ(bars.data.size(), 1u);
  EXPECT_EQ(bars.data[0].date, "20240102");
  EXPECT_FLOAT_EQ(bars.data[0].MA30, 10.0f);
  // Text that is no JSON is an unreadable reply, no text at all (the
  // request failed) none; neither leaves the earlier rows behind.
  for (auto [text, errorNo] : {std::pair{std::string_view("not json"), -9999}, std::pair{std::string_view(), -1}}) {
    _HQData_<_HQ_stock_his> none;
    document.read(text);
    C::convKData(HQReply(document), none);
    EXPECT_EQ(none.errorNo, errorNo);
    EXPECT_TRUE(none.data.empty());
  }
}

}  // namespace hq_reply_document_test
