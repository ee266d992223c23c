/*
 * Checks the replies of QuoteServer by two routes. The fixture tests hand a DemoRequest straight
 * to answer() and compare the JSON values in memory with literals or with figures read from the
 * same DemoMarket. The module test starts whole environments and fetches text over HTTP, which
 * brings in host lookup, URL decoding and the session part of the path. Both routes run on a fixed
 * clock, so replies stay repeatable until a test advances it.
 */
#include "tools/demo_server/QuoteServer.h"

#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/DemoModules.h"

// What the quote stand-in answers beyond what the quote service's own
// end-to-end tests (tests/quote_service) read: errors, field lists, pages
// and repeatable replies.
namespace quote_server_test {

using namespace demo;
using Json = nlohmann::json;

// A Monday afternoon inside the trading session, with enough time before the 15:00 close for the
// module test to advance ten minutes and still gain a row per minute.
const double kMarketTime = *DemoClock::parseChinaTime("2026-03-16 14:05:00");

// Params skip URL parsing here, so values are written decoded ("SH:600000|SZ:000001"), unlike the
// percent-encoded queries of the module test.
DemoRequest request(std::string path, std::vector<std::pair<std::string, std::string>> params) {
  DemoRequest r;
  r.method = "GET";
  r.path = std::move(path);
  r.params = std::move(params);
  return r;
}

// Blocks until the reply is in. The fallback text is not valid JSON, so a caller that parses it
// gets an exception instead of an empty reply.
std::string fetch(const DemoHttpServer& server, const std::string& pathAndQuery) {
  auto result = pf::HttpClient::shared().sendBlocking(pf::HttpRequest::get(server.baseUrl() + pathAndQuery));
  return result.finished() ? result.response.body : "failed";
}

// GoogleTest builds a new fixture for each test, so no test sees another's state. The members are
// initialised in the order declared: the clock must come before the market that takes it, and the
// market before the server that shares it.
class QuoteServerTest : public ::testing::Test {
 protected:
  std::shared_ptr<DemoClock> clock = DemoClock::fixed(kMarketTime);
  // The server holds this same market, which is why tests can compare replies with
  // market->quote(). The literal codes and names expected below belong to a market built with
  // these arguments.
  std::shared_ptr<DemoMarket> market = std::make_shared<DemoMarket>(5, clock);
  QuoteServer server{market};
};

TEST_F(QuoteServerTest, BadRequestsGetAnErrorEnvelope) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> params;
    int errorNo;
    const char* errorInfo;
  };
  // The number tells the kind of failure: -999 unknown function, -2 missing parameter, -3
  // unsupported value, -1 unknown code. A missing funcno is reported as an unknown function with
  // nothing after the colon. Code 600000 exists in SH but is asked for in SZ, so the market counts
  // as part of the key.
  const Case cases[] = {
      {{{"funcno", "99999"}}, -999, "不支持的功能号:99999"},
      {{}, -999, "不支持的功能号:"},
      {{{"funcno", "20000"}}, -2, "缺少参数:stock_list"},
      {{{"funcno", "20004"}, {"stock_code", "600000"}, {"market", "SH"}, {"type", "year"}}, -3, "不支持的K线类型:year"},
      {{{"funcno", "20001"}, {"stock_code", "600000"}, {"market", "SZ"}}, -1, "证券代码不存在"},
      {{{"funcno", "21100"}, {"bk_code", "BK9999"}}, -1, "板块代码不存在"},
      {{{"funcno", "20010"}, {"type", "0"}}, -2, "缺少参数:code_list"},
  };
  for (const auto& c : cases) {
    // The reply is kept non-const: operator[] then adds a null for an absent key, and the
    // comparison fails cleanly instead of being undefined.
    Json reply = server.answer(request(QuoteServer::kPath, c.params));
    SCOPED_TRACE(reply.dump());
    EXPECT_EQ(reply["errorNo"], c.errorNo);
    EXPECT_EQ(reply["errorInfo"], c.errorInfo);
    EXPECT_EQ(reply["results"], Json::array());
  }
  // Unknown entries in a list are skipped and the call still succeeds, whereas a function that
  // takes a single stock answers -1.
  Json none = server.answer(request(QuoteServer::kPath, {{"funcno", "20000"}, {"stock_list", "SH:999999|XX"}}));
  EXPECT_EQ(none["errorNo"], 0);
  EXPECT_EQ(none["results"], Json::array());
  Json servlet =
      server.answer(request(QuoteServer::kServletPath, {{"funcNo", "200401"}, {"trading_day", "2026-03-14"}}));
  EXPECT_EQ(servlet["results"], Json::array());  // a Saturday
}

TEST_F(QuoteServerTest, RowsFollowTheRequestedFields) {
  const DemoSecurity& stock = *market->find("SH", "600000");
  DemoQuote q = market->quote(stock);
  // Columns come back in the order asked, not in numeric order: 24 is the code, 22 the name, 2 the
  // price, 23 the market and 12 the previous close. Field 999 yields the number 0 in its own
  // place, so the 12 after it does not shift.
  Json reply = server.answer(request(
      QuoteServer::kPath, {{"funcno", "20000"}, {"stock_list", "SH:600000"}, {"field", "24:22:2:23:21:999:12"}}));
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  // Prices can be compared exactly because the values never pass through text.
  EXPECT_EQ(reply["results"][0], (Json{"600000", stock.name, q.price, "SH", "0", 0, q.prevClose}));
  // Without a list, the columns of every quote list.
  reply = server.answer(request(QuoteServer::kPath, {{"funcno", "20000"}, {"stock_list", "600000"}}));
  // An assert, since the next lines index up to 12. The request above also shows that a bare code
  // without a market prefix is accepted.
  ASSERT_EQ(reply["results"][0].size(), 13u);
  EXPECT_EQ(reply["results"][0][0], stock.name);
  // The ratio is rounded to four decimals: 0.012345 becomes 123.45, then 123, then 0.0123. The
  // test must round the same way for the doubles to be equal.
  EXPECT_EQ(reply["results"][0][12], std::round(q.changeRatio() * 1e4) / 1e4);
}

TEST_F(QuoteServerTest, RankingsAreSortedThenPaged) {
  // Asks for fields 24 and 2, so each row is a code and a price, and index 1 is the value sorted
  // by. Order "0" is descending and "1" ascending.
  auto page = [&](const char* number, const char* rows, const char* order) {
    return server.answer(request(QuoteServer::kPath, {{"funcno", "21000"},
                                                      {"sort", "2"},
                                                      {"order", order},
                                                      {"curPage", number},
                                                      {"rowOfPage", rows},
                                                      {"type", "0:2"},
                                                      {"field", "24:2"}}))["results"];
  };
  Json first10 = page("1", "10", "0");
  Json second5 = page("2", "5", "0");
  ASSERT_EQ(first10.size(), 10u);
  // Page 2 of five rows holds ranks 6 to 10, which are indexes 5 to 9 of the ten-row page. Equal
  // prices must therefore keep the same order from one request to the next.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(second5[i], first10[i + 5]);
  for (size_t i = 1; i < first10.size(); ++i) EXPECT_GE(first10[i - 1][1], first10[i][1]);  // by price, descending
  Json ascending = page("1", "3", "1");
  EXPECT_LE(ascending[0][1], ascending[1][1]);
  // This page would begin at row 999 * 20 = 19980, past the end of the ranking, and gives an empty
  // list without an error.
  EXPECT_EQ(page("1000", "20", "0"), Json::array());
  // The page is the largest signed 64-bit number, so a plain (page - 1) * 1000 would not fit.
  EXPECT_EQ(page("9223372036854775807", "1000", "0"), Json::array());  // no overflow
}

// The type list the trade service searches with: no Hong Kong (-2), no
// Shenzhen indexes (15).
constexpr const char* kTradeTypes = "0:1:2:3:4:5:6:7:8:9:10:11:12:13:14:16:17:18:19:20:64:65:66";

// "SH:600000" for a search row, "HK:00001" for one without a market.
std::vector<std::string> keysOf(const Json& rows) {
  // Keeps the order of the rows, so comparing the keys checks the sequence as well as the
  // contents. Each row needs at least three entries, because a const operator[] does not check the
  // index.
  std::vector<std::string> keys;
  for (const auto& row : rows)
    keys.push_back((row[1].is_null() ? "HK" : row[1].get<std::string>()) + ":" + row[2].get<std::string>());
  return keys;
}

TEST_F(QuoteServerTest, StockSearchFindsByCodePinyinOrName) {
  struct Case {
    const char* q;
    const char* type;  // nullptr: no list
    const char* count;
    std::vector<std::string> keys;
  };
  // Expected keys are in reply order, which is not sorted by code: 600030 follows 600074. Code
  // 000001 exists in both markets, and type "2" keeps the Shenzhen one. A count of "0" cuts
  // nothing either, as the last bank search with its eleven rows shows.
  const Case cases[] = {
      // Code prefix; -1 cuts nothing, 3 cuts after three.
      {"6000",
       nullptr,
       "-1",
       {"SH:600000", "SH:600008", "SH:600031", "SH:600047", "SH:600059", "SH:600067", "SH:600074", "SH:600030",
        "SH:600036"}},
      {"6000", "0", "3", {"SH:600000", "SH:600008", "SH:600031"}},
      {"000001", nullptr, "10", {"SH:000001", "SZ:000001"}},
      {"000001", "2", "10", {"SZ:000001"}},
      // Pinyin initials in any case; the type list leaves out the Shenzhen
      // indexes.
      {"sgyh", kTradeTypes, "10", {"SH:600253"}},
      {"sz", kTradeTypes, "10", {"SH:000001", "SH:000009", "SH:000010", "SH:000016", "SH:510050"}},
      {"hd", "0", "10", {"SH:600008", "SH:600047", "SH:601067", "SH:601873"}},
      // Part of the name, as written: "A" also finds the names 深证A指 and
      // 万科A.
      {"a", nullptr, "10", {"SH:000002", "SH:600934", "SZ:002110", "SZ:300087", "SZ:300426"}},
      {"A", nullptr, "10", {"SH:000002", "SZ:399107", "SH:600934", "SZ:002110", "SZ:300087", "SZ:300426", "SZ:000002"}},
      {"银行",
       kTradeTypes,
       "10",
       {"SH:600000", "SH:600253", "SH:600382", "SH:600786", "SH:601398", "SZ:000001", "SZ:000066", "SH:600036"}},
      {"银行",
       nullptr,
       "0",
       {"SH:600000", "SH:600253", "SH:600382", "SH:600786", "SH:601398", "SZ:000001", "SZ:000066", "SH:600036",
        "HK:00587", "HK:01201", "HK:01311"}},
      {"xyz", nullptr, "10", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.q) + " type=" + (c.type ? c.type : "none") + " count=" + c.count);
    std::vector<std::pair<std::string, std::string>> params = {{"funcno", "20007"}, {"q", c.q}, {"count", c.count}};
    // Without a list the parameter is left out altogether, and then no type is filtered, Hong Kong
    // included.
    if (c.type) params.emplace_back("type", c.type);
    Json reply = server.answer(request(QuoteServer::kPath, params));
    EXPECT_EQ(reply["errorNo"], 0);
    EXPECT_EQ(keysOf(reply["results"]), c.keys);
  }
  // Rows have the pool's shape: name, market, code, pinyin, type; Hong Kong
  // rows have no market and no type.
  Json rows = server.answer(request(QuoteServer::kPath, {{"funcno", "20007"}, {"q", "银行"}}))["results"];
  // Eight mainland banks and then three from Hong Kong, which makes rows[8] the first Hong Kong
  // row. With no count in the request, nothing is cut.
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0], (Json{"浦发银行", "SH", "600000", "PFYH", 0}));
  EXPECT_EQ(rows[8], (Json{"宝利银行", nullptr, "00587", "BLYH"}));
}

TEST_F(QuoteServerTest, AnEmptySearchTextGivesTheWholePool) {
  // The quote service's pool request: its type list has no Hong Kong code,
  // yet the pool always carried the Hong Kong shares.
  Json pool = server.answer(request(QuoteServer::kPath, {{"funcno", "20007"},
                                                         {"version", "1"},
                                                         {"3", ""},
                                                         {"count", "-1"},
                                                         {"q", ""},
                                                         {"type",
                                                          "0:1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21:"
                                                          "22:23:24:64:65:66"}}));
  // One row per security shows that neither the count nor the type list removed anything.
  ASSERT_EQ(pool["results"].size(), market->securities().size());
  // A request with nothing but the function number gives the identical reply, so the other
  // parameters have no effect when the text is empty.
  EXPECT_EQ(pool, server.answer(request(QuoteServer::kPath, {{"funcno", "20007"}})));
  size_t hongKong = std::count_if(pool["results"].begin(), pool["results"].end(),
                                  [](const Json& row) { return row[1].is_null() && row.size() == 4; });
  EXPECT_GT(hongKong, 0u);
}

TEST_F(QuoteServerTest, StockLookUpAnswersTheListedCodes) {
  struct Case {
    const char* codeList;
    const char* type;
    const char* count;
    std::vector<std::string> codes;  // of the rows, in order
  };
  // Both "|" and "," separate entries, and rows follow the order of the list. Unknown codes and
  // the empty entry after a trailing "|" are dropped. Code 000001 appears twice in one case
  // because SZ and SH each have a security with it.
  const Case cases[] = {
      {"SH:600000|SZ:000001", kTradeTypes, "10", {"600000", "000001"}},
      {"SZ:000001,SH:000001", kTradeTypes, "10", {"000001", "000001"}},
      {"SH:600000|SZ:000001", kTradeTypes, "1", {"600000"}},
      {"600000", nullptr, "10", {"600000"}},
      {"SZ:399001|HK:00001", kTradeTypes, "10", {}},  // types left out of the list
      {"SZ:399001|HK:00001", nullptr, "10", {"399001", "00001"}},
      {"SH:999999|XX|", kTradeTypes, "10", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codeList);
    std::vector<std::pair<std::string, std::string>> params = {
        {"funcno", "20010"}, {"code_list", c.codeList}, {"count", c.count}};
    if (c.type) params.emplace_back("type", c.type);
    Json reply = server.answer(request(QuoteServer::kPath, params));
    EXPECT_EQ(reply["errorNo"], 0);
    std::vector<std::string> codes;
    // Look-up rows carry the code at 1, while search rows carry it at 2. The implicit conversion
    // to a string throws if the entry is not text.
    for (const auto& row : reply["results"]) codes.push_back(row[1]);
    EXPECT_EQ(codes, c.codes);
  }
  // The trade side reads the name at 0, the price at 2 and the type at 10.
  Json rows = server.answer(
      request(QuoteServer::kPath,
              {{"funcno", "20010"}, {"code_list", "SH:600000|SZ:000001"}, {"type", kTradeTypes}}))["results"];
  ASSERT_EQ(rows.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const DemoSecurity& s = *market->find(i == 0 ? "SH" : "SZ", i == 0 ? "600000" : "000001");
    EXPECT_EQ(rows[i][0], s.name);
    EXPECT_EQ(rows[i][2], market->quote(s).price);
    EXPECT_EQ(rows[i][9], s.market);
    // The type is text here but a number in the pool rows, so the two shapes are not
    // interchangeable.
    EXPECT_EQ(rows[i][10], std::to_string(s.type));
  }
}

TEST_F(QuoteServerTest, TheFirmsOwnStockIsServedLikeTheBoardsShares) {
  // The favourites seed it on a first launch from the pool.
  Json found = server.answer(request(QuoteServer::kPath, {{"funcno", "20007"}, {"q", kFirmStockCode}}))["results"];
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], (Json{kFirmStockName, "SH", kFirmStockCode, "CCZQ", 0}));
  // The literal ties the constants to SH:602088, which the quote request below also spells out.
  EXPECT_EQ(keysOf(server.answer(request(QuoteServer::kPath, {{"funcno", "20007"}, {"q", "cczq"}}))["results"]),
            (std::vector<std::string>{"SH:602088"}));

  const DemoSecurity* firm = market->find(kFirmStockMarket, kFirmStockCode);
  ASSERT_TRUE(firm);
  EXPECT_EQ(firm->industry, "BK0402");
  EXPECT_EQ(firm->limit, 0.1);
  Json quote = server.answer(
      request(QuoteServer::kPath, {{"funcno", "20000"}, {"stock_list", "SH:602088"}, {"field", "24:22:2:12"}}));
  ASSERT_EQ(quote["results"].size(), 1u);
  EXPECT_EQ(quote["results"][0][0], kFirmStockCode);
  EXPECT_EQ(quote["results"][0][1], kFirmStockName);
  EXPECT_GT(quote["results"][0][2].get<double>(), 0);
  EXPECT_EQ(quote["results"][0][2], market->quote(*firm).price);
  // Time line, K line and five days. The K line request names no type and still has to succeed,
  // unlike the unsupported "year" above.
  for (const char* funcno : {"20001", "20004", "30002"}) {
    Json chart = server.answer(
        request(QuoteServer::kPath, {{"funcno", funcno}, {"stock_code", kFirmStockCode}, {"market", "SH"}}));
    EXPECT_EQ(chart["errorNo"], 0) << funcno;
    EXPECT_FALSE(chart["results"].empty()) << funcno;
  }
  // A member of its trade's sector, as every share is.
  const DemoSector* brokers = market->sector("BK0402");
  ASSERT_TRUE(brokers);
  // Sector members are indexes into securities(), not pointers. Subtracting the start of the array
  // gives the index, which works because find() returns a pointer into that same array: an element
  // at data() + 7 gives 7.
  const auto index = static_cast<size_t>(firm - market->securities().data());
  EXPECT_NE(std::find(brokers->members.begin(), brokers->members.end(), index), brokers->members.end());
}

TEST(QuoteModuleTest, RepliesRepeatForTheSameSeedAndClock) {
  auto clock = DemoClock::fixed(kMarketTime);
  // The first two share a seed and must agree, while the third differs so that constant replies
  // would be noticed. All three hold the same clock, so advancing it moves them together.
  DemoEnvironment one(11, clock), two(11, clock), other(12, clock);
  for (auto* environment : {&one, &two, &other}) startDemoModules(*environment);
  // Asserts, because the servers are dereferenced from here on.
  ASSERT_NE(one.findServer(QuoteServer::kHost), nullptr);
  ASSERT_NE(one.findServer(QuoteServer::kServletHost), nullptr);
  // Written as sent over the wire: %7C is "|", %3A is ":" and %20 a space. The look-up also has a
  // session after the path and an empty parameter after "?", and both must be tolerated.
  const char* queries[] = {
      "/market/json?funcno=20001&version=1&stock_code=600000&market=SH&start=0",
      "/market/json?funcno=21000&version=1&sort=1&order=0&curPage=1&rowOfPage=20&type=0:2:9:18",
      "/market/json?funcno=20004&version=1&stock_code=399006&market=SZ&type=month&count=100",
      "/market/json?funcno=20003&version=1&stock_list=SH:600000",
      // The trade service's look-up, with its session in the path.
      "/market/json;jsessionid=S1?&funcno=20010&op_station=2%7C%20%7CU1&version=1&code_list=SH%3A600000%7CSZ%3A000001"
      "&type=0:2&count=10",
  };
  for (const char* query : queries) {
    SCOPED_TRACE(query);
    std::string body = fetch(*one.findServer(QuoteServer::kHost), query);
    EXPECT_EQ(Json::parse(body)["errorNo"], 0);
    EXPECT_EQ(body, fetch(*two.findServer(QuoteServer::kHost), query));
    EXPECT_NE(body, fetch(*other.findServer(QuoteServer::kHost), query));
  }
  const char* flows = "/servlet/json?funcNo=200401&sortType=0&trading_day=&ioType=1&rowofpage=5&curpage=1";
  EXPECT_EQ(fetch(*one.findServer(QuoteServer::kServletHost), flows),
            fetch(*two.findServer(QuoteServer::kServletHost), flows));

  // Time moves the market on.
  const char* timeLine = queries[0];
  size_t before = Json::parse(fetch(*one.findServer(QuoteServer::kHost), timeLine))["results"].size();
  // Ten minutes in seconds, from 14:05 to 14:15, which adds ten one-minute rows. This stays after
  // the comparisons above, since it changes the replies of every environment.
  clock->advance(10 * 60);
  size_t after = Json::parse(fetch(*one.findServer(QuoteServer::kHost), timeLine))["results"].size();
  EXPECT_EQ(after, before + 10);
}

}  // namespace quote_server_test
