/*
 * Turns server rows and the latest quote into the item records the charts draw, holding no state:
 * each call works only from its arguments. The three row converters make one item per row and keep
 * the order. For the running day, week or month, withRunningPeriod takes bars already converted,
 * builds one more through quoteBar and either appends it or folds it into the last. The bars must
 * be on the quote's price scale by then, because nothing in that step rescales them.
 */
#include "quotes/screens/PriceDetailItems.h"

#include <algorithm>

#include "quotes/screens/PriceTradeState.h"

namespace {

// 570 minutes after midnight, passed in the same argument as a row's minute.
constexpr int32_t kOpeningMinute = 9 * 60 + 30;

}  // namespace

const char* PriceDetailItems::kindOf(Period period) {
  switch (period) {
    case Period::Day:
      return "1";
    case Period::Week:
      return "7";
    case Period::Month:
      return "30";
  }
  return "";
}

bool PriceDetailItems::hasTenfoldKLinePrices(const std::string& type) { return type == "4"; }

std::vector<KLineSimpleItem> PriceDetailItems::kLineItems(const std::vector<_HQ_stock_his>& rows, bool tenfold) {
  const float scale = tenfold ? 10.0f : 1.0f;
  std::vector<KLineSimpleItem> items;
  items.reserve(rows.size());
  for (const auto& r : rows) {
    items.push_back(KLineSimpleItem::initWithD(r.date, r.startPri / scale, r.endPri / scale, r.highPri / scale,
                                               r.lowPri / scale, r.totalCount, r.MA5 / scale, r.MA10 / scale,
                                               r.MA20 / scale, r.MA30 / scale, r.totalPri));
  }
  return items;
}

std::vector<TimeLineSimpleChartItem> PriceDetailItems::timeItems(const std::vector<_HQ_stock_time>& rows) {
  std::vector<TimeLineSimpleChartItem> items;
  items.reserve(rows.size());
  for (const auto& r : rows)
    items.push_back(TimeLineSimpleChartItem::initWithCurmin(r.minute, r.curPri, 0, r.avePri, r.count));
  return items;
}

std::vector<FiveTimeLineSimpleChartItem> PriceDetailItems::fiveDayItems(const std::vector<_HQ_stock_time>& rows) {
  std::vector<FiveTimeLineSimpleChartItem> items;
  items.reserve(rows.size());
  for (const auto& r : rows) {
    items.push_back(
        FiveTimeLineSimpleChartItem::initWithCurmin(r.minute, r.curPri, 0, r.avePri, r.count, r.date, r.lastEndPri));
  }
  return items;
}

KLineSimpleItem PriceDetailItems::quoteBar(const _HQ_stock_info& quote, const std::string& date) {
  // Before the first trade the quote's open, high and low are 0: the bar
  // stands at the price instead of reaching down to 0.
  const float price = quote.curPri();
  // Each value is tested by itself, so an open of 0 beside a high of 10.5 takes the price and
  // leaves the high alone.
  auto orPrice = [price](float value) { return value != 0 ? value : price; };
  const float none = KLineSimpleItem::kNoMovingAverage;
  return KLineSimpleItem::initWithD(date, orPrice(quote.startPri()), price, orPrice(quote.highPri()),
                                    orPrice(quote.lowPri()), quote.totalCount(), none, none, none, none,
                                    quote.totalPri());
}

std::vector<KLineSimpleItem> PriceDetailItems::withRunningPeriod(std::vector<KLineSimpleItem> bars, Period period,
                                                                 bool lastIsCurrent, const _HQ_stock_info& quote,
                                                                 const std::string& today, int weekday) {
  // Before its first trade of the day a security has no bar for the day: a
  // flat one at the previous close would show a volume of 0.
  if (bars.empty() || weekday == 0 || weekday == 6 || !priceHasTraded(quote)) return bars;
  // This is a reference into the vector: the push_back below may move the elements, so last must
  // not be used after it.
  KLineSimpleItem& last = bars.back();
  if (last.date == today) return bars;
  // quoteBar also replaces a low of 0, which std::min would otherwise carry into the merged bar.
  KLineSimpleItem bar = quoteBar(quote, today);
  // A day bar is appended whatever lastIsCurrent says, since a last bar with another date is
  // another day.
  if (period == Period::Day || !lastIsCurrent) {
    bars.push_back(std::move(bar));
    return bars;
  }
  const float none = KLineSimpleItem::kNoMovingAverage;
  // The averages are cleared because the server's values went with the old close.
  last.updateWithD(today, last.startPrice, bar.endPrice, std::max(last.highPrice, bar.highPrice),
                   std::min(last.lowPrice, bar.lowPrice), last.vol + bar.vol, none, none, none, none,
                   last.pri + bar.pri);
  return bars;
}

TimeLineSimpleChartItem PriceDetailItems::auctionPoint(const _HQ_stock_info& quote) {
  return TimeLineSimpleChartItem::initWithCurmin(kOpeningMinute, quote.curPri(), quote.totalPri(), 0,
                                                 quote.totalCount());
}
