// Stock pools, the sector table, sector quotes and the finance summary.
#include <gtest/gtest.h>

#include "quotes/data/HQTestSupport.h"
#include "quotes/data/_HQDataConvert_.h"

using Json = nlohmann::json;

// Covers both branches of the converter: a row with a market, and one without that must get the
// fixed Hong Kong values.
TEST(HQPoolConvert, StockPoolWithHongKongRowsWithoutMarket) {
  _HQData_<_HQ_stock_base> data;
  _HQDataConvert_::convStockBase(hqtest::fixture("stock_pool.json"), data);
  ASSERT_EQ(data.data.size(), 3u);
  const _HQ_stock_base& sh = data.data[0];
  EXPECT_EQ(sh.stkName, "浦发银行");
  EXPECT_EQ(sh.market, "SH");
  EXPECT_EQ(sh.stkCode, "600000");
  EXPECT_EQ(sh.pinyin, "PFYH");
  EXPECT_EQ(sh.type, "9");
  // The pool reply carries no favourite mark, so the converter leaves it empty.
  EXPECT_EQ(sh.onFocus, "");

  const _HQ_stock_base& hk = data.data[1];
  EXPECT_EQ(hk.stkName, "腾讯控股");
  EXPECT_EQ(hk.stkCode, "00700");
  EXPECT_EQ(hk.market, "HK");
  EXPECT_EQ(hk.type, "-2");
  EXPECT_EQ(hk.pinyin, "");

  // A type of 0 must come out as the text "0", not as an empty one.
  EXPECT_EQ(data.data[2].type, "0");
}

// Guards the order of the two columns: read the other way round, the code would hold the name.
TEST(HQPoolConvert, HongKongPoolIsCodeFirst) {
  _HQData_<_HQ_stock_base> data;
  _HQDataConvert_::convHKStockBase(hqtest::fixture("hk_pool.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  EXPECT_EQ(data.data[0].stkCode, "00700");
  EXPECT_EQ(data.data[0].stkName, "腾讯控股");
  EXPECT_EQ(data.data[0].market, "HK");
  // Not "-2" as in the mixed pool, since this converter does not set a type.
  EXPECT_EQ(data.data[0].type, "");
  EXPECT_EQ(data.data[0].pinyin, "");
}

TEST(HQPoolConvert, SectorBaseJoinsTheMemberTexts) {
  // Created before the first conversion, so the count at the end also proves that the good fixture
  // logged no such error.
  hqtest::LogCapture log;
  _HQData_<_HQ_bk_base> data;
  _HQDataConvert_::convBKBaseInfo(hqtest::fixture("bk_base.json"), data);
  ASSERT_EQ(data.data.size(), 2u);
  const _HQ_bk_base& bank = data.data[0];
  EXPECT_EQ(bank.bkName, "银行");
  EXPECT_EQ(bank.bkCode, "BK0475");
  EXPECT_EQ(bank.bkType, "1");
  EXPECT_FLOAT_EQ(bank.lastPri, 1520.3f);
  EXPECT_EQ(bank.stkList, "600000,600001");
  // A converted entry has no table row yet.
  EXPECT_EQ(bank.rowid, 0);
  EXPECT_EQ(data.data[1].stkList, "600036");

  // Members that are no list drop the row.
  _HQData_<_HQ_bk_base> bad;
  // The rows differ from good ones only in the last value, a plain text and a null where a list is
  // due. Both must be refused, and the reply is converted although it has no "errorNo".
  _HQDataConvert_::convBKBaseInfo(Json{{"results", {{"a", "b", "1", 0, "600000"}, {"a", "b", "1", 0, nullptr}}}}, bad);
  EXPECT_TRUE(bad.data.empty());
  // One error for each dropped row.
  EXPECT_EQ(log.count("[ERROR]板块基本信息数据结构化数据出现异常:["), 2u);
}

// The expected values are all different, so two swapped positions in the converter would fail
// here.
TEST(HQPoolConvert, SectorQuote) {
  _HQData_<_HQ_bk_info> data;
  _HQDataConvert_::convBKDetailInfo(hqtest::fixture("bk_info.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  const _HQ_bk_info& b = data.data[0];
  EXPECT_EQ(b.bkName, "银行");
  EXPECT_EQ(b.bkCode, "BK0475");
  EXPECT_FLOAT_EQ(b.curPri, 1520.3f);
  EXPECT_FLOAT_EQ(b.highPri, 1530.0f);
  EXPECT_FLOAT_EQ(b.lowPri, 1510.1f);
  EXPECT_FLOAT_EQ(b.startPri, 1512.0f);
  EXPECT_FLOAT_EQ(b.lastEndPri, 1511.5f);
  // Floats near 3.2e10 are 2048 apart, so totals of this size are approximate and are compared
  // with a tolerance.
  EXPECT_FLOAT_EQ(b.totalPri, 3.2e10f);
  EXPECT_FLOAT_EQ(b.totalCount, 2.1e9f);
  EXPECT_FLOAT_EQ(b.stkChangePerc, 0.035f);
  EXPECT_EQ(b.stkCode, "600036");
  EXPECT_FLOAT_EQ(b.change, 8.8f);
  EXPECT_FLOAT_EQ(b.changePerc, 0.0058f);
  EXPECT_EQ(b.stkName, "招商银行");
}

// Reading from index 0 would shift each figure by one place; the distinct amounts would reveal it.
TEST(HQPoolConvert, FinanceIsReadFromIndexOne) {
  _HQData_<_HQ_finance> data;
  _HQDataConvert_::convFinanceInfo(hqtest::fixture("finance.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  const _HQ_finance& f = data.data[0];
  EXPECT_FLOAT_EQ(f.jlr, 5.6e10f);
  EXPECT_FLOAT_EQ(f.jzc, 6.4e11f);
  EXPECT_FLOAT_EQ(f.ltag, 2.9e10f);
  EXPECT_FLOAT_EQ(f.zgb, 2.93e10f);
  EXPECT_EQ(f.season, 9);
  // Ties the converted month to its label: 9 gives the third quarter.
  EXPECT_EQ(f.seasonDesc(), "第三季度");
}
