#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/View.h"
#include "quotes/charts/FiveTimeLineSimpleChart.h"
#include "quotes/charts/KLineSimpleChartView.h"
#include "quotes/charts/TimeLineSimpleChart.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/PriceChartPanelData.h"
#include "quotes/screens/PriceStallView.h"

// What the portrait and the landscape chart panels of a stock share: a tab
// bar of chart kinds over a content area showing one chart at a time, the
// data that feeds the charts, the ex-rights menu and its toggle, and the
// two arrow buttons of the K-line tabs. The panels differ in their frames
// and in a few rules, which they give through the hooks below.
//
// Tabs: "分时", "五日", "日K", "周K", "月K", or without the five-day line
// "分时", "日K", "周K", "月K". Main thread only; the menu's close timer dies
// with the panel.
class PriceChartPanelBase : public pf::View, public PriceStallView_Delegate {
 public:
  using Period = PriceChartPanelData::Period;
  using Rights = PriceChartPanelData::Rights;
  // Seconds the opened ex-rights menu stays without a choice.
  static constexpr double kMenuSeconds = 2.0;
  static constexpr double kSlideSeconds = 0.1;
  static constexpr int kTabsTag = 2;
  static constexpr const char* kMenuRed = "#D70B17";

  // How a panel differs from the other.
  struct Style {
    float stallY = 2;               // the order book's top in the content area
    bool stallWithTime = false;     // the intraday tab shows the order book
    bool logFiveDay = false;        // the five-day tab logs its day count
    bool keepsKLineWindow = false;  // adjustments and data keep zoom and position
    bool unadjustedWhenMissing = false;
  };

  ~PriceChartPanelBase() override;

  // ---- data from the owning screen
  // The previous close for the intraday chart's next update.
  void timeChartUpdateLastEndP(float lastEndPrice);
  // Intraday points with the kind "1", five-day rows (as delivered) with
  // "5"; anything else is ignored. Shown at once when that chart is shown.
  void timeChartUpdateItems(const std::vector<TimeLineSimpleChartItem>& items, const std::string& kind);
  void timeChartUpdateItems(const std::vector<FiveTimeLineSimpleChartItem>& items, const std::string& kind);
  // Day ("1"), week ("7") or month ("30") bars, oldest first; other kinds
  // are ignored. Shown at once when that period's tab is selected.
  virtual void kChartUpdateItems(const std::vector<KLineSimpleItem>& items, const std::string& kind);
  // The ex-rights events (see PriceChartPanelData::setRights); shown at
  // once on an adjusted K-line tab.
  void KChartUpdateRightData(const std::vector<_HQ_stock_Ex_right>& events);
  // The five levels to the order book, with the bean's previous close.
  void fiveCountLoadTradeInfo(const _HQ_trade_info& info);

  // ---- tabs and charts
  virtual void selectTimeAndKline(int32_t index) = 0;
  // Empties the content area.
  void doAll();
  void doTime();
  void doFiveTime();
  void doDayK();
  void doWeekK();
  void doMonthK();

  // ---- the ex-rights menu
  // Opens the menu for kMenuSeconds (restarted on every opening).
  void doEmpowermentBut(pf::Button& button);
  void removeEmpView();
  void doNoRight(pf::Button& button);
  void doBeforeRight(pf::Button& button);
  void doAfterRight(pf::Button& button);
  void doBeforeRightData() { data_.doBeforeRightData(); }
  void doAfterRightData() { data_.doAfterRightData(); }

  // ---- the arrow buttons
  virtual void doVolLeftBut(pf::Button& button) = 0;
  virtual void doVolRightBut(pf::Button& button) = 0;

  // The order book slid out to a 15-point strip, or back in.
  void doHideAndShowStall(pf::Button& button, bool isHide) override;

  // ---- properties
  const std::shared_ptr<_HQ_stock_info>& priceInfo() const { return priceInfo_; }
  const std::string& curStr() const { return curStr_; }
  const std::vector<std::string>& segmentedArray() const { return segmentedArray_; }
  bool hasFiveDayTab() const { return segmentedArray_.size() == 5; }
  PriceChartPanelData& data() { return data_; }
  const PriceChartPanelData& data() const { return data_; }
  const std::vector<TimeLineSimpleChartItem>& timeArr() const { return data_.timeArr; }
  const PriceChartPanelData::FiveDay& timeFiveArr() const { return data_.timeFiveArr; }
  const std::vector<_HQ_stock_Ex_right>& rightListArr() const { return data_.rightListArr; }
  const std::shared_ptr<pf::SegmentedControl>& timeAndKlineSeg() const { return timeAndKlineSeg_; }
  const std::shared_ptr<pf::View>& contentView() const { return contentView_; }
  const std::shared_ptr<TimeLineSimpleChart>& timeChart() const { return timeChart_; }
  const std::shared_ptr<FiveTimeLineSimpleChart>& fiveTimeChart() const { return fiveTimeChart_; }
  const std::shared_ptr<KLineSimpleChartView>& kChart() const { return kChart_; }
  const std::shared_ptr<PriceStallView>& stallView() const { return stallView_; }
  const std::shared_ptr<pf::View>& empView() const { return empView_; }
  const std::shared_ptr<pf::Button>& but() const { return but_; }
  const std::shared_ptr<pf::Button>& but1() const { return but1_; }
  const std::shared_ptr<pf::Button>& but2() const { return but2_; }
  const std::shared_ptr<pf::Button>& empowermentBut() const { return empowermentBut_; }
  const std::shared_ptr<pf::Button>& volLeftBut() const { return volLeftBut_; }
  const std::shared_ptr<pf::Button>& volRightBut() const { return volRightBut_; }
  const pf::TimerRef& removeTime() const { return removeTime_; }
  // The adjustment the K-line tabs show, by the toggle's title.
  Rights rights() const;

 protected:
  PriceChartPanelBase(const pf::Rect& frame, std::shared_ptr<_HQ_stock_info> priceInfo, Style style);

  std::shared_ptr<PriceChartPanelBase> panel();
  bool isHK() const;
  // The selected tab; each panel keeps it under its own name.
  int32_t segIndex_ = 0;
  // The chart on screen shows the data as they are now, where it stands.
  void refreshShownChart();

  // Building blocks, each called once while the panel builds its views.
  // The tab titles by the five-day rule.
  void makeTitles(bool fiveDay);
  void makeTabs(const pf::Rect& frame, pf::SegmentedControl::IndicatorLocation stripe, int32_t selected);
  void makeStall(const pf::Rect& frame);
  void makeCharts(const pf::Rect& timeFrame, int32_t timeMode, bool fiveDay, int32_t chartMode);
  // The menu at `menuFrame` with three buttons of `buttonHeight`, and the
  // toggle, put on the panel when `showToggle`.
  void makeRightsMenu(const pf::Rect& menuFrame, float buttonHeight, const pf::Rect& toggleFrame, bool showToggle);
  // Left arrow with "right.png", right arrow with "left.png".
  void makeArrows(const pf::Rect& leftFrame, const pf::Rect& rightFrame);
  // Calls the tab's show operation; false for an index out of range.
  bool showTab(int32_t index);
  // The arrows, the menu buttons, the toggle and the menu.
  void setKLineControlsHidden(bool hidden);

  std::shared_ptr<_HQ_stock_info> priceInfo_;
  PriceChartPanelData data_;
  std::string curStr_;
  std::vector<std::string> segmentedArray_;
  std::shared_ptr<pf::SegmentedControl> timeAndKlineSeg_;
  std::shared_ptr<pf::View> contentView_;
  std::shared_ptr<TimeLineSimpleChart> timeChart_;
  std::shared_ptr<FiveTimeLineSimpleChart> fiveTimeChart_;
  std::shared_ptr<KLineSimpleChartView> kChart_;
  std::shared_ptr<PriceStallView> stallView_;
  std::shared_ptr<pf::View> empView_;
  std::shared_ptr<pf::Button> but_, but1_, but2_;
  std::shared_ptr<pf::Button> empowermentBut_;
  std::shared_ptr<pf::Button> volLeftBut_, volRightBut_;
  pf::TimerRef removeTime_;

  // The series into the K-line chart; with `keepWindow` the chart keeps
  // its zoom and position (a window at the newest bar stays at the newest
  // bar), else it shows the newest bars.
  void putSeries(const std::vector<KLineSimpleItem>& series, bool keepWindow);
  // The period of the K-line tab shown; nothing on a time-line tab.
  std::optional<Period> shownPeriod() const;
  // The K-line tab shown gets its series again (nothing on a time-line tab).
  void showShownSeries();
  const Style& style() const { return style_; }

 private:
  void showKLine(Period period, const char* name);
  void chooseRights(Rights rights);
  Style style_;
};
