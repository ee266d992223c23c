/*
 * Checks the conversions with hand-written rows and quotes, mostly comparing whole records so that
 * a misplaced value shows up. Two small builders, bar and quote, supply the input. The
 * running-period test sends one server series through a table of cases, then tries an empty
 * series, a pre-open quote and a second quote of the same day. The last test covers the quote bar
 * and the auction point.
 */
#include "quotes/screens/PriceDetailItems.h"

#include <gtest/gtest.h>

namespace price_detail_items_test {

using Period = PriceDetailItems::Period;

// The fixed averages let the merged case show that they are dropped: its expected bar has none.
KLineSimpleItem bar(std::string date, float open, float close, float high, float low, float vol, float amount) {
  return KLineSimpleItem::initWithD(std::move(date), open, close, high, low, vol, 9.5f, 9.4f, 9.3f, 9.2f, amount);
}

_HQ_stock_info quote(float open, float price, float high, float low, float vol, float amount) {
  _HQ_stock_info q;
  q.setStartPri(open);
  q.setCurPri(price);
  q.setHighPri(high);
  q.setLowPri(low);
  q.setTotalCount(vol);
  q.setTotalPri(amount);
  return q;
}

TEST(PriceDetailItems, ServerRowsBecomeChartRecordsAndTypeFourPricesAreScaledDown) {
  // The row holds the amount, 70000, before its averages, while initWithD takes it after them.
  _HQ_stock_his row{"20260313", 105, 103, 108, 101, 5000, 70000, 104, 102, 100, 98, 0};
  auto plain = PriceDetailItems::kLineItems({row}, false);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0], KLineSimpleItem::initWithD("20260313", 105, 103, 108, 101, 5000, 104, 102, 100, 98, 70000));
  // Prices and averages shrink, 105 to 10.5 and 98 to 9.8, while 5000 and 70000 stay.
  auto tenth = PriceDetailItems::kLineItems({row}, true);
  EXPECT_EQ(tenth[0],
            KLineSimpleItem::initWithD("20260313", 10.5f, 10.3f, 10.8f, 10.1f, 5000, 10.4f, 10.2f, 10.0f, 9.8f, 70000));
  EXPECT_TRUE(PriceDetailItems::hasTenfoldKLinePrices("4"));
  // The whole text has to match, so a type that merely ends in 4 is not scaled.
  EXPECT_FALSE(PriceDetailItems::hasTenfoldKLinePrices("14"));
  EXPECT_FALSE(PriceDetailItems::hasTenfoldKLinePrices("0"));

  // Minute 571 is 09:31. The date and the lastEndPri of 9.9 reach only the five-day record.
  _HQ_stock_time minute{20260313, 571, 10.2f, 10.1f, 300, 9.9f};
  EXPECT_EQ(PriceDetailItems::timeItems({minute}),
            (std::vector<TimeLineSimpleChartItem>{TimeLineSimpleChartItem::initWithCurmin(571, 10.2f, 0, 10.1f, 300)}));
  EXPECT_EQ(PriceDetailItems::fiveDayItems({minute}),
            (std::vector<FiveTimeLineSimpleChartItem>{
                FiveTimeLineSimpleChartItem::initWithCurmin(571, 10.2f, 0, 10.1f, 300, 20260313, 9.9f)}));
}

TEST(PriceDetailItems, TheRunningPeriodFollowsTheLatestQuote) {
  const float none = KLineSimpleItem::kNoMovingAverage;
  const std::vector<KLineSimpleItem> server = {bar("20260306", 9.6f, 9.7f, 9.9f, 9.5f, 800, 7800),
                                               bar("20260313", 9.5f, 9.8f, 10.0f, 9.0f, 1000, 9500)};
  const auto q = quote(10.1f, 10.3f, 10.5f, 9.2f, 300, 3000);
  // The open stays 9.5 and the close becomes 10.3. The high is the larger of 10.0 and 10.5, the
  // low the smaller of 9.0 and 9.2, the volume 1000 + 300 and the amount 9500 + 3000.
  const auto merged =
      KLineSimpleItem::initWithD("20260316", 9.5f, 10.3f, 10.5f, 9.0f, 1300, none, none, none, none, 12500);
  const auto appended =
      KLineSimpleItem::initWithD("20260316", 10.1f, 10.3f, 10.5f, 9.2f, 300, none, none, none, none, 3000);
  struct Case {
    const char* title;
    Period period;
    bool lastIsCurrent;
    std::string today;
    int weekday;
    std::vector<KLineSimpleItem> expected;
  };
  // The day case passes lastIsCurrent as true and still expects an appended bar. The weekend dates
  // differ from the last bar's, so only the weekday can stop those cases; in the final case the
  // weekday is 5, so only the equal date can.
  const Case cases[] = {
      {"day on a Monday", Period::Day, true, "20260316", 1, {server[0], server[1], appended}},
      {"week still running", Period::Week, true, "20260316", 1, {server[0], merged}},
      {"new week", Period::Week, false, "20260316", 1, {server[0], server[1], appended}},
      {"month still running", Period::Month, true, "20260316", 1, {server[0], merged}},
      {"Saturday", Period::Day, true, "20260314", 6, server},
      {"Sunday", Period::Week, true, "20260315", 0, server},
      {"server already has today", Period::Week, true, "20260313", 5, server},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(PriceDetailItems::withRunningPeriod(server, c.period, c.lastIsCurrent, q, c.today, c.weekday),
              c.expected);
  }
  // An empty series has to return before its last bar is read.
  EXPECT_TRUE(PriceDetailItems::withRunningPeriod({}, Period::Day, false, q, "20260316", 1).empty());
  // Before the first trade (the pre-open) the bars end with the last session.
  const auto preOpen = quote(0, 10.3f, 0, 0, 0, 0);
  // With lastIsCurrent true, week and month would merge and redate the last bar if the traded
  // check were gone.
  for (Period period : {Period::Day, Period::Week, Period::Month}) {
    EXPECT_EQ(PriceDetailItems::withRunningPeriod(server, period, true, preOpen, "20260316", 1), server);
  }

  // Made again from the server's bars on every quote: the second quote of
  // the day replaces the first one's values instead of adding to them.
  const auto later = quote(10.1f, 10.6f, 10.7f, 9.2f, 500, 5100);
  // Starting from the server's bar gives 1000 + 500 = 1500; adding to the earlier merged 1300
  // would give 1800.
  auto week = PriceDetailItems::withRunningPeriod(server, Period::Week, true, later, "20260316", 1);
  EXPECT_FLOAT_EQ(week.back().vol, 1500);
  EXPECT_FLOAT_EQ(week.back().pri, 14600);
  EXPECT_FLOAT_EQ(week.back().endPrice, 10.6f);
  EXPECT_FLOAT_EQ(week.back().highPrice, 10.7f);
}

TEST(PriceDetailItems, BeforeTheFirstTradeTheQuoteBarStandsAtThePrice) {
  const float none = KLineSimpleItem::kNoMovingAverage;
  EXPECT_EQ(PriceDetailItems::quoteBar(quote(0, 10.3f, 0, 0, 0, 0), "20260316"),
            KLineSimpleItem::initWithD("20260316", 10.3f, 10.3f, 10.3f, 10.3f, 0, none, none, none, none, 0));
  // Only the open is missing here: it takes 10.3, while high and low keep the quote's values.
  EXPECT_EQ(PriceDetailItems::quoteBar(quote(0, 10.3f, 10.5f, 9.2f, 300, 3000), "20260316"),
            KLineSimpleItem::initWithD("20260316", 10.3f, 10.3f, 10.5f, 9.2f, 300, none, none, none, none, 3000));

  // The call-auction point stands at 09:30 with the quote's price.
  EXPECT_EQ(PriceDetailItems::auctionPoint(quote(0, 10.3f, 0, 0, 300, 3090)),
            TimeLineSimpleChartItem::initWithCurmin(570, 10.3f, 3090, 0, 300));
}

}  // namespace price_detail_items_test
