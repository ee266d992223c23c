#include "tools/demo_server/QuoteServer.h"

#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/DemoModules.h"

// What the quote stand-in answers beyond what the quote service's own
// end-to-end tests (tests/quote_service) read: errors, field lists, pages
// and repeatable replies.
namespace {

using namespace demo;
using Json = nlohmann::json;

const double kMarketTime = *DemoClock::parseChinaTime("2026-03-16 14:05:00");

DemoRequest request(std::string path, std::vector<std::pair<std::string, std::string>> params) {
  DemoRequest r;
  r.method = "GET";
  r.path = std::move(path);
  r.params = std::move(params);
  return r;
}

std::string fetch(const DemoHttpServer& server, const std::string& pathAndQuery) {
  auto result = pf::HttpClient::shared().sendBlocking(pf::HttpRequest::get(server.baseUrl() + pathAndQuery));
  return result.finished() ? result.response.body : "failed";
}

class QuoteServerTest : public ::testing::Test {
 protected:
  std::shared_ptr<DemoClock> clock = DemoClock::fixed(kMarketTime);
  std::shared_ptr<DemoMarket> market = std::make_shared<DemoMarket>(5, clock);
  QuoteServer server{market};
};

TEST_F(QuoteServerTest, BadRequestsGetAnErrorEnvelope) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> params;
    int errorNo;
    const char* errorInfo;
  };
  const Case cases[] = {
      {{{"funcno", "99999"}}, -999, "不支持的功能号:99999"},
      {{}, -999, "不支持的功能号:"},
      {{{"funcno", "20000"}}, -2, "缺少参数:stock_list"},
      {{{"funcno", "20004"}, {"stock_code", "600000"}, {"market", "SH"}, {"type", "year"}}, -3, "不支持的K线类型:year"},
      {{{"funcno", "20001"}, {"stock_code", "600000"}, {"market", "SZ"}}, -1, "证券代码不存在"},
      {{{"funcno", "21100"}, {"bk_code", "BK9999"}}, -1, "板块代码不存在"},
  };
  for (const auto& c : cases) {
    Json reply = server.answer(request(QuoteServer::kPath, c.params));
    SCOPED_TRACE(reply.dump());
    EXPECT_EQ(reply["errorNo"], c.errorNo);
    EXPECT_EQ(reply["errorInfo"], c.errorInfo);
    EXPECT_EQ(reply["results"], Json::array());
  }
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
  Json reply = server.answer(request(
      QuoteServer::kPath, {{"funcno", "20000"}, {"stock_list", "SH:600000"}, {"field", "24:22:2:23:21:999:12"}}));
  EXPECT_EQ(reply["results"][0], (Json{"600000", stock.name, q.price, "SH", "0", 0, q.prevClose}));
  // Without a list, the columns of every quote list.
  reply = server.answer(request(QuoteServer::kPath, {{"funcno", "20000"}, {"stock_list", "600000"}}));
  ASSERT_EQ(reply["results"][0].size(), 13u);
  EXPECT_EQ(reply["results"][0][0], stock.name);
  EXPECT_EQ(reply["results"][0][12], std::round(q.changeRatio() * 1e4) / 1e4);
}

TEST_F(QuoteServerTest, RankingsAreSortedThenPaged) {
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
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(second5[i], first10[i + 5]);
  for (size_t i = 1; i < first10.size(); ++i) EXPECT_GE(first10[i - 1][1], first10[i][1]);  // by price, descending
  Json ascending = page("1", "3", "1");
  EXPECT_LE(ascending[0][1], ascending[1][1]);
  EXPECT_EQ(page("1000", "20", "0"), Json::array());
  EXPECT_EQ(page("9223372036854775807", "1000", "0"), Json::array());  // no overflow
}

TEST(QuoteModuleTest, RepliesRepeatForTheSameSeedAndClock) {
  auto clock = DemoClock::fixed(kMarketTime);
  DemoEnvironment one(11, clock), two(11, clock), other(12, clock);
  for (auto* environment : {&one, &two, &other}) startDemoModules(*environment);
  ASSERT_NE(one.findServer(QuoteServer::kHost), nullptr);
  ASSERT_NE(one.findServer(QuoteServer::kServletHost), nullptr);
  const char* queries[] = {
      "/market/json?funcno=20001&version=1&stock_code=600000&market=SH&start=0",
      "/market/json?funcno=21000&version=1&sort=1&order=0&curPage=1&rowOfPage=20&type=0:2:9:18",
      "/market/json?funcno=20004&version=1&stock_code=399006&market=SZ&type=month&count=100",
      "/market/json?funcno=20003&version=1&stock_list=SH:600000",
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
  clock->advance(10 * 60);
  size_t after = Json::parse(fetch(*one.findServer(QuoteServer::kHost), timeLine))["results"].size();
  EXPECT_EQ(after, before + 10);
}

}  // namespace
