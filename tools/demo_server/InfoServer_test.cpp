/*
 * Tests the information server by handing it requests in-process and reading the JSON it returns.
 * A fixture builds a market on a fixed clock and an InfoServer on that market, and its helpers
 * turn parameter pairs into requests and parse the replies. The tests walk the article lists, open
 * articles by the ids those lists gave, and compare company pages with the market and with a
 * QuoteServer on the same market. They also pin the error numbers, and one test moves the shared
 * clock by a day.
 */
#include "tools/demo_server/InfoServer.h"

#include <gtest/gtest.h>

#include <set>

#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/QuoteServer.h"

namespace info_server_test {

using Json = nlohmann::json;
using demo::DemoRequest;
using demo::InfoServer;

// Monday 2026-03-16 14:05 China time.
const double kNow = *demo::DemoClock::parseChinaTime("2026-03-16 14:05:00");

// GoogleTest builds a new fixture for each test, so a clock moved in one test does not carry over
// into another.
class InfoServerTest : public ::testing::Test {
 protected:
  // Expects status 200 for refused requests too: a refusal shows in error_no inside the body, not
  // in the HTTP status. EXPECT is used because the ASSERT macros return without a value and so
  // need a void function.
  Json ask(std::vector<std::pair<std::string, std::string>> params) const {
    DemoRequest r;
    r.path = InfoServer::kPath;
    r.params = std::move(params);
    demo::DemoReply reply = info.answer(r);
    EXPECT_EQ(reply.status, 200);
    return Json::parse(reply.body);
  }
  // Sends "x", the name of neither the index nor the share, so a code that both use, such as
  // 000001, should resolve to the share, as the case table below expects for an unrelated name.
  Json list(const std::string& code, int type, int page, int pageSize) const {
    return ask({{"funcNo", "1002005"},
                {"type", std::to_string(type)},
                {"stock_code", code},
                {"stock_name", "x"},
                {"page", std::to_string(page)},
                {"pageSize", std::to_string(pageSize)}});
  }
  const demo::DemoSecurity& share(const std::string& market, const std::string& code) const {
    const demo::DemoSecurity* s = this->market->find(market, code);
    EXPECT_TRUE(s && s->isStock());
    return *s;
  }

  // Declared in the order they depend on each other: members are built top to bottom, so the clock
  // exists before the market and the market before the server. The market shares this clock, which
  // is how advance() in a test reaches the server.
  std::shared_ptr<demo::DemoClock> clock = demo::DemoClock::fixed(kNow);
  std::shared_ptr<demo::DemoMarket> market = std::make_shared<demo::DemoMarket>(7, clock);
  InfoServer info{market};
};

TEST_F(InfoServerTest, ListsPageNewestFirstToTheirEnd) {
  for (int type : {1, 2, 3}) {
    SCOPED_TRACE(type);
    int total = info.listSize(share("SH", "600000"), type);
    std::vector<std::string> ids;
    // Sorts above every time of the form "2026-...", so the first row passes the strict
    // comparison.
    std::string previousTime = "9999";
    // The news's first page holds every item; later pages keep to their size.
    for (int page = type == 1 ? 2 : 1;; ++page) {
      Json reply = list("600000", type, page, 10);
      ASSERT_EQ(reply["error_no"], "0");
      const Json& rows = reply["results"];
      if (rows.empty()) break;
      ASSERT_LE(rows.size(), 10u);
      for (const auto& row : rows) {
        ids.push_back(row["id"]);
        std::string time = row["datetime"];
        // Times are fixed-width text, so comparing strings compares moments. The strict form also
        // rejects two items with the same time.
        EXPECT_LT(time, previousTime);
        EXPECT_LE(time, "2026-03-16 14:05:00");
        EXPECT_EQ(row["xgrq"], time.substr(0, 10));
        EXPECT_FALSE(row["title"].get<std::string>().empty());
        EXPECT_EQ(row.contains("writer"), type != 2);  // notices have no writer
        previousTime = time;
      }
    }
    if (type == 1) {
      Json first = list("600000", type, 1, 20)["results"];
      ASSERT_EQ(static_cast<int>(first.size()), total);
      ASSERT_GT(total, 20);
      // The walk began at page 2, so ids starts with item 10: first[10] must equal ids[0],
      // first[11] ids[1] and so on.
      for (size_t k = 10; k < first.size(); ++k) EXPECT_EQ(first[k]["id"], ids[k - 10]);
      EXPECT_EQ(static_cast<int>(ids.size()), total - 10);
    } else {
      EXPECT_EQ(static_cast<int>(ids.size()), total);
    }
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    // A page far past the end is empty, not an overflowed offset.
    Json far = ask({{"funcNo", "1002005"},
                    {"type", std::to_string(type)},
                    {"stock_code", "600000"},
                    {"page", "9223372036854775807"},
                    {"pageSize", "100"}});
    // The page asked for is the largest signed 64-bit number. Multiplied by a page size of 100 it
    // does not fit, so the offset has to come from a bounded page.
    EXPECT_EQ(far["results"], Json::array());
  }
}

TEST_F(InfoServerTest, EveryListedArticleOpensAndKeepsItsIdAsTimeMovesOn) {
  // Page 2 is used because page 1 of the news ignores the page size; here it is items 5 to 9.
  Json first = list("000001", 1, 2, 5)["results"];
  ASSERT_EQ(first.size(), 5u);
  for (const auto& row : first) {
    Json reply = ask({{"funcNo", "1002006"}, {"id", row["id"]}});
    ASSERT_EQ(reply["error_no"], "0") << row["id"];
    std::string content = reply["results"][0]["content"];
    EXPECT_TRUE(content.starts_with("<p>")) << content;
  }
  // A day later the same article still opens, with the same text, and has
  // moved down the list.
  std::string id = first[0]["id"];
  std::string text = ask({{"funcNo", "1002006"}, {"id", id}})["results"][0]["content"];
  clock->advance(86400);
  Json later = list("000001", 1, 2, 5)["results"];
  // Newer articles now stand ahead of it, so page 2 begins with another id, while the old id must
  // still lead to the same text.
  EXPECT_NE(later[0]["id"], id);
  Json again = ask({{"funcNo", "1002006"}, {"id", id}});
  ASSERT_EQ(again["error_no"], "0");
  EXPECT_EQ(again["results"][0]["content"], text);
}

TEST_F(InfoServerTest, TheCodeAndTheNameChooseBetweenAnIndexAndAShare) {
  // 000001 is the Shanghai composite and a Shenzhen share: the name tells
  // which one the list is about.
  const std::string shareName = share("SZ", "000001").name;
  auto titles = [&](const std::string& code, const std::string& name, int type) {
    Json rows = ask({{"funcNo", "1002005"},
                     {"type", std::to_string(type)},
                     {"stock_code", code},
                     {"stock_name", name},
                     {"page", "1"},
                     {"pageSize", "20"}})["results"];
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row["title"]);
    return out;
  };
  struct Case {
    std::string code, name;
    int type;
    std::string about;  // what every title names; "" for an empty list
  };
  // For 000001 the name picks the index or the share, and an empty or unrelated name falls back to
  // the share. The last two rows ask for types 2 and 3 of an index, which has none.
  const std::vector<Case> cases = {
      {"000001", "上证指数", 1, "上证指数"}, {"000001", shareName, 1, shareName},   {"000001", "", 1, shareName},
      {"000001", "不相干", 1, shareName},    {"399001", "深证成指", 1, "深证成指"}, {"000300", "沪深300", 1, "沪深300"},
      {"000001", "上证指数", 2, ""},         {"399001", "深证成指", 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code + " " + c.name + " " + std::to_string(c.type));
    auto list = titles(c.code, c.name, c.type);
    if (c.about.empty()) {
      EXPECT_TRUE(list.empty());
      continue;
    }
    ASSERT_GT(list.size(), 20u);  // the news's first page holds every item
    for (const auto& title : list) EXPECT_NE(title.find(c.about), std::string::npos) << title;
  }
  // An index's article opens; the share's under the same code is another.
  Json index = ask({{"funcNo", "1002005"}, {"type", "1"}, {"stock_code", "000001"}, {"stock_name", "上证指数"}});
  Json shares = ask({{"funcNo", "1002005"}, {"type", "1"}, {"stock_code", "000001"}, {"stock_name", shareName}});
  const std::string indexId = index["results"][0]["id"];
  EXPECT_NE(indexId, shares["results"][0]["id"]);
  Json article = ask({{"funcNo", "1002006"}, {"id", indexId}});
  ASSERT_EQ(article["error_no"], "0");
  EXPECT_NE(article["results"][0]["content"].get<std::string>().find("上证指数"), std::string::npos);
}

TEST_F(InfoServerTest, CompanyPagesAgreeWithTheQuoteServer) {
  const demo::DemoSecurity& s = share("SZ", "000001");
  Json company = ask({{"funcNo", "1002007"}, {"stock_code", "000001"}})["results"];
  ASSERT_EQ(company.size(), 1u);
  EXPECT_EQ(company[0]["chinameabbr"], s.name);
  EXPECT_EQ(company[0]["stock_code"], "000001");
  for (const char* key : {"chiname", "engname", "founddate", "legalrepr", "regaddress", "postalcode", "businesscope",
                          "lawfirm", "securities_ar", "telcode", "fax", "website", "email"}) {
    EXPECT_FALSE(company[0][key].get<std::string>().empty()) << key;
  }

  // In March the latest report is last year's: the quote server's finance
  // row carries the same net profit.
  Json finance = ask({{"funcNo", "1002008"}, {"stock_code", "000001"}})["results"];
  ASSERT_EQ(finance.size(), 1u);
  EXPECT_EQ(finance[0]["enddate"], "2025-12-31");
  EXPECT_EQ(finance[0]["stock_name"], s.name);
  demo::QuoteServer quotes(market);
  DemoRequest r;
  r.path = demo::QuoteServer::kPath;
  r.params = {{"funcno", "20008"}, {"version", "1"}, {"stock_list", "SZ:000001"}};
  // Called directly, without HTTP. QuoteServer picks its function table by the path and the
  // function by "funcno", so both must be set. Column 1 of a finance row is the net profit.
  Json quoteRow = quotes.answer(r)["results"][0];
  EXPECT_NEAR(std::stod(finance[0]["net_profit"].get<std::string>()), quoteRow[1].get<double>(), 0.01);

  Json holders = ask({{"funcNo", "1002009"}, {"stock_code", "000001"}})["results"];
  ASSERT_EQ(holders.size(), 10u);
  double previous = 100;
  for (size_t i = 0; i < holders.size(); ++i) {
    EXPECT_EQ(holders[i]["shno"], std::to_string(i + 1));
    EXPECT_EQ(holders[i]["enddate"], "2025-12-31");
    // The tolerance below is 0.00006 of all shares, or 0.006 of a percentage point. That is a
    // little over the 0.005 lost at worst when a percentage is rounded to two decimals.
    double pct = std::stod(holders[i]["pctoftotalshares"].get<std::string>());
    EXPECT_LT(pct, previous);
    // Ten thousands of shares.
    EXPECT_NEAR(std::stod(holders[i]["holdsum"].get<std::string>()), s.totalShares * pct / 100 / 1e4,
                s.totalShares * 0.00006 / 1e4);
    previous = pct;
  }
}

TEST_F(InfoServerTest, BadRequestsGetTheServletsErrors) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> params;
    const char* errorNo;
  };
  // The numbers fall into groups: -999 for an unknown function, -1 for a missing or malformed
  // parameter, -2 for a code with no such share, -3 for an article id that opens nothing.
  // F600000-9 is one past the eight company sections, and the last id has a number too large for
  // 64 bits.
  const Case cases[] = {
      {{{"funcNo", "1002011"}}, "-999"},
      {{{"funcNo", "1002010"}}, "-1"},
      {{{"funcNo", "1002006"}, {"id", "F600000-9"}}, "-3"},
      {{{"funcNo", "1002006"}, {"id", "F999999-1"}}, "-3"},
      {{{"funcNo", "1002006"}, {"id", "F600000-12"}}, "-3"},
      {{{"funcNo", "1002005"}, {"type", "1"}}, "-1"},
      {{{"funcNo", "1002005"}, {"type", "4"}, {"stock_code", "600000"}}, "-1"},
      {{{"funcNo", "1002007"}, {"stock_code", "60000"}}, "-1"},
      {{{"funcNo", "1002008"}, {"stock_code", "999999"}}, "-2"},
      {{{"funcNo", "1002009"}, {"stock_code", "000300"}}, "-2"},  // an index, not a share
      {{{"funcNo", "1002006"}, {"id", "N600000-1"}}, "-3"},       // long gone
      {{{"funcNo", "1002006"}, {"id", "X600000-70000"}}, "-3"},
      {{{"funcNo", "1002006"}, {"id", "N600000-"}}, "-3"},
      {{{"funcNo", "1002006"}, {"id", "N600000-99999999999999999999"}}, "-3"},
  };
  for (const auto& c : cases) {
    Json reply = ask(c.params);
    SCOPED_TRACE(reply.dump());
    EXPECT_EQ(reply["error_no"], c.errorNo);
    EXPECT_FALSE(reply["error_info"].get<std::string>().empty());
    EXPECT_EQ(reply["results"], Json::array());
  }
  // A code the market does not list has no articles, and that is no error.
  Json none = list("999999", 1, 1, 20);
  // Unlike function 1002008 above, which answers -2 for 999999, the list answers success with no
  // rows.
  EXPECT_EQ(none["error_no"], "0");
  EXPECT_EQ(none["results"], Json::array());
}

TEST_F(InfoServerTest, CompanyDataIndexNamesEightSectionsThatOpenByGuid) {
  Json index = ask({{"funcNo", "1002010"}, {"stock_code", "600000"}});
  ASSERT_EQ(index["error_no"], "0");
  ASSERT_EQ(index["results"].size(), 8u);
  // The guid doubles as an article id: a prefix with the share code, then the section number
  // counted from 1, so results[0] is F600000-1.
  EXPECT_EQ(index["results"][0], (Json{{"guid", "F600000-1"}, {"title", "公司简况"}}));
  EXPECT_EQ(index["results"][7]["title"], "价值分析");
  for (const auto& row : index["results"]) {
    Json section = ask({{"funcNo", "1002006"}, {"id", row["guid"]}});
    ASSERT_EQ(section["error_no"], "0") << row;
    EXPECT_FALSE(section["results"][0]["content"].get<std::string>().empty());
  }
}

TEST_F(InfoServerTest, ASharesListedInTheLastDaysHasNoArticlesReportOrHolders) {
  const demo::DemoSecurity* fresh = nullptr;
  for (const auto& s : market->securities()) {
    // Keeps the last match; which new listing it is does not matter, as long as the market has
    // one.
    if (s.isStock() && !s.isHongKong() && InfoServer::isNewListing(s)) fresh = &s;
  }
  ASSERT_TRUE(fresh);
  for (int type : {1, 2, 3}) EXPECT_EQ(list(fresh->code, type, 1, 20)["results"], Json::array());
  for (const char* funcNo : {"1002008", "1002009"}) {
    Json reply = ask({{"funcNo", funcNo}, {"stock_code", fresh->code}});
    EXPECT_EQ(reply["error_no"], "0");
    EXPECT_EQ(reply["results"], Json::array());
  }
  EXPECT_EQ(ask({{"funcNo", "1002007"}, {"stock_code", fresh->code}})["results"].size(), 1u);
}

}  // namespace info_server_test
