#pragma once

#include <string>
#include <vector>

#include "quotes/charts/FiveTimeLineSimpleChartItem.h"
#include "quotes/charts/KLineSimpleItem.h"
#include "quotes/charts/TimeLineSimpleChartItem.h"
#include "quotes/data/HQChartBeans.h"
#include "quotes/data/_HQ_stock_info.h"

// The chart item records the stock-detail screens make of the quote
// server's beans, and the bar of the running day, week or month made from
// the latest quote.
class PriceDetailItems {
 public:
  enum class Period { Day, Week, Month };
  // The kind texts the chart panels file each period's bars under.
  static const char* kindOf(Period period);

  // Securities of type "4" come with K-line prices ten times too large.
  static bool hasTenfoldKLinePrices(const std::string& type);

  // One bar per server row, oldest first; with `tenfold` the prices and the
  // four averages are divided by 10 (volume and amount are not).
  static std::vector<KLineSimpleItem> kLineItems(const std::vector<_HQ_stock_his>& rows, bool tenfold);
  static std::vector<TimeLineSimpleChartItem> timeItems(const std::vector<_HQ_stock_time>& rows);
  static std::vector<FiveTimeLineSimpleChartItem> fiveDayItems(const std::vector<_HQ_stock_time>& rows);

  // The quote as a bar dated `date`: open, high and low stand at the
  // current price while nothing has traded; no moving averages, so the
  // average lines pass it.
  static KLineSimpleItem quoteBar(const _HQ_stock_info& quote, const std::string& date);

  // The server's bars with the running period brought up to the quote, on
  // a weekday (`weekday` 1 to 5; 0 Sunday, 6 Saturday) whose date is
  // `today` ("yyyyMMdd"). Nothing changes on a weekend, for an empty
  // series, or when the server's last bar is already dated today. The day
  // series gets the quote's bar; a week or month whose last bar belongs to
  // the running period (`lastIsCurrent`) has that bar merged with the
  // quote (open kept, close the price, the wider range, volume and amount
  // added up, dated today); otherwise the quote's bar starts a new one.
  // Made again from the server's bars on every quote, so a bar never
  // freezes at the first quote of the day.
  static std::vector<KLineSimpleItem> withRunningPeriod(std::vector<KLineSimpleItem> bars, Period period,
                                                        bool lastIsCurrent, const _HQ_stock_info& quote,
                                                        const std::string& today, int weekday);

  // The one point the intraday chart shows during the call auction before
  // the first minute comes: at 09:30 with the quote's price and volume.
  static TimeLineSimpleChartItem auctionPoint(const _HQ_stock_info& quote);
};
