#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "quotes/charts/FiveTimeLineSimpleChartItem.h"
#include "quotes/charts/KLineSimpleItem.h"
#include "quotes/charts/TimeLineSimpleChartItem.h"
#include "quotes/data/HQChartBeans.h"

// What a stock's chart panel (portrait and landscape alike) shows: the
// intraday points, the five-day points grouped by trading day, the day,
// week and month bars as delivered, the ex-rights events and the forward
// and backward adjusted copies of the bars. Values only; the panels own one
// each and the owning screen fills it through them.
//
// The adjusted series follow the bars and the events: new bars of a period
// drop that period's adjusted copies, new events drop all of them, and the
// next request for a series computes it again (once per change).
class PriceChartPanelData {
 public:
  using Bars = std::vector<KLineSimpleItem>;
  using FiveDay = std::vector<std::vector<FiveTimeLineSimpleChartItem>>;
  enum class Period { Day, Week, Month };
  // The adjustment a K-line tab shows, told from the toggle's title:
  // "不复权" and "除权" unadjusted, "前复权" forward, "后复权" backward.
  enum class Rights { None, Before, After };

  static constexpr const char* kTitleNone = "不复权";
  static constexpr const char* kTitleStart = "除权";
  static constexpr const char* kTitleBefore = "前复权";
  static constexpr const char* kTitleAfter = "后复权";

  // "1" day, "7" week, "30" month; nothing for any other kind.
  static std::optional<Period> periodOfKind(std::string_view kind);
  static Rights rightsOfTitle(std::string_view title);

  std::vector<TimeLineSimpleChartItem> timeArr;
  FiveDay timeFiveArr;
  Bars kDataArr, kWeekDataArr, kMonthDataArr;
  std::vector<_HQ_stock_Ex_right> rightListArr;
  Bars beforekDataArr, beforekWeeDataArr, beforekMonthDataArr;
  Bars afterkDataArr, afterkWeeDataArr, afterkMonthDataArr;

  // The bars of a period, replaced as delivered.
  Bars& bars(Period period);
  void setBars(Period period, Bars bars);
  // A non-empty list replaces the events. An empty one, before any events
  // were known, says the stock has none: its adjusted series then equal the
  // unadjusted ones. Once events are known an empty list changes nothing.
  void setRights(const std::vector<_HQ_stock_Ex_right>& events);
  bool hasRightData() const { return hasRightData_; }

  // Fill the empty forward (backward) copies of the periods whose bars are
  // there, once the events are known.
  void doBeforeRightData();
  void doAfterRightData();
  Bars& adjusted(Period period, Rights rights);
  // The series of a K-line tab: the bars, or their adjusted copy (computed
  // first when missing). While a copy cannot be computed yet it is empty,
  // or, with `unadjustedWhenMissing`, the bars themselves.
  const Bars& series(Period period, Rights rights, bool unadjustedWhenMissing);

  // The flat five-day rows as delivered, tidied and cut into one group per
  // trading day (see the source for the steps).
  static FiveDay standardFiveTimeData(std::vector<FiveTimeLineSimpleChartItem> items);

  // Copies of the bars adjusted by the events (sorted in place by date,
  // earliest first for forward, latest first for backward). Forward: every
  // bar dated before an event gets p' = (p - dividend) / (give + 1);
  // backward: every bar dated on or after it p' = dividend + p × (give + 1);
  // for open, close, high, low and the four averages. With no events the
  // bars come back unchanged.
  static Bars doStandardBeforeRehabilitationDataWithRehabilitationList(std::vector<_HQ_stock_Ex_right>& events,
                                                                       const Bars& bars);
  static Bars doStandardAfterRehabilitationDataWithRehabilitationList(std::vector<_HQ_stock_Ex_right>& events,
                                                                      const Bars& bars);

 private:
  void fillAdjusted(Rights rights);
  bool hasRightData_ = false;
};
