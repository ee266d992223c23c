// Keyed rows of the money-flow and new-share servlet.
#include <gtest/gtest.h>

#include <cmath>

#include "quotes/data/HQTestSupport.h"
#include "quotes/data/_HQDataConvert_.h"

using Json = nlohmann::json;

// The first row carries the full set of keys, the second lacks some, so together they cover both
// values and defaults.
TEST(HQKeyedConvert, MoneyFlowRows) {
  _HQData_<std::shared_ptr<_HQ_Flows_info_>> data;
  _HQDataConvert_::convFlowsInfo(hqtest::fixture("flows.json"), data);
  ASSERT_EQ(data.data.size(), 2u);
  const _HQ_Flows_info_& f = *data.data[0];
  EXPECT_EQ(f.stkName(), "贵州茅台");
  EXPECT_EQ(f.stkCode(), "600519");
  EXPECT_EQ(f.stkMarket(), "SH");
  EXPECT_FLOAT_EQ(f.curPri(), 1688.8f);
  EXPECT_FLOAT_EQ(f.flowsMoney(), 123456.7f);
  EXPECT_FLOAT_EQ(f.changerPer(), 1.23f);
  EXPECT_FLOAT_EQ(f.uppercent(), 0.0073f);
  EXPECT_EQ(f.stktype(), "9");
  // The converter sets neither total, so both keep their initial 0.
  EXPECT_EQ(f.total_page(), 0);
  EXPECT_EQ(f.total_rows(), 0);

  // Absent keys read as nothing.
  const _HQ_Flows_info_& g = *data.data[1];
  EXPECT_FLOAT_EQ(g.curPri(), 250.1f);
  // An outflow keeps its minus sign.
  EXPECT_FLOAT_EQ(g.flowsMoney(), -5000.0f);
  EXPECT_FLOAT_EQ(g.uppercent(), 0.0f);
  EXPECT_EQ(g.stktype(), "");
}

// The expected texts and numbers differ from field to field, so two swapped keys in the converter
// would show up here.
TEST(HQKeyedConvert, NewShareCalendarRows) {
  _HQData_<std::shared_ptr<_NewShareDate_info_>> data;
  _HQDataConvert_::convNewShareDateInfo(hqtest::fixture("new_share.json"), data);
  ASSERT_EQ(data.data.size(), 2u);
  const _NewShareDate_info_& n = *data.data[0];
  EXPECT_EQ(n.stkName(), "新股甲");
  EXPECT_EQ(n.stkCode(), "732999");
  EXPECT_EQ(n.stkMarket(), "SH");
  EXPECT_FLOAT_EQ(n.stkPrice(), 23.1f);
  EXPECT_EQ(n.stkDate(), "20240108");
  EXPECT_EQ(n.stkFlag(), "1");
  EXPECT_FLOAT_EQ(n.stkTTM(), 22.99f);
  EXPECT_FLOAT_EQ(n.stkIssuevol(), 4000.0f);
  EXPECT_FLOAT_EQ(n.stkOnline_vol(), 1.2e7f);
  EXPECT_FLOAT_EQ(n.stkRaise_funds(), 9.24e8f);
  EXPECT_FLOAT_EQ(n.stkOnline_unit(), 500.0f);
  EXPECT_FLOAT_EQ(n.stkMaxonline(), 12000.0f);
  // Nothing in the converter sets the mark; it stays empty, which is not "1".
  EXPECT_FALSE(n.isOnFocus());

  const _NewShareDate_info_& m = *data.data[1];
  EXPECT_EQ(m.stkDate(), "");
  // A flag of "0" stays a text of its own and is not turned into "".
  EXPECT_EQ(m.stkFlag(), "0");
  EXPECT_FLOAT_EQ(m.stkMaxonline(), 0.0f);
}

// Three rows go in: a list, an object with a null number, and an object with a null name. Only the
// list is dropped, so two beans come out and one error is logged.
TEST(HQKeyedConvert, RowsThatAreNoObjectsAreDroppedAndNullNumbersAreMissing) {
  hqtest::LogCapture log;
  _HQData_<std::shared_ptr<_HQ_Flows_info_>> data;
  Json reply = {{"errorNo", 0},
                {"results", {Json::array({"600519"}), {{"now", nullptr}}, {{"stockname", nullptr}, {"now", 1}}}}};
  _HQDataConvert_::convFlowsInfo(reply, data);
  ASSERT_EQ(data.data.size(), 2u);
  // Bean 0 comes from the second row, since the dropped one leaves no gap. Its null price must
  // read as NaN, which marks a missing value, and not as a real price of 0.
  EXPECT_TRUE(std::isnan(data.data[0]->curPri()));
  EXPECT_EQ(data.data[1]->stkName(), "");
  EXPECT_EQ(log.count("[ERROR]资金流向结构化数据出现异常:["), 1u);
}
