/*
 * Runs the three push row converters on fixture replies and checks each bean member against the
 * position it should come from. Captured log lines show that a short row is dropped and reported,
 * and a reply without results must give an empty list.
 */
#include "quotes/data/HQPushDataConvert.h"

#include <gtest/gtest.h>

#include "quotes/data/HQTestSupport.h"

using Json = nlohmann::json;

// One row of the fixture stops after five entries and one is complete, so a single bean and a
// single log line are expected.
TEST(HQPushDataConvert, TimeLineRowsNeedSixPositions) {
  hqtest::LogCapture log;
  _HQData_<HQ_push_stock_time> data;
  HQPushDataConvert::convTimeData_push(hqtest::fixture("push_time.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  const HQ_push_stock_time& p = data.data[0];
  EXPECT_EQ(p.stockCode, "SH600000");
  EXPECT_EQ(p.minute, 932);
  EXPECT_FLOAT_EQ(p.now, 10.6f);
  EXPECT_FLOAT_EQ(p.theDeal, 1500.0f);
  EXPECT_FLOAT_EQ(p.average, 10.48f);
  EXPECT_FLOAT_EQ(p.lead, 0.2f);
  ASSERT_EQ(log.lines.size(), 1u);
  // The logged row ends at the average price 10.45; the lead at index 5 is what it lacks.
  EXPECT_EQ(log.lines[0], "[ERROR]PUSH分时数据结构化数据出现异常:[[\"SH600000\",931,10.5,1200,10.45]]");
}

TEST(HQPushDataConvert, TradeDetail) {
  _HQData_<HQ_push_trade_his> data;
  HQPushDataConvert::convTradeHis_push(hqtest::fixture("push_trade_his.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  EXPECT_EQ(data.data[0].stockCode, "SH600000");
  EXPECT_EQ(data.data[0].minute, 1455);
  EXPECT_FLOAT_EQ(data.data[0].now, 10.52f);
  EXPECT_FLOAT_EQ(data.data[0].theDeal, 1500.0f);
  EXPECT_EQ(data.data[0].BSflag, 1);
}

TEST(HQPushDataConvert, FiveLevelQuote) {
  _HQData_<HQ_push_trade_info> data;
  HQPushDataConvert::convTradeInfo_push(hqtest::fixture("push_trade_info.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  const HQ_push_trade_info& q = data.data[0];
  EXPECT_EQ(q.stockCode, "SH600000");
  EXPECT_FLOAT_EQ(q.high, 10.8f);
  EXPECT_FLOAT_EQ(q.low, 10.2f);
  EXPECT_FLOAT_EQ(q.now, 10.5f);
  EXPECT_FLOAT_EQ(q.buy, 10.49f);
  EXPECT_FLOAT_EQ(q.sell, 10.51f);
  const float buyPrices[] = {q.buyPrice1, q.buyPrice2, q.buyPrice3, q.buyPrice4, q.buyPrice5};
  const float buyVols[] = {q.buyVol1, q.buyVol2, q.buyVol3, q.buyVol4, q.buyVol5};
  const float sellPrices[] = {q.sellPrice1, q.sellPrice2, q.sellPrice3, q.sellPrice4, q.sellPrice5};
  const float sellVols[] = {q.sellVol1, q.sellVol2, q.sellVol3, q.sellVol4, q.sellVol5};
  for (int i = 0; i < 5; ++i) {
    // Bids fall and asks rise by 0.01 a level, and the volumes run from 100 to 500 and from 600 to
    // 1000, so a swapped group or level would fail. At i = 2 the bid is 10.47 with 300 and the ask
    // 10.53 with 800.
    EXPECT_FLOAT_EQ(buyPrices[i], 10.49f - 0.01f * i) << i;
    EXPECT_FLOAT_EQ(buyVols[i], 100.0f * (i + 1)) << i;
    EXPECT_FLOAT_EQ(sellPrices[i], 10.51f + 0.01f * i) << i;
    EXPECT_FLOAT_EQ(sellVols[i], 100.0f * (i + 6)) << i;
  }
  EXPECT_FLOAT_EQ(q.volume, 1.1e8f);
  EXPECT_FLOAT_EQ(q.amount, 1.2e9f);
  EXPECT_FLOAT_EQ(q.theDeal, 32100.0f);
  // No row position feeds these three, so they show the bean's defaults.
  EXPECT_FLOAT_EQ(q.inside, 0.0f);
  EXPECT_FLOAT_EQ(q.outside, 0.0f);
  EXPECT_FLOAT_EQ(q.theChange, 0.0f);
}

// The results key is absent altogether, which must not count as an error of its own.
TEST(HQPushDataConvert, ReplyWithoutResults) {
  _HQData_<HQ_push_trade_his> data;
  HQPushDataConvert::convTradeHis_push(Json{{"errorNo", 0}}, data);
  EXPECT_EQ(data.errorNo, 0);
  EXPECT_TRUE(data.data.empty());
}
