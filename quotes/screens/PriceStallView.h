#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "quotes/data/HQChartBeans.h"
#include "quotes/data/_HQ_stock_info.h"

// The chart panel hosting the order book, which slides it out and back in.
class PriceStallView_Delegate {
 public:
  virtual ~PriceStallView_Delegate() = default;
  virtual void doHideAndShowStall(pf::Button& button, bool isHide) = 0;
};

// The order-book panel at the right edge of a stock's intraday chart: the
// tab "盘口" lists the five asks over the five bids, "明细" the latest
// trades; prices are coloured against the previous close and formatted by
// the stock's type. A tap on the list switches tabs; the toggle in the left
// strip asks the host to hide or show the panel. Both tabs keep their last
// data whichever is shown, so a tab shows its data at once when chosen; the
// chosen tab stays until the person changes it.
class PriceStallView : public pf::View, public pf::TableViewDataSource, public pf::TableViewDelegate {
 public:
  static constexpr float kRowHeight = 15;
  static constexpr int kTabsTag = 1;

  static std::shared_ptr<PriceStallView> initWithFrame(const pf::Rect& frame,
                                                       std::weak_ptr<PriceStallView_Delegate> delegate,
                                                       std::shared_ptr<_HQ_stock_info> priceInfo, float lastPri);
  // Use initWithFrame.
  PriceStallView(const pf::Rect& frame, std::weak_ptr<PriceStallView_Delegate> delegate,
                 std::shared_ptr<_HQ_stock_info> priceInfo, float lastPri);

  // Keeps the previous close and the five levels.
  void loadTradeInfo(const _HQ_trade_info& info, float lastPri);
  // Keeps the trades (oldest first) and the stock; the detail tab shows
  // them with the last trade at the bottom (unless scrolled back).
  void fiveCountOfDealDetail(const std::vector<_HQ_trade_his>& trades, std::shared_ptr<_HQ_stock_info> priceInfo);
  void updateStockType(const std::string& type);
  // 0 the order book, 1 the trade details.
  void selectTimeAndKline(int32_t index);
  // A tap on the list: the other tab.
  void changeHmseg(pf::GestureRecognizer& recognizer);
  void hidbutAction(pf::Button& button);

  // The first pass builds the tabs and the list on the order book; later
  // passes keep the chosen tab.
  void layoutSubviews() override;

  // Properties.
  const std::vector<float>& buyArray() const { return buyArray_; }
  const std::vector<float>& sellArray() const { return sellArray_; }
  const std::vector<_HQ_trade_his>& saledArray() const { return saledArray_; }
  const std::shared_ptr<pf::Button>& hideBut() const { return hideBut_; }
  const std::shared_ptr<_HQ_stock_info>& priceInfo() const { return priceInfo_; }
  int32_t HMseg_Index() const { return HMseg_Index_; }
  bool isLeft() const { return isLeft_; }
  const std::shared_ptr<pf::View>& lineView() const { return lineView_; }
  bool isHide() const { return isHide_; }
  void setIsHide(bool hide) { isHide_ = hide; }
  const std::shared_ptr<pf::View>& view() const { return view_; }
  void setView(std::shared_ptr<pf::View> view) { view_ = std::move(view); }
  const std::shared_ptr<pf::TableView>& table() const { return table_; }
  void setTable(std::shared_ptr<pf::TableView> table) { table_ = std::move(table); }
  const std::shared_ptr<pf::SegmentedControl>& tableSeg() const { return tableSeg_; }
  void setTableSeg(std::shared_ptr<pf::SegmentedControl> tabs) { tableSeg_ = std::move(tabs); }
  int32_t fivetype() const { return fivetype_; }
  void setFivetype(int32_t type) { fivetype_ = type; }
  std::shared_ptr<PriceStallView_Delegate> stallView_Delegate() const { return stallView_Delegate_.lock(); }
  void setStallView_Delegate(std::weak_ptr<PriceStallView_Delegate> d) { stallView_Delegate_ = std::move(d); }
  float lastpri() const { return lastpri_; }
  void setLastpri(float lastPri) { lastpri_ = lastPri; }

  // List data source and delegate.
  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) override { return kRowHeight; }

 private:
  void buildTabsAndList();
  void scrollToLastRow();
  bool isScrolledToEnd() const;

  std::vector<float> buyArray_;
  std::vector<float> sellArray_;
  std::vector<_HQ_trade_his> saledArray_;
  std::shared_ptr<pf::Button> hideBut_;
  std::shared_ptr<_HQ_stock_info> priceInfo_;
  int32_t HMseg_Index_ = 0;
  bool isLeft_ = true;
  std::shared_ptr<pf::View> lineView_;
  bool isHide_ = false;
  std::shared_ptr<pf::View> view_;
  std::shared_ptr<pf::TableView> table_;
  std::shared_ptr<pf::SegmentedControl> tableSeg_;
  int32_t fivetype_ = 0;
  std::weak_ptr<PriceStallView_Delegate> stallView_Delegate_;
  float lastpri_ = 0;
};
