#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quotes/screens/PriceChartPanelBase.h"

// What the stock-detail screen hears from its chart panel.
class PriceTimeAndKLineViewDelegate {
 public:
  virtual ~PriceTimeAndKLineViewDelegate() = default;
  // A chart was tapped: open the charts full screen.
  virtual void doLDetail() {}
  // The user chose the tab with this index.
  virtual void transmit_HMSeg_index(int32_t /*index*/) {}
};

// The chart panel of the portrait stock detail: the tab bar (40 points) over
// the content area, the order book beside the intraday chart (not for an
// index or a Hong Kong stock), the ex-rights toggle and menu (with the
// five-day tab, not for an index) and the two arrows that switch the
// K-line chart's lower pane. A tap on a chart asks the delegate to open the
// landscape charts.
//
// New data for the selected tab is shown at once.
class PriceTimeAndKLineView : public PriceChartPanelBase {
  struct Passkey {};

 public:
  static constexpr float kTabsHeight = 40;
  // Between the lower pane's legend and the arrows.
  static constexpr float kArrowClearance = 2;

  // The order book only when `hasStallView` and not for market "HK"; an
  // index is a panel made without it.
  static std::shared_ptr<PriceTimeAndKLineView> initWithFrame(const pf::Rect& frame, bool hasStallView,
                                                              std::weak_ptr<PriceTimeAndKLineViewDelegate> delegate,
                                                              std::shared_ptr<_HQ_stock_info> priceInfo,
                                                              bool hasFiveDay);
  PriceTimeAndKLineView(Passkey, const pf::Rect& frame, bool hasStallView,
                        std::weak_ptr<PriceTimeAndKLineViewDelegate> delegate,
                        std::shared_ptr<_HQ_stock_info> priceInfo, bool hasFiveDay);

  // Shows the tab (nothing for an index out of range), closes the menu and
  // tells the delegate.
  void selectTimeAndKline(int32_t index) override;
  // The K-line chart's previous (left arrow) or next (right arrow) lower
  // pane.
  void doVolLeftBut(pf::Button& button) override;
  void doVolRightBut(pf::Button& button) override;
  // A chart was tapped.
  void doHDetailVC();

  // To the order book.
  void fiveCountOfDealDetail(const std::vector<_HQ_trade_his>& trades, std::shared_ptr<_HQ_stock_info> priceInfo);
  void updateStockType(const std::string& type);

  bool isIndex() const { return isIndex_; }
  bool hasStallView() const { return hasStallView_; }
  bool hasFiveDay() const { return hasFiveDay_; }
  int32_t HMseg_index() const { return segIndex_; }
  std::shared_ptr<PriceTimeAndKLineViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PriceTimeAndKLineViewDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  void loadChildView();

  bool isIndex_;
  bool hasStallView_;
  bool hasFiveDay_;
  std::weak_ptr<PriceTimeAndKLineViewDelegate> delegate_;
};
