/*
 * Feeds hand-written JSON to the public converters and checks the beans that come back. Rows whose
 * values repeat their keys prove the key-to-member tables, sparse rows prove what happens to
 * missing and null values, and unreadable rows prove what each converter drops. The tests share
 * only a row builder and a constant list of inputs without rows, so they can run in any order. The
 * last one also replaces the process-wide log sink and has to put the old one back.
 */
#include "info/InfoDataConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Log.h"

namespace info_data_convert_test {

using Json = nlohmann::json;

// A row whose every value is its own key, so a field filled from the wrong
// key shows at once.
Json selfNamedRow(const std::vector<std::string>& keys) {
  // Starting from an object makes an empty key list give an empty dictionary; a default Json value
  // would stay null.
  Json row = Json::object();
  for (const auto& key : keys) row[key] = key;
  return row;
}

// Values that carry no row: absent, null, empty, or not a list of rows.
const std::vector<std::pair<const char*, Json>> kNoRows = {
    {"absent", Json()},
    {"empty list", Json::array()},
    {"dictionary", Json{{"id", "1"}, {"title", "x"}}},
    {"text", "results"},
    {"list of non-rows", Json::array({"a", 1, nullptr, Json::array()})},
};

// Runs every converter on each input without rows. The dictionary case carries a good id and title
// on purpose: a bare row outside a list must not be read as a list of one.
TEST(InfoDataConvertTest, ListConvertersTellNothingFromAnEmptyList) {
  for (const auto& [what, results] : kNoRows) {
    // Names the input in a failure message, since all five pass through the same checks.
    SCOPED_TRACE(what);
    // News and index pages get nothing; the company pages an empty list.
    EXPECT_FALSE(InfoDataConvert::convertInfoNewsData(results).has_value());
    EXPECT_FALSE(InfoDataConvert::convertInfoF10IndexData(results).has_value());
    // The article converter returns a plain list too, so it sides with the company pages here.
    EXPECT_TRUE(InfoDataConvert::convertInfoDetailData(results).empty());
    EXPECT_TRUE(InfoDataConvert::convertInfoCompanyAbout(results).empty());
    EXPECT_TRUE(InfoDataConvert::convertInfoFinancialData(results).empty());
    EXPECT_TRUE(InfoDataConvert::convertInfoHolderState(results).empty());
    // Force always gives exactly one bean, unset when there is no first row.
    auto force = InfoDataConvert::convertInfoForceData(results);
    // ASSERT ends the test at once, which keeps force[0] below from reading an empty list.
    ASSERT_EQ(force.size(), 1u);
    // Compares the whole bean, so any field that is set, even to the empty text, fails.
    EXPECT_EQ(force[0], InfoForceBeans{});
  }
}

// The first row proves the mapping, the second the treatment of gaps. Both have an id and a title,
// without which they would be dropped.
TEST(InfoDataConvertTest, NewsRowsKeepTheirOrderAndLeaveMissingKeysUnset) {
  Json results = Json::array({
      selfNamedRow({"id", "articleid", "title", "datetime", "source", "author", "writer", "xgrq"}),
      // No source, a null writer, a numeric id: the row still makes a bean.
      Json{{"id", 90211},
           {"title", "浦发银行：关于召开2024年年度股东大会的通知"},
           {"datetime", "2025-04-18 16:35:12"},
           {"writer", nullptr}},
  });
  auto news = InfoDataConvert::convertInfoNewsData(results);
  ASSERT_TRUE(news.has_value());
  ASSERT_EQ(news->size(), 2u);

  // Each member must hold the name of the key that feeds it: had guid been read from "articleid",
  // it would say so here.
  const InfoNewsBeans& full = (*news)[0];
  EXPECT_EQ(full.guid, "id");
  EXPECT_EQ(full.articleId, "articleid");
  EXPECT_EQ(full.title, "title");
  EXPECT_EQ(full.publishDate, "datetime");
  EXPECT_EQ(full.fromMedia, "source");
  EXPECT_EQ(full.author, "author");
  EXPECT_EQ(full.writer, "writer");
  EXPECT_EQ(full.collectDate, "xgrq");

  const InfoNewsBeans& sparse = (*news)[1];
  // The id was sent as the number 90211 and comes back as text.
  EXPECT_EQ(sparse.guid, "90211");
  EXPECT_EQ(sparse.title, "浦发银行：关于召开2024年年度股东大会的通知");
  EXPECT_EQ(sparse.publishDate, "2025-04-18 16:35:12");
  // source is missing and writer is null: two different ways to have no value, with the same unset
  // result. These beans get no empty text, unlike the company ones.
  EXPECT_FALSE(sparse.fromMedia.has_value());
  EXPECT_FALSE(sparse.writer.has_value());
  EXPECT_FALSE(sparse.articleId.has_value());
}

// Covers which row is read, which contents are refused, and that an empty content is not refused.
TEST(InfoDataConvertTest, DetailTakesTheFirstRowsContentOnly) {
  Json results = Json::array({Json{{"content", "<p>第一段</p>"}}, Json{{"content", "<p>第二篇</p>"}}});
  auto detail = InfoDataConvert::convertInfoDetailData(results);
  ASSERT_EQ(detail.size(), 1u);
  EXPECT_EQ(detail[0].content, "<p>第一段</p>");

  // A first row without its text field (or the "--" a broken feed sends
  // in its place) is no article; an empty text is an article without text.
  for (const Json& row : {Json{{"title", "x"}}, Json{{"content", "--"}}, Json{{"content", nullptr}}}) {
    SCOPED_TRACE(row.dump());
    // A good article follows each bad row, so an empty result shows that the converter does not
    // move on to the next row.
    EXPECT_TRUE(InfoDataConvert::convertInfoDetailData(Json::array({row, results[0]})).empty());
  }
  for (const char* text : {"", " \n"}) {
    SCOPED_TRACE(text);
    // Here the good article behind the blank one must not replace it.
    auto blank = InfoDataConvert::convertInfoDetailData(Json::array({Json{{"content", text}}, results[0]}));
    ASSERT_EQ(blank.size(), 1u);
    // The blanks come back untouched, which would fail if the converter returned the trimmed text.
    EXPECT_EQ(blank[0].content, text);
  }
}

// A broken feed sends "--" (or nothing) for every value: such rows are
// dropped, each kind by what its page needs, and the readable ones kept.
TEST(InfoDataConvertTest, RowsWithNothingReadableAreDropped) {
  EXPECT_TRUE(InfoDataConvert::isReadable("浦发银行"));
  EXPECT_TRUE(InfoDataConvert::isReadable("0"));
  // The marker counts only as the whole value; a text that merely begins with it is readable.
  EXPECT_TRUE(InfoDataConvert::isReadable("--x"));
  for (const char* text : {"", "--", " -- ", "\t", "\u3000"}) EXPECT_FALSE(InfoDataConvert::isReadable(text)) << text;
  EXPECT_FALSE(InfoDataConvert::isReadable(std::nullopt));

  // News: a row needs its id (to open) and its headline.
  auto news = InfoDataConvert::convertInfoNewsData(Json::array({
      Json{{"id", "N1"}, {"title", "标题"}, {"datetime", "--"}},
      Json{{"id", "N2"}, {"title", "--"}},
      Json{{"id", "--"}, {"title", "标题"}},
      Json{{"title", "标题"}},
  }));
  ASSERT_TRUE(news.has_value());
  // Only N1 has both a readable id and a readable title. Its "--" in datetime does not count
  // against it.
  ASSERT_EQ(news->size(), 1u);
  EXPECT_EQ((*news)[0].guid, "N1");
  // With its only row dropped, the result is no list at all rather than an empty one.
  EXPECT_FALSE(InfoDataConvert::convertInfoNewsData(Json::array({Json{{"id", "--"}, {"title", "--"}}})));

  // Tables: a row with one readable value stays, one of nothing goes.
  const Json garbage = Json{{"enddate", "--"}, {"shno", "--"}, {"shnames", "--"}, {"chiname", "--"}, {"fax", ""}};
  // Readable only through enddate, a key of both the finance and the shareholder table. The
  // company table does not know that key, so this row is used for the other two alone.
  const Json one = Json{{"enddate", "2024-12-31"}, {"chiname", "--"}, {"shnames", "--"}};
  // The row mixes keys of all three tables. Each converter sees just its own: the finance one
  // finds a "--" in enddate and nothing else.
  EXPECT_TRUE(InfoDataConvert::convertInfoCompanyAbout(Json::array({garbage})).empty());
  EXPECT_TRUE(InfoDataConvert::convertInfoFinancialData(Json::array({garbage})).empty());
  EXPECT_TRUE(InfoDataConvert::convertInfoHolderState(Json::array({garbage})).empty());
  // The unreadable row comes first here and last in the next check, so dropping a row must neither
  // end the loop nor disturb a bean already kept.
  EXPECT_EQ(InfoDataConvert::convertInfoFinancialData(Json::array({garbage, one})).size(), 1u);
  EXPECT_EQ(InfoDataConvert::convertInfoHolderState(Json::array({one, garbage})).size(), 1u);

  // The company-data index: a row needs its title.
  EXPECT_FALSE(InfoDataConvert::convertInfoF10IndexData(Json::array({Json{{"guid", "--"}, {"title", "--"}}})));
}

// The first row proves all fifteen mappings. The second has one readable value and a null fax, so
// it is kept and the other fourteen fields must be filled.
TEST(InfoDataConvertTest, CompanyProfileFillsEveryMissingFieldWithTheEmptyText) {
  Json results = Json::array({
      selfNamedRow({"chiname", "engname", "chinameabbr", "stock_code", "founddate", "legalrepr", "regaddress",
                    "postalcode", "businesscope", "lawfirm", "securities_ar", "telcode", "fax", "website", "email"}),
      Json{{"chiname", "上海浦东发展银行股份有限公司"}, {"fax", nullptr}},
  });
  auto company = InfoDataConvert::convertInfoCompanyAbout(results);
  ASSERT_EQ(company.size(), 2u);

  const InfoCompantAboutBeans& full = company[0];
  EXPECT_EQ(full.chiname, "chiname");
  EXPECT_EQ(full.engname, "engname");
  EXPECT_EQ(full.chinameabbr, "chinameabbr");
  EXPECT_EQ(full.stock_code, "stock_code");
  EXPECT_EQ(full.founddate, "founddate");
  EXPECT_EQ(full.legalrepr, "legalrepr");
  EXPECT_EQ(full.regaddress, "regaddress");
  EXPECT_EQ(full.postalcode, "postalcode");
  EXPECT_EQ(full.businesscope, "businesscope");
  EXPECT_EQ(full.lawfirm, "lawfirm");
  EXPECT_EQ(full.securities_ar, "securities_ar");
  EXPECT_EQ(full.telcode, "telcode");
  EXPECT_EQ(full.fax, "fax");
  EXPECT_EQ(full.website, "website");
  EXPECT_EQ(full.email, "email");

  // Built by hand as a complete bean, so that one comparison covers both the value sent and all
  // the filled ones.
  InfoCompantAboutBeans expected;
  expected.chiname = "上海浦东发展银行股份有限公司";
  // Lists every field but chiname. A field added to the bean and its table has to be added here as
  // well, or it stays unset in the expected bean and the comparison fails.
  for (auto* field :
       {&expected.engname, &expected.chinameabbr, &expected.stock_code, &expected.founddate, &expected.legalrepr,
        &expected.regaddress, &expected.postalcode, &expected.businesscope, &expected.lawfirm, &expected.securities_ar,
        &expected.telcode, &expected.fax, &expected.website, &expected.email}) {
    *field = "";
  }
  // A null and a missing key end up alike: fax holds the empty text just as engname does.
  EXPECT_EQ(company[1], expected);
}

// Amounts must pass through as text without being parsed and printed again.
TEST(InfoDataConvertTest, FinancialSummaryKeepsAmountsAsSentAndFillsTheRest) {
  Json results = Json::array({
      selfNamedRow({"enddate", "total_assets", "companycode", "basiceps", "stock_name", "stock_code", "bvps",
                    "business_income", "business_cost", "business_profit", "total_profit", "net_profit",
                    "netcashflowoperps", "netcashflowps", "weightedroe"}),
      // Amounts stay texts as sent; a number becomes its plain text.
      Json{{"enddate", "2024-12-31"}, {"net_profit", "45835000000.00"}, {"basiceps", 1.54}, {"weightedroe", "7.12"}},
  });
  auto finance = InfoDataConvert::convertInfoFinancialData(results);
  ASSERT_EQ(finance.size(), 2u);

  const InfoFinancialDataBeans& full = finance[0];
  EXPECT_EQ(full.enddate, "enddate");
  EXPECT_EQ(full.total_assets, "total_assets");
  EXPECT_EQ(full.companycode, "companycode");
  EXPECT_EQ(full.basiceps, "basiceps");
  EXPECT_EQ(full.stock_name, "stock_name");
  EXPECT_EQ(full.stock_code, "stock_code");
  EXPECT_EQ(full.bvps, "bvps");
  EXPECT_EQ(full.business_income, "business_income");
  EXPECT_EQ(full.business_cost, "business_cost");
  EXPECT_EQ(full.business_profit, "business_profit");
  EXPECT_EQ(full.total_profit, "total_profit");
  EXPECT_EQ(full.net_profit, "net_profit");
  EXPECT_EQ(full.netcashflowoperps, "netcashflowoperps");
  EXPECT_EQ(full.netcashflowps, "netcashflowps");
  EXPECT_EQ(full.weightedroe, "weightedroe");

  const InfoFinancialDataBeans& sparse = finance[1];
  EXPECT_EQ(sparse.enddate, "2024-12-31");
  // The two trailing zeros would be lost if the amount went through a number.
  EXPECT_EQ(sparse.net_profit, "45835000000.00");
  // Sent as the JSON number 1.54, unlike the amounts around it.
  EXPECT_EQ(sparse.basiceps, "1.54");
  EXPECT_EQ(sparse.weightedroe, "7.12");
  // These three stand for all the fields the sparse row lacks; each is set and empty, not unset.
  EXPECT_EQ(sparse.total_assets, "");
  EXPECT_EQ(sparse.bvps, "");
  EXPECT_EQ(sparse.netcashflowps, "");
}

// Three rows go in and two come out, as the one with upper-case keys has nothing the table can
// find.
TEST(InfoDataConvertTest, ShareholderRowsFillUpperCaseFieldsFromLowerCaseKeys) {
  Json results = Json::array({
      Json{{"enddate", "2024-12-31"},
           {"shno", "1"},
           {"shnames", "上海国际集团有限公司"},
           {"holdsum", "6331322671"},
           {"pctoftotalshares", "21.57"}},
      // No rank, a null holding: empty texts, never absent values.
      Json{{"enddate", "2024-12-31"}, {"shnames", "中国移动通信集团广东有限公司"}, {"holdsum", nullptr}},
      // Upper-case keys are not the servlet's: they fill nothing, and a row
      // of nothing is dropped.
      Json{{"SHNO", "3"}, {"SHNAMES", "x"}},
  });
  auto holders = InfoDataConvert::convertInfoHolderState(results);
  ASSERT_EQ(holders.size(), 2u);
  // The braces fill the bean in the order its members are declared, so reordering the struct
  // changes what this line expects. The outer parentheses keep the commas from splitting the
  // macro's arguments.
  EXPECT_EQ(holders[0], (InfoHolderStateBeans{"2024-12-31", "1", "上海国际集团有限公司", "6331322671", "21.57"}));
  // shno and pctoftotalshares are missing and holdsum is null; all three become the empty text.
  EXPECT_EQ(holders[1], (InfoHolderStateBeans{"2024-12-31", "", "中国移动通信集团广东有限公司", "", ""}));
}

// Neither converter fills gaps, so absent values are expected as unset here.
TEST(InfoDataConvertTest, IndexAndForceReadTheirOwnKeys) {
  auto index = InfoDataConvert::convertInfoF10IndexData(
      Json::array({Json{{"guid", "g1"}, {"title", "公司概况"}}, Json{{"title", "股本结构"}}}));
  ASSERT_TRUE(index.has_value());
  ASSERT_EQ(index->size(), 2u);
  EXPECT_EQ((*index)[0], (InfoF10IndexBeans{"g1", "公司概况"}));
  // A row without a guid is kept for its title, and the guid stays unset rather than empty.
  EXPECT_EQ((*index)[1], (InfoF10IndexBeans{std::nullopt, "股本结构"}));

  const std::vector<std::string> keys = {
      "biggest_bill_buy",      "big_bill_buy",      "middle_bill_buy",      "small_bill_buy",
      "biggest_bill_buy_per",  "big_bill_buy_per",  "middle_bill_buy_per",  "small_bill_buy_per",
      "biggest_bill_sell",     "big_bill_sell",     "middle_bill_sell",     "small_bill_sell",
      "biggest_bill_sell_per", "big_bill_sell_per", "middle_bill_sell_per", "small_bill_sell_per"};
  // The second row is there to be ignored: had it been read, biggest_bill_buy would be "second".
  auto force =
      InfoDataConvert::convertInfoForceData(Json::array({selfNamedRow(keys), Json{{"biggest_bill_buy", "second"}}}));
  ASSERT_EQ(force.size(), 1u);
  const InfoForceBeans& f = force[0];
  // Must list the members in the same order as keys, because the loop below pairs the two by
  // index.
  const std::vector<std::optional<std::string>> fields = {
      f.biggest_bill_buy,      f.big_bill_buy,      f.middle_bill_buy,      f.small_bill_buy,
      f.biggest_bill_buy_per,  f.big_bill_buy_per,  f.middle_bill_buy_per,  f.small_bill_buy_per,
      f.biggest_bill_sell,     f.big_bill_sell,     f.middle_bill_sell,     f.small_bill_sell,
      f.biggest_bill_sell_per, f.big_bill_sell_per, f.middle_bill_sell_per, f.small_bill_sell_per};
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(fields[i], keys[i]);
}

// Wraps one good row in two stray values and collects the log, to show that the strays cost a line
// each and the good row nothing.
TEST(InfoDataConvertTest, StrayRowsAreLoggedAndSkippedAndOddValuesReadAsText) {
  std::vector<std::string> lines;
  // setLogSink hands back the sink it replaces. The new one refers to the local list lines, so it
  // must not stay installed after this test.
  auto previous = pf::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  Json results = Json::array({
      "not a row",
      Json{{"id", "7"}, {"title", Json::array({"标题", 2})}, {"source", true}},
      42,
  });
  auto news = InfoDataConvert::convertInfoNewsData(results);
  // Restored before the first ASSERT, which could otherwise leave the test early with the sink
  // still pointing at a dead list.
  pf::setLogSink(previous);

  ASSERT_TRUE(news.has_value());
  ASSERT_EQ(news->size(), 1u);
  EXPECT_EQ((*news)[0].guid, "7");
  // A list in place of a text is kept as its compact JSON, with the Chinese characters unescaped.
  EXPECT_EQ((*news)[0].title, R"(["标题",2])");
  // A JSON true becomes the text "1", not "true".
  EXPECT_EQ((*news)[0].fromMedia, "1");

  size_t errors = 0;
  for (const auto& line : lines) errors += line.starts_with("[ERROR] convertInfoNewsData") ? 1 : 0;
  // One line for "not a row" and one for 42. The prefix holds the converter's name, so other log
  // lines do not count.
  EXPECT_EQ(errors, 2u);
}

}  // namespace info_data_convert_test
