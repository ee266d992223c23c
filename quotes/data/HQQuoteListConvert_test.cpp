// Quote lists, stock details and leading sectors.
#include <gtest/gtest.h>

#include <cmath>

#include "quotes/data/HQTestSupport.h"
#include "quotes/data/_HQDataConvert_.h"

using Json = nlohmann::json;

// One reply mixes rows of 13, 14, 15 and 16 entries with a short row and a row with a null price.
// Six beans remain in the order sent, which is why the checks below can go by index.
TEST(HQQuoteListConvert, StockInfoRowsOfEveryFieldList) {
  hqtest::LogCapture log;
  _HQDataConvert_::StockInfoList data;
  _HQDataConvert_::convStockInfo(hqtest::fixture("stock_info.json"), data);
  ASSERT_EQ(data.data.size(), 6u);

  // 13 entries.
  const _HQ_stock_info& a = *data.data[0];
  EXPECT_EQ(a.stkName(), "浦发银行");
  EXPECT_EQ(a.stkCode(), "600000");
  EXPECT_FLOAT_EQ(a.curPri(), 10.5f);
  EXPECT_FLOAT_EQ(a.highPri(), 10.8f);
  EXPECT_FLOAT_EQ(a.lowPri(), 10.2f);
  EXPECT_FLOAT_EQ(a.startPri(), 10.3f);
  EXPECT_FLOAT_EQ(a.lastEndPri(), 10.4f);
  EXPECT_FLOAT_EQ(a.totalPri(), 123456789.5f);
  EXPECT_FLOAT_EQ(a.totalCount(), 9876543.0f);
  EXPECT_EQ(a.market(), "SH");
  EXPECT_EQ(a.type(), "9");
  EXPECT_FLOAT_EQ(a.change(), 0.1f);
  EXPECT_FLOAT_EQ(a.changePer(), 1.23f);  // 0.0123 in percent
  EXPECT_FLOAT_EQ(a.totalMarketCap(), 0.0f);
  EXPECT_FLOAT_EQ(a.MarketCurPri(), 0.0f);
  // Looks in the dictionary because the getter alone would not tell a missing turnover from a
  // stored one.
  EXPECT_FALSE(a.dictionary().contains("huanshou"));

  // 14 entries, numbers sent as texts.
  const _HQ_stock_info& b = *data.data[1];
  EXPECT_EQ(b.stkCode(), "000001");
  EXPECT_FLOAT_EQ(b.curPri(), 12.3f);
  // A number sent as text must parse to the same float as a plain number.
  EXPECT_FLOAT_EQ(b.totalPri(), 5.0e8f);
  EXPECT_EQ(b.type(), "0");
  // Scaling applies to texts as well: about 0.0082 becomes 0.82.
  EXPECT_FLOAT_EQ(b.changePer(), 0.82f);
  EXPECT_FLOAT_EQ(b.totalMarketCap(), 2.4e11f);
  EXPECT_FLOAT_EQ(b.MarketCurPri(), 0.0f);

  // 15 entries (new shares): the market cap is kept.
  const _HQ_stock_info& c = *data.data[2];
  EXPECT_FLOAT_EQ(c.totalMarketCap(), 5.5e9f);
  // With 15 entries index 14 is present and fills the reference price, while index 13 still gives
  // the market cap.
  EXPECT_FLOAT_EQ(c.MarketCurPri(), 16.05f);
  EXPECT_FALSE(c.dictionary().contains("huanshou"));

  // 16 entries (turnover ranking): market cap, reference price and turnover.
  const _HQ_stock_info& d = *data.data[3];
  EXPECT_FLOAT_EQ(d.totalMarketCap(), 8.8e11f);
  // This row is long enough to hold index 14, so the 0 is the value sent and not the fallback for
  // a short row.
  EXPECT_FLOAT_EQ(d.MarketCurPri(), 0.0f);
  // Kept as sent; scaled like the change it would read 325.
  EXPECT_FLOAT_EQ(d.huanshou(), 3.25f);

  // The 12-entry row is dropped; the row with a null price is kept with
  // its price missing (not 0), and the row after them is kept.
  EXPECT_EQ(data.data[4]->stkCode(), "600002");
  // NaN equals nothing, itself included, so a comparison could not check it.
  EXPECT_TRUE(std::isnan(data.data[4]->curPri()));
  EXPECT_FLOAT_EQ(data.data[4]->highPri(), 2.0f);
  EXPECT_EQ(data.data[5]->stkCode(), "600003");
  // One line for the short row and none for the null price, which is not an error.
  EXPECT_EQ(log.count("[ERROR]个股信息列表结构化数据出现异常:["), 1u);
  // The logged text must hold the name of the dropped row, which proves that the right one was
  // reported.
  EXPECT_NE(log.lines[0].find("\"short\""), std::string::npos);
}

// Gives every one of the 22 positions its own check, so two setters with swapped indexes would
// show up.
TEST(HQQuoteListConvert, PersonalDetailRow) {
  _HQDataConvert_::StockInfoList data;
  _HQDataConvert_::convPerDetailInfo(hqtest::fixture("per_detail.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  const _HQ_stock_info& s = *data.data[0];
  EXPECT_EQ(s.stkName(), "浦发银行");
  EXPECT_EQ(s.stkCode(), "600000");
  EXPECT_FLOAT_EQ(s.curPri(), 10.5f);
  EXPECT_FLOAT_EQ(s.highPri(), 10.8f);
  EXPECT_FLOAT_EQ(s.lowPri(), 10.2f);
  EXPECT_FLOAT_EQ(s.startPri(), 10.3f);
  EXPECT_FLOAT_EQ(s.lastEndPri(), 10.4f);
  EXPECT_FLOAT_EQ(s.totalPri(), 1.2e9f);
  EXPECT_FLOAT_EQ(s.totalCount(), 1.1e8f);
  EXPECT_EQ(s.market(), "SH");
  EXPECT_EQ(s.type(), "9");
  EXPECT_FLOAT_EQ(s.change(), 0.1f);
  // Agrees with the other figures: a change of 0.1 on the last close of 10.4 is 0.96 percent.
  EXPECT_FLOAT_EQ(s.changePer(), 0.96f);
  EXPECT_FLOAT_EQ(s.totalMarketCap(), 3.1e11f);
  EXPECT_FLOAT_EQ(s.huanshou(), 0.42f);
  EXPECT_FLOAT_EQ(s.TTM(), 6.8f);
  EXPECT_FLOAT_EQ(s.perAssets(), 17.9f);
  EXPECT_FLOAT_EQ(s.inDisk(), 5.4e7f);
  EXPECT_FLOAT_EQ(s.outDisk(), 5.6e7f);
  EXPECT_FLOAT_EQ(s.flowsMarketValue(), 3.0e11f);
  EXPECT_FLOAT_EQ(s.volumeRatio(), 1.12f);
  // The day's range over the last close, (10.8 - 10.2) / 10.4, is 5.77 percent, so the expected
  // value is a percentage and not the fraction sent.
  EXPECT_FLOAT_EQ(s.swingInfo(), 5.77f);
}

// Covers both Hong Kong layouts, since they place the change at different indexes: 9 in the detail
// row and 4 in the list row.
TEST(HQQuoteListConvert, HongKongDetailAndListRows) {
  _HQDataConvert_::StockInfoList detail;
  _HQDataConvert_::convHKStockDetailInfo(hqtest::fixture("hk_detail.json"), detail);
  EXPECT_FALSE(detail.isFail());
  ASSERT_EQ(detail.data.size(), 1u);
  const _HQ_stock_info& d = *detail.data[0];
  EXPECT_EQ(d.stkName(), "腾讯控股");
  EXPECT_EQ(d.stkCode(), "00700");
  EXPECT_FLOAT_EQ(d.curPri(), 380.2f);
  EXPECT_FLOAT_EQ(d.highPri(), 385.0f);
  EXPECT_FLOAT_EQ(d.lowPri(), 376.4f);
  EXPECT_FLOAT_EQ(d.startPri(), 378.0f);
  EXPECT_FLOAT_EQ(d.lastEndPri(), 377.0f);
  EXPECT_FLOAT_EQ(d.totalPri(), 9.6e9f);
  EXPECT_FLOAT_EQ(d.totalCount(), 2.5e7f);
  // 3.2 on a last close of 377 is 0.85 percent; the swing below is 8.6 on 377, or 2.28 percent.
  // Taking index 9 for 10 would swap the two.
  EXPECT_FLOAT_EQ(d.changePer(), 0.85f);
  EXPECT_FLOAT_EQ(d.swingInfo(), 2.28f);
  EXPECT_FLOAT_EQ(d.change(), 3.2f);
  EXPECT_FLOAT_EQ(d.HKBuy1(), 380.0f);
  EXPECT_FLOAT_EQ(d.HKSell1(), 380.4f);
  EXPECT_FLOAT_EQ(d.perHand(), 100.0f);
  // Market and type come from constants in the converter, not from the fixture's row.
  EXPECT_EQ(d.market(), "HK");
  EXPECT_EQ(d.type(), "-2");

  _HQDataConvert_::StockInfoList list;
  _HQDataConvert_::convHKStockInfo(hqtest::fixture("hk_list.json"), list);
  ASSERT_EQ(list.data.size(), 1u);
  const _HQ_stock_info& l = *list.data[0];
  EXPECT_EQ(l.stkName(), "长和");
  EXPECT_EQ(l.stkCode(), "00001");
  EXPECT_FLOAT_EQ(l.curPri(), 52.35f);
  // Here the type is read from the row, although it equals the constant of the detail converter.
  EXPECT_EQ(l.type(), "-2");
  // A falling price keeps its sign through the scaling.
  EXPECT_FLOAT_EQ(l.changePer(), -0.47f);
}

// Guards the difference from the stock rows: a converter that used x100 here would give 2910 for
// the change and 2.41 for the lift.
TEST(HQQuoteListConvert, LeadingSectorRowIsNotScaled) {
  _HQData_<std::shared_ptr<_HQ_UpLeadingPlat_info>> data;
  _HQDataConvert_::convUpLeadPlat(hqtest::fixture("up_leading.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  const _HQ_UpLeadingPlat_info& s = *data.data[0];
  EXPECT_EQ(s.BKName(), "半导体");
  EXPECT_EQ(s.BKCode(), "BK0917");
  EXPECT_FLOAT_EQ(s.curPri(), 1234.5f);
  EXPECT_FLOAT_EQ(s.highPri(), 1240.1f);
  EXPECT_FLOAT_EQ(s.lowPri(), 1200.2f);
  EXPECT_FLOAT_EQ(s.startPri(), 1210.3f);
  EXPECT_FLOAT_EQ(s.lastEndPri(), 1205.4f);
  EXPECT_FLOAT_EQ(s.totalPri(), 5.5e10f);
  EXPECT_FLOAT_EQ(s.totalCount(), 3.3e9f);
  EXPECT_EQ(s.marketCode(), "SZ");
  // Sits at index 10, ahead of the sector's change, while the name of the same stock comes from
  // index 14.
  EXPECT_EQ(s.stockCode(), "300661");
  EXPECT_EQ(s.marketType(), "2");
  EXPECT_FLOAT_EQ(s.changePer(), 29.1f);
  EXPECT_FLOAT_EQ(s.upLift(), 0.0241f);
  EXPECT_EQ(s.stockName(), "圣邦股份");
  EXPECT_FLOAT_EQ(s.stockUpLift(), 0.1f);
  EXPECT_FLOAT_EQ(s.stockPrice(), 88.5f);
}

// The figures match those of the personal detail test, but this layout has the swing at 13 and the
// market cap at 17.
TEST(HQQuoteListConvert, DetailInfoRow) {
  _HQData_<_HQ_detail_info> data;
  _HQDataConvert_::convDetailInfo(hqtest::fixture("detail_info.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  const _HQ_detail_info& s = data.data[0];
  EXPECT_EQ(s.stkName, "浦发银行");
  EXPECT_EQ(s.stkCode, "600000");
  EXPECT_FLOAT_EQ(s.curPri, 10.5f);
  EXPECT_FLOAT_EQ(s.highPri, 10.8f);
  EXPECT_FLOAT_EQ(s.lowPri, 10.2f);
  EXPECT_FLOAT_EQ(s.startPri, 10.3f);
  EXPECT_FLOAT_EQ(s.lastPri, 10.4f);
  EXPECT_FLOAT_EQ(s.totalPri, 1.2e9f);
  EXPECT_FLOAT_EQ(s.totalCount, 1.1e8f);
  EXPECT_EQ(s.market, "SH");
  EXPECT_EQ(s.type, "9");
  EXPECT_FLOAT_EQ(s.change, 0.1f);
  // The row already carries percent; a scaled value would be 96.
  EXPECT_FLOAT_EQ(s.changePer, 0.96f);
  EXPECT_FLOAT_EQ(s.zhenFu, 5.77f);
  EXPECT_FLOAT_EQ(s.huanShou, 0.42f);
  EXPECT_FLOAT_EQ(s.inCount, 5.4e7f);
  EXPECT_FLOAT_EQ(s.outCount, 5.6e7f);
  EXPECT_FLOAT_EQ(s.totalMarketCap, 3.1e11f);
  EXPECT_FLOAT_EQ(s.pe, 6.8f);
  EXPECT_FLOAT_EQ(s.circulateValue, 3.0e11f);
}

// Two good entries come before the bad one in the fixture. They must stay, and whatever follows
// the bad entry is not read.
TEST(HQQuoteListConvert, WatchListEndsAtTheFirstBadEntry) {
  hqtest::LogCapture log;
  _HQDataConvert_::StockInfoList data;
  _HQDataConvert_::convServerSelStockInfo(hqtest::fixture("sel_stock.json"), data);
  ASSERT_EQ(data.data.size(), 2u);
  EXPECT_EQ(data.data[0]->market(), "SH");
  EXPECT_EQ(data.data[0]->stkCode(), "600000");
  EXPECT_EQ(data.data[0]->stkName(), "浦发银行");
  EXPECT_EQ(data.data[1]->stkName(), "平安银行");
  // Compares the whole log, so a second line for the same list would fail too.
  EXPECT_EQ(log.lines, std::vector<std::string>{"[ERROR]自选股同步失败"});

  // Three ways to fail before any bean is made: no row at all, a first row that is a text instead
  // of an object, and a stockcode that is a number.
  for (const Json& results : {Json::array(), Json::array({"SH|1|a"}), Json::array({{{"stockcode", 5}}})}) {
    _HQDataConvert_::StockInfoList bad;
    _HQDataConvert_::convServerSelStockInfo(Json{{"errorNo", 0}, {"results", results}}, bad);
    EXPECT_TRUE(bad.data.empty());
  }
  // The capture spans the whole test: one line from the fixture and one from each of the three bad
  // replies.
  EXPECT_EQ(log.lines.size(), 4u);
}
