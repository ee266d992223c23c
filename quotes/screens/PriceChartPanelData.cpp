/*
 * Holds a stock's bars and ex-rights events, computes the adjusted copies when they are asked for,
 * and tidies five-day rows. An empty copy means "not computed": setBars and setRights clear
 * copies, and series() finds one empty and has fillAdjusted run the matching rehabilitation
 * function. Both of those functions re-sort the shared rightListArr in place, in opposite date
 * orders, so its order depends on which ran last. standardFiveTimeData stands apart and touches no
 * member.
 */
#include "quotes/screens/PriceChartPanelData.h"

#include <algorithm>
#include <array>

#include "platform/foundation/LeadingNumber.h"

namespace {

using Period = PriceChartPanelData::Period;
using Rights = PriceChartPanelData::Rights;

// Dates are compared as the integers they read as ("20240105" → 20240105).
int64_t dateValue(const std::string& date) { return pf::leadingInteger(date); }

// The four prices always change; an average only where it has a value, so
// that a bar without one (0, or the live bar's marker) keeps showing none.
template <class F>
void adjustBar(KLineSimpleItem& bar, F&& adjust) {
  for (float* price : {&bar.startPrice, &bar.endPrice, &bar.highPrice, &bar.lowPrice}) *price = adjust(*price);
  for (float* average : {&bar.ma5, &bar.ma10, &bar.ma20, &bar.ma30}) {
    if (KLineSimpleItem::hasMovingAverage(*average)) *average = adjust(*average);
  }
}

// The share multiplier of an event; an event that would divide by zero or
// turn prices negative is no event.
std::optional<float> multiplier(const _HQ_stock_Ex_right& event) {
  const float m = event.stkGiveNum + 1.0f;
  // Negated so that a NaN count fails as well; m <= 0 would let it through.
  if (!(m > 0)) return std::nullopt;
  return m;
}

}  // namespace

std::optional<Period> PriceChartPanelData::periodOfKind(std::string_view kind) {
  if (kind == "1") return Period::Day;
  if (kind == "7") return Period::Week;
  if (kind == "30") return Period::Month;
  return std::nullopt;
}

Rights PriceChartPanelData::rightsOfTitle(std::string_view title) {
  if (title == kTitleBefore) return Rights::Before;
  if (title == kTitleAfter) return Rights::After;
  // Any unknown title lands here too, so it shows the bars unadjusted.
  return Rights::None;
}

PriceChartPanelData::Bars& PriceChartPanelData::bars(Period period) {
  switch (period) {
    case Period::Week:
      return kWeekDataArr;
    case Period::Month:
      return kMonthDataArr;
    case Period::Day:
      break;
  }
  return kDataArr;
}

PriceChartPanelData::Bars& PriceChartPanelData::adjusted(Period period, Rights rights) {
  // This is the delivered series itself, not a copy: clearing the result for None would lose the
  // bars.
  if (rights == Rights::None) return bars(period);
  const bool before = rights == Rights::Before;
  switch (period) {
    case Period::Week:
      return before ? beforekWeeDataArr : afterkWeeDataArr;
    case Period::Month:
      return before ? beforekMonthDataArr : afterkMonthDataArr;
    case Period::Day:
      break;
  }
  return before ? beforekDataArr : afterkDataArr;
}

void PriceChartPanelData::setBars(Period period, Bars newBars) {
  bars(period) = std::move(newBars);
  adjusted(period, Rights::Before).clear();
  adjusted(period, Rights::After).clear();
}

void PriceChartPanelData::setRights(const std::vector<_HQ_stock_Ex_right>& events) {
  if (events.empty() && hasRightData_) return;
  rightListArr = events;
  // Kept apart from rightListArr because an empty list is a valid answer: the copies can then be
  // computed and equal the bars.
  hasRightData_ = true;
  for (Period p : {Period::Day, Period::Week, Period::Month}) {
    adjusted(p, Rights::Before).clear();
    adjusted(p, Rights::After).clear();
  }
}

void PriceChartPanelData::fillAdjusted(Rights rights) {
  if (!hasRightData_) return;
  for (Period p : {Period::Day, Period::Week, Period::Month}) {
    const Bars& source = bars(p);
    Bars& target = adjusted(p, rights);
    // A filled copy is current, since each change of bars or events through the setters clears it.
    // Without bars the copy stays empty and is tried again on the next request.
    if (source.empty() || !target.empty()) continue;
    target = rights == Rights::Before ? doStandardBeforeRehabilitationDataWithRehabilitationList(rightListArr, source)
                                      : doStandardAfterRehabilitationDataWithRehabilitationList(rightListArr, source);
  }
}

void PriceChartPanelData::doBeforeRightData() { fillAdjusted(Rights::Before); }
void PriceChartPanelData::doAfterRightData() { fillAdjusted(Rights::After); }

const PriceChartPanelData::Bars& PriceChartPanelData::series(Period period, Rights rights, bool unadjustedWhenMissing) {
  if (rights == Rights::None) return bars(period);
  // Fills all three periods at once, so a later switch of period finds its copy ready.
  if (adjusted(period, rights).empty()) fillAdjusted(rights);
  const Bars& result = adjusted(period, rights);
  if (result.empty() && unadjustedWhenMissing) return bars(period);
  return result;
}

PriceChartPanelData::FiveDay PriceChartPanelData::standardFiveTimeData(std::vector<FiveTimeLineSimpleChartItem> items) {
  FiveDay days;
  if (items.empty()) return days;
  // A minute that goes back within a day is a stray row: it repeats the row
  // before it, one minute on.
  for (size_t i = 1; i < items.size(); ++i) {
    const FiveTimeLineSimpleChartItem& prev = items[i - 1];
    FiveTimeLineSimpleChartItem& item = items[i];
    // Compares with the row before as already repaired, so a run of stray rows keeps counting: 10,
    // 11, 0, 1 becomes 10, 11, 12, 13. It has to come before the sort, which would move the stray
    // rows to the front of their day.
    if (item.curMinute < prev.curMinute && item.date == prev.date) {
      item.curMinute = prev.curMinute + 1;
      item.curPrice = prev.curPrice;
      item.totalPrice = prev.totalPrice;
      item.avePrice = prev.avePrice;
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return a.date != b.date ? a.date < b.date : a.curMinute < b.curMinute;
  });
  for (const FiveTimeLineSimpleChartItem& item : items) {
    // Rows of a day are adjacent after the sort, and a new group gets its first row at once, so
    // front() has an element.
    if (days.empty() || days.back().front().date != item.date) days.emplace_back();
    days.back().push_back(item);
  }
  // A day that opens without a price carries the last price of the day
  // before, and each minute without one the minute before it.
  for (size_t d = 1; d < days.size(); ++d) {
    auto& day = days[d];
    // Only a day that opens at 0 is filled; later zeros of other days stay. Days go in order, so a
    // day wholly without prices passes the carried price on to the next. The first day has none
    // before it and is left alone.
    if (day.front().curPrice != 0) continue;
    day.front().curPrice = days[d - 1].back().curPrice;
    day.front().avePrice = days[d - 1].back().avePrice;
    for (size_t i = 1; i < day.size(); ++i) {
      if (day[i].curPrice != 0) continue;
      day[i].curPrice = day[i - 1].curPrice;
      day[i].avePrice = day[i - 1].avePrice;
    }
  }
  return days;
}

PriceChartPanelData::Bars PriceChartPanelData::doStandardBeforeRehabilitationDataWithRehabilitationList(
    std::vector<_HQ_stock_Ex_right>& events, const Bars& bars) {
  Bars copies = bars;
  if (events.empty()) return copies;
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return dateValue(a.stkEx_time) < dateValue(b.stkEx_time); });
  // Each event works on the result of the one before, so the order counts. With 0.5 and one bonus
  // share first, then a dividend of 1, 10.5 gives (10.5 - 0.5) / 2 = 5, then 4; the other way
  // round it would give 4.5.
  for (const _HQ_stock_Ex_right& event : events) {
    const auto m = multiplier(event);
    if (!m) continue;
    const int64_t exDate = dateValue(event.stkEx_time);
    for (KLineSimpleItem& bar : copies) {
      // Strictly before: the bar of the ex-date already trades at the new price.
      if (dateValue(bar.date) < exDate) adjustBar(bar, [&](float p) { return (p - event.stkDividend) / *m; });
    }
  }
  return copies;
}

PriceChartPanelData::Bars PriceChartPanelData::doStandardAfterRehabilitationDataWithRehabilitationList(
    std::vector<_HQ_stock_Ex_right>& events, const Bars& bars) {
  Bars copies = bars;
  if (events.empty()) return copies;
  // Latest first undoes the events from the newest back: 5 after both events above gives 1 + 5 =
  // 6, then 0.5 + 6 × 2 = 12.5.
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return dateValue(a.stkEx_time) > dateValue(b.stkEx_time); });
  for (const _HQ_stock_Ex_right& event : events) {
    const auto m = multiplier(event);
    if (!m) continue;
    const int64_t exDate = dateValue(event.stkEx_time);
    // Each bar is adjusted on its own, so the direction of this loop doesn't affect the result.
    for (auto bar = copies.rbegin(); bar != copies.rend(); ++bar) {
      if (dateValue(bar->date) >= exDate) adjustBar(*bar, [&](float p) { return event.stkDividend + p * *m; });
    }
  }
  return copies;
}
