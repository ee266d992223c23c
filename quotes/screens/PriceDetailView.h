#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/LinearLayoutView.h"
#include "platform/ui/ViewController.h"
#include "quotes/data/HQInfoBeans.h"
#include "quotes/screens/PriceIndexDataView.h"
#include "quotes/screens/PriceTimeAndKLineView.h"

// The scrolling body of the portrait stock detail: the quote grid (160
// points) over the chart panel (215 points), stacked vertically. The
// screen passes every reply down through it.
//
// Kinds of security by the bean: an index is type "7" or "15", a bond "6"
// or "14", a Hong Kong stock market "HK". An index's panel has no order
// book.
class PriceDetailView : public pf::LinearLayoutView {
 public:
  static constexpr float kGridHeight = 160;
  static constexpr float kPanelHeight = 215;

  static std::shared_ptr<PriceDetailView> initWithFrame(const pf::Rect& frame,
                                                        std::shared_ptr<_HQ_stock_info> priceInfo);
  PriceDetailView(const pf::Rect& frame, std::shared_ptr<_HQ_stock_info> priceInfo);

  static bool isIndexType(const std::string& type) { return type == "7" || type == "15"; }
  static bool isBondType(const std::string& type) { return type == "6" || type == "14"; }

  // Builds the grid and the panel; call it after setting
  // timeAndKLineViewDelegate.
  void loadChildView();

  // Forwarders.
  void receivePassDataWithinfo(std::shared_ptr<_HQ_stock_info> priceInfo);
  void receiveAverageOf30(const std::string& average);
  void timeAndKLineViewUpdateLastEndP(float lastEndPrice);
  void timeAndKLineViewOfTimeChartUpdateItems(const std::vector<TimeLineSimpleChartItem>& items,
                                              const std::string& kind);
  void timeAndKLineViewOfTimeChartUpdateItems(const std::vector<FiveTimeLineSimpleChartItem>& items,
                                              const std::string& kind);
  void timeAndKLineViewOfKChartUpdateItems(const std::vector<KLineSimpleItem>& items, const std::string& kind);
  void timeAndKLineViewOfKChartUpdateRightData(const std::vector<_HQ_stock_Ex_right>& events);
  void timeAndKLineViewOfFiveCountLoadTradeInfo(const _HQ_trade_info& info);
  void receiveDetailList(const std::vector<_HQ_trade_his>& trades, std::shared_ptr<_HQ_stock_info> priceInfo);
  // What a pushed quote or list would bring: the grid and the panel take
  // their data from the replies, so these change nothing.
  void stockInfoViewUpdateItems(const std::vector<std::shared_ptr<_HQ_stock_info>>& /*items*/,
                                const std::string& /*infoType*/) {}
  void indexDataViewLoadTradeInfo(const _HQ_detail_info& /*info*/) {}
  void stockDataViewLoadDetailInfo(const _HQ_detail_info& /*info*/) {}
  // The nearest view controller above the view: the first superview whose
  // next responder is one; none when there is none.
  std::shared_ptr<pf::ViewController> viewController() const;

  // Properties.
  const std::shared_ptr<PriceIndexDataView>& priceIndexDataView() const { return priceIndexDataView_; }
  const std::shared_ptr<PriceTimeAndKLineView>& timeAndKLineView() const { return timeAndKLineView_; }
  const std::shared_ptr<_HQ_stock_info>& priceInfo() const { return priceInfo_; }
  bool isHKStock() const { return isHKStock_; }
  bool isIndex() const { return isIndex_; }
  bool isBond() const { return isBond_; }
  std::shared_ptr<PriceTimeAndKLineViewDelegate> timeAndKLineViewDelegate() const {
    return timeAndKLineViewDelegate_.lock();
  }
  void setTimeAndKLineViewDelegate(std::weak_ptr<PriceTimeAndKLineViewDelegate> d) {
    timeAndKLineViewDelegate_ = std::move(d);
  }

 private:
  std::shared_ptr<PriceIndexDataView> priceIndexDataView_;
  std::shared_ptr<PriceTimeAndKLineView> timeAndKLineView_;
  std::shared_ptr<_HQ_stock_info> priceInfo_;
  bool isHKStock_;
  bool isIndex_;
  bool isBond_;
  std::weak_ptr<PriceTimeAndKLineViewDelegate> timeAndKLineViewDelegate_;
};
